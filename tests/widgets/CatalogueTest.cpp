// The catalogue read off the window's thread: a stalled folder holds up nothing but its own
// pictures, and whether the options dialog opens at start waits for the
// catalogue.
#include "EventWait.h"
#include "PhotoIndex.h"
#include "StallingFileSystem.h"
#include "ViewerFixture.h"

namespace {

class CatalogueTest : public ViewerFixture {
protected:
    // A folder below the temporary folder with that many empty picture files.
    std::string Folder(const std::string& name, int pictures) {
        const std::string folder = Dir.MakeFolder(name);
        for (int i = 0; i < pictures; ++i)
            Dir.MakeFile(name + "/" + std::to_string(i) + ".jpg");
        return folder;
    }

    // Handles events until the condition holds (at most 20 s, a failure past that).
    template <class Condition> void WaitUntil(Condition condition) {
        ASSERT_TRUE(ProcessEventsUntil(condition));
    }

    void WaitForThreads() {
        WaitUntil([] { return TPhotoLibrary::ThreadsRunning() == 0; });
        QCoreApplication::processEvents();
    }

    void TearDown() override {
        Fs.Release();
        ViewerFixture::TearDown();
    }

    // Outlives the viewer and every thread that reads through it (scans, and the pictures read
    // ahead once a catalogue arrives): TearDown ends them first.
    TStallingFileSystem Fs;
};

TEST_F(CatalogueTest, AStalledFolderHoldsUpNothingAndItsReadingIsDroppedOnceUnlisted) {
    const std::string a = Folder("a", 2);
    const std::string stalled = Folder("stalled", 3);
    Settings([&](TViewerOptions& o) {
        o.AddDirectory(a);
        o.AddDirectory(stalled);
    });
    Fs.Stall(stalled);
    TViewer& viewer = StartViewer(nullptr, &Fs, false);
    WaitUntil([&] { return Fs.Reached() == 1; });
    EXPECT_TRUE(viewer.CatalogueBusy());

    viewer.RemoveCatalogueFolders({stalled});
    WaitForCatalogue();
    EXPECT_EQ(viewer.ViewerPictures->Pictures,
              (std::vector<std::string>{a + PathDelim + "0.jpg", a + PathDelim + "1.jpg"}));
    WaitUntil([] { return TPhotoLibrary::ThreadsRunning() == 1; }); // the stalled one, abandoned

    // The stall ends: what the reading of the folder no longer listed found is dropped.
    Fs.Release();
    WaitForThreads();
    EXPECT_EQ(viewer.ViewerPictures->Pictures.size(), 2u);
    EXPECT_EQ(Current().Directories.Items(), std::vector<std::string>{a});
    EXPECT_TRUE(Errors.empty());
}

TEST_F(CatalogueTest, UntilTheFirstReadingEndsThePhotosFoundSoFarShow) {
    const std::string a = Folder("a", 2);
    const std::string stalled = Folder("stalled", 3);
    Settings([&](TViewerOptions& o) {
        o.AddDirectory(a);
        o.AddDirectory(stalled);
        o.RandomImages = false;
    });
    Fs.Stall(stalled);
    TViewer& viewer = StartViewer(nullptr, &Fs, false);
    int opened = 0;
    viewer.ShowOptionsHook = [&] { ++opened; };
    viewer.show();
    WaitUntil([&] { return viewer.ViewerPictures->Pictures.size() == 2; });
    EXPECT_TRUE(viewer.CatalogueBusy());
    EXPECT_EQ(viewer.ViewerPictures->NextPicture().rfind(a + PathDelim, 0), 0u); // one of a's

    Fs.Release();
    WaitForCatalogue();
    EXPECT_EQ(viewer.ViewerPictures->Pictures.size(), 5u);
    EXPECT_EQ(opened, 0); // photos were known: no options dialog at start

    // Later readings replace the whole catalogue only with a whole one.
    Fs.Stall(stalled);
    viewer.RescanCatalogue();
    WaitUntil([&] { return Fs.Reached() == 2; });
    QCoreApplication::processEvents(); // what the reading found before the stall
    EXPECT_EQ(viewer.ViewerPictures->Pictures.size(), 5u);
    Fs.Release();
    WaitForCatalogue();
    EXPECT_EQ(viewer.ViewerPictures->Pictures.size(), 5u);
    EXPECT_TRUE(Errors.empty());
    viewer.hide();
}

TEST_F(CatalogueTest, TheIndexOffersItsPhotosOfTheListedFoldersWhileTheyAreRead) {
    const std::string stalled = Folder("stalled", 3);
    const std::string unlisted = Folder("unlisted", 1);
    {
        TPhotoIndex index(Dir / "index");
        std::vector<TIndexedPhoto> photos;
        for (const std::string& path :
             {stalled + PathDelim + "0.jpg", stalled + PathDelim + "1.jpg",
              stalled + PathDelim + "2.jpg", unlisted + PathDelim + "0.jpg"}) {
            TIndexedPhoto photo;
            photo.Path = path;
            photo.Width = photo.Height = 10;
            photos.push_back(photo);
        }
        index.Put(photos);
        index.SetHidden(stalled + PathDelim + "2.jpg", true);
    }
    Settings([&](TViewerOptions& o) { o.AddDirectory(stalled); });
    Fs.Stall(stalled);
    TViewer& viewer = StartViewer(nullptr, &Fs, false);
    viewer.StartIndex(Dir / "index");
    WaitUntil([&] { return !viewer.ViewerPictures->Pictures.empty(); });
    EXPECT_TRUE(viewer.CatalogueBusy());
    EXPECT_EQ(
        viewer.ViewerPictures->Pictures,
        (std::vector<std::string>{stalled + PathDelim + "0.jpg", stalled + PathDelim + "1.jpg"}));

    // The reading then stands in for what the index offered.
    Fs.Release();
    WaitForCatalogue();
    EXPECT_EQ(viewer.ViewerPictures->Pictures.size(), 3u);
}

TEST_F(CatalogueTest, ExitWhileAFolderStallsSavesEveryFolder) {
    const std::string a = Folder("a", 1);
    const std::string stalled = Folder("stalled", 1);
    Settings([&](TViewerOptions& o) {
        o.AddDirectory(a);
        o.AddDirectory(stalled);
    });
    Fs.Stall(stalled);
    TViewer& viewer = StartViewer(nullptr, &Fs, false);
    WaitUntil([&] { return Fs.Reached() == 1; });
    viewer.aExitExecute();
    EXPECT_EQ(SavedSettings()->Directories.Items(), (std::vector<std::string>{a, stalled}));
    Fs.Release();
    WaitForThreads();
}

TEST_F(CatalogueTest, AnAddListsItsFoldersAtOnceAndAStalledOneHoldsBackOnlyItsOwnPictures) {
    const std::string a = Folder("a", 1);
    const std::string root = Folder("root", 1);
    const std::string stalled = Folder("root/stalled", 2);
    Settings([&](TViewerOptions& o) { o.AddDirectory(a); });
    Fs.Stall(stalled);
    TViewer& viewer = StartViewer(nullptr, &Fs);
    viewer.AddCatalogueFolder(root, true);
    WaitUntil([&] { return viewer.ViewerPictures->Pictures.size() == 2; });
    EXPECT_EQ(Current().Directories.Items(), (std::vector<std::string>{a, root, stalled}));
    EXPECT_TRUE(viewer.CatalogueBusy());

    Fs.Release();
    WaitForCatalogue();
    EXPECT_EQ(viewer.ViewerPictures->Pictures.size(), 4u);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(CatalogueTest, TheOptionsDialogOpensAtStartOnlyWhenTheCatalogueTurnsOutEmpty) {
    const struct {
        int pictures;
        int opened;
    } rows[] = {{0, 1}, {3, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pictures);
        const std::string folder = Folder("f" + std::to_string(row.pictures), row.pictures);
        Settings([&](TViewerOptions& o) { o.AddDirectory(folder); });
        Fs.Stall(folder);
        TViewer& viewer = StartViewer(nullptr, &Fs, false);
        int opened = 0;
        viewer.ShowOptionsHook = [&] { ++opened; };
        viewer.show();
        EXPECT_EQ(opened, 0); // the catalogue is not known yet
        Fs.Release();
        WaitForCatalogue();
        EXPECT_EQ(opened, row.opened);
        viewer.hide();
        StopForms();
    }
}

TEST_F(CatalogueTest, AMissingFolderStaysListedAndSaved) {
    const std::string a = Folder("a", 1);
    const std::string gone = Dir / "gone";
    Settings([&](TViewerOptions& o) {
        o.AddDirectory(a);
        o.AddDirectory(gone);
    });
    TViewer& viewer = Start();
    EXPECT_EQ(viewer.ViewerPictures->MissingFolders, std::set<std::string>{gone});
    EXPECT_EQ(viewer.ViewerPictures->Pictures.size(), 1u);
    Current().SaveToRegistry();
    EXPECT_EQ(SavedSettings()->Directories.Items(), (std::vector<std::string>{a, gone}));
    EXPECT_TRUE(Errors.empty());
}

} // namespace
