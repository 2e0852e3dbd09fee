// The folder list: adding from the folder tree, removing selected entries, rescanning, the
// picture count, and how far the list scrolls sideways.
#include "DialogFixture.h"
#include "Errors.h"
#include "FileSystem.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives the folder list of the options dialog against folders made on disk and checks the listed
// paths, the picture count and the stored directories after each button. Loaded starts the forms
// and fills the dialog. Add and Click run a handler and then wait for the catalogue, so the checks
// after them see the finished scan and not the state before it. Listed turns the list's items back
// into paths. Where a test needs a scan to fail, it hands Loaded a file system that passes calls
// to the native one but refuses to enter a single folder.
class OptionsFoldersTest : public DialogFixture {
protected:
    TOptions& Loaded(const TFileSystem* fs = nullptr) {
        TOptions& options = Start(nullptr, fs);
        options.LoadFromOptions();
        return options;
    }

    // Reads each path through FolderOf and not from the item's text, which can carry a "
    // (missing)" suffix and cannot hold a name that is not valid UTF-8.
    static std::vector<std::string> Listed(const TOptions& options) {
        std::vector<std::string> listed;
        for (int i = 0; i < options.lbFolders->count(); ++i)
            listed.push_back(TOptions::FolderOf(options.lbFolders->item(i)));
        return listed;
    }

    void Add(TOptions& options, const std::string& folder) {
        // A failed ASSERT leaves only this helper; the calling test runs on with nothing added.
        ASSERT_TRUE(options.ShellTreeView1->SelectFolder(QString::fromStdString(folder)));
        options.bAddClick();
        WaitForCatalogue();
    }

    // Clicks the button and waits for the catalogue it reads.
    void Click(TOptions& options, void (TOptions::*click)()) {
        (options.*click)();
        WaitForCatalogue();
    }
};

// The native file system, except that entering one folder fails as a folder without access does.
class TLockedFolderFileSystem : public TFileSystem {
public:
    // Compared as a plain string, so it must be spelled exactly as the scan passes it; a trailing
    // slash would keep it from matching.
    std::string Locked;
    bool FolderExists(const std::string& path) const override {
        return TFileSystem::Native().FolderExists(path);
    }
    bool FileExists(const std::string& path) const override {
        return TFileSystem::Native().FileExists(path);
    }
    // FolderExists still reports the locked folder as there, so a scan fails on entering it and
    // not because it is missing.
    TFolderId EnterFolder(const std::string& path) const override {
        if (path == Locked)
            throw EInOutError(5);
        return TFileSystem::Native().EnterFolder(path);
    }
    void EnumeratePictures(const std::string& folder,
                           const std::function<void(const std::string&)>& onName,
                           bool allFormats) const override {
        TFileSystem::Native().EnumeratePictures(folder, onName, allFormats);
    }
    void EnumerateSubfolders(const std::string& folder,
                             const std::function<void(const std::string&)>& onName) const override {
        TFileSystem::Native().EnumerateSubfolders(folder, onName);
    }
};

TEST_F(OptionsFoldersTest, AddListsTheFolderWithItsSubfoldersWhenRecursing) {
    // The picture counts 1, 2 and 3 show which folders were scanned: root alone gives 1, root with
    // both subfolders gives 1 + 2 + 3 = 6.
    const std::string root = MakeFolder("root", 1);
    const std::string a = MakeFolder("root/a", 2);
    const std::string b = MakeFolder("root/b", 3);
    for (const bool recurse : {true, false}) {
        SCOPED_TRACE(recurse);
        Settings([](TViewerOptions&) {});
        TOptions& options = Loaded();
        options.cbRecurse->setChecked(recurse);
        Add(options, root);
        const std::vector<std::string> expected =
            recurse ? std::vector<std::string>{root, a, b} : std::vector<std::string>{root};
        EXPECT_EQ(Listed(options), expected);
        EXPECT_EQ(options.lbPictureCount->text(),
                  recurse ? QStringLiteral("Pictures: 6") : QStringLiteral("Pictures: 1"));
        EXPECT_TRUE(options.lbFolders->selectedItems().isEmpty());
        // overrideCursor is null only when Qt's stack of override cursors is empty, so a busy
        // cursor set for the scan must have been taken off again.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // A folder already listed gets no second entry.
        Add(options, root);
        EXPECT_EQ(Listed(options), expected);
        // Both rounds share one fixture; without this the second would start with the folders of
        // the first and could not expect root alone.
        ForgetSettings();
    }
}

TEST_F(OptionsFoldersTest, AddRightAfterOpeningAddsTheStartFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "Qt takes the home folder on Windows from the user's profile, not from "
                    "USERPROFILE: the start folder is the user's own desktop";
#endif
    TOptions& options = Loaded();
    // Without recursion the result is one entry, whatever lies below the home folder on the
    // machine running the test.
    options.cbRecurse->setChecked(false);
    Click(options, &TOptions::bAddClick);
    EXPECT_EQ(Listed(options), std::vector<std::string>{QDir::homePath().toStdString()});
}

// With 1, 2 and 4 pictures every combination of folders has its own total: 7 means all three, 2
// means b alone.
TEST_F(OptionsFoldersTest, RemoveTakesOutEverySelectedEntry) {
    const std::string a = MakeFolder("a", 1);
    const std::string b = MakeFolder("b", 2);
    const std::string c = MakeFolder("c", 4);
    Settings([&](TViewerOptions& o) {
        for (const std::string& f : {a, b, c})
            o.AddDirectory(f);
    });
    TOptions& options = Loaded();
    EXPECT_EQ(options.lbPictureCount->text(), QStringLiteral("Pictures: 7"));

    Click(
        options,
        &TOptions::bRemoveClick); // nothing selected: nothing goes, the list and count are reloaded
    EXPECT_EQ(Listed(options), (std::vector<std::string>{a, b, c}));

    // The selected rows lie on either side of the one that stays. Taking out row 0 moves c from
    // row 2 to row 1, so a removal by row number going upwards would miss it.
    options.lbFolders->item(0)->setSelected(true);
    options.lbFolders->item(2)->setSelected(true);
    Click(options, &TOptions::bRemoveClick);
    EXPECT_EQ(Listed(options), std::vector<std::string>{b});
    EXPECT_EQ(Current().Directories.Items(), std::vector<std::string>{b});
    EXPECT_EQ(options.lbPictureCount->text(), QStringLiteral("Pictures: 2"));
    EXPECT_TRUE(options.lbFolders->selectedItems().isEmpty());
}

TEST_F(OptionsFoldersTest, RefreshKeepsADeletedFolderListedAsMissingUntilItComesBack) {
    const std::string a = MakeFolder("a", 1);
    const std::string b = MakeFolder("b", 2);
    Settings([&](TViewerOptions& o) {
        o.AddDirectory(a);
        o.AddDirectory(b);
    });
    TOptions& options = Loaded();
    // Selected beforehand so that the empty selection checked after the refresh shows that the
    // refresh cleared it.
    options.lbFolders->item(1)->setSelected(true);
    ASSERT_TRUE(QDir(QString::fromStdString(b)).removeRecursively());

    Click(options, &TOptions::bRefreshClick);
    EXPECT_EQ(Listed(options), (std::vector<std::string>{a, b}));
    EXPECT_EQ(options.lbPictureCount->text(), QStringLiteral("Pictures: 1"));
    EXPECT_TRUE(options.lbFolders->selectedItems().isEmpty());
    // The suffix belongs to the shown text only: Listed above still gives the bare path, and the
    // stored directories keep it too.
    EXPECT_EQ(options.lbFolders->item(1)->text(), QString::fromStdString(b + " (missing)"));
    EXPECT_EQ(options.lbFolders->item(0)->text(), QString::fromStdString(a));
    EXPECT_EQ(Current().Directories.Items(), (std::vector<std::string>{a, b}));

    // Comes back with 3 pictures where it had 2, so the total of 1 + 3 = 4 can only come from a
    // new scan, not from a remembered count.
    MakeFolder("b", 3);
    Click(options, &TOptions::bRefreshClick);
    EXPECT_EQ(options.lbFolders->item(1)->text(), QString::fromStdString(b));
    EXPECT_EQ(options.lbPictureCount->text(), QStringLiteral("Pictures: 4"));

    // Remove still takes a missing folder out.
    ASSERT_TRUE(QDir(QString::fromStdString(b)).removeRecursively());
    Click(options, &TOptions::bRefreshClick);
    // Selected only now, because a refresh clears the selection.
    options.lbFolders->item(1)->setSelected(true);
    Click(options, &TOptions::bRemoveClick);
    EXPECT_EQ(Current().Directories.Items(), std::vector<std::string>{a});
}

TEST_F(OptionsFoldersTest, AFailedScanEndsTheClickAndLeavesListAndCountAsTheyWere) {
    const std::string a = MakeFolder("a", 1);
    const std::string root = MakeFolder("root", 1);
    // The locked folder lies below the one added, so the scan gets into root before it fails; root
    // must then not stay behind as a half-finished addition.
    const std::string locked = MakeFolder("root/locked", 1);
    Settings([&](TViewerOptions& o) { o.AddDirectory(a); });
    TLockedFolderFileSystem fs;
    fs.Locked = locked;
    TOptions& options = Loaded(&fs);
    ASSERT_EQ(options.lbPictureCount->text(), QStringLiteral("Pictures: 1"));

    // The scan's error is shown when it arrives, naming the folder below the one chosen
    // where it happened.
    ASSERT_TRUE(options.ShellTreeView1->SelectFolder(QString::fromStdString(root)));
    QTest::mouseClick(options.bAdd, Qt::LeftButton);
    WaitForCatalogue();
    EXPECT_EQ(Listed(options), std::vector<std::string>{a});
    EXPECT_EQ(options.lbPictureCount->text(), QStringLiteral("Pictures: 1"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(Errors.size(), 1u);
    // The expected text is the error's own message, then a colon and the quoted path of the locked
    // folder, not of root, which was the one chosen.
    EXPECT_EQ(Errors[0], EInOutError(5).what() + std::string(": \"") + locked + "\"");
    StopForms(); // the file system goes before the viewer otherwise
}

TEST_F(OptionsFoldersTest, FolderNamesThatAreNotUtf8SurviveTheList) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows names files in UTF-16: every name there is Unicode";
#else
    // The byte E9 opens a three-byte sequence in UTF-8, and here nothing follows it, so the name
    // is not valid UTF-8.
    const std::string odd = Dir / "caf\xE9";
    ASSERT_EQ(::mkdir(odd.c_str(), 0755), 0);
    ASSERT_TRUE(TFileSystem::Native().FolderExists(odd));
    Settings([&](TViewerOptions& o) { o.AddDirectory(odd); });
    TOptions& options = Loaded();
    ASSERT_EQ(options.lbFolders->count(), 1);
    // The path must come back byte for byte. QString::fromStdString would replace the odd byte,
    // and the result would name a folder that does not exist.
    EXPECT_EQ(TOptions::FolderOf(options.lbFolders->item(0)), odd);

    options.lbFolders->item(0)->setSelected(true);
    Click(options, &TOptions::bRemoveClick);
    EXPECT_EQ(Current().Directories.Count(), 0);
#endif
}

TEST_F(OptionsFoldersTest, ListScrollsSidewaysAsFarAsTheWidestEntryPlusAnX) {
    const std::string shortOne = MakeFolder("s");
    const std::string longOne = MakeFolder(std::string(120, 'w'));
    TOptions& options = Loaded();
    // The window has to be shown first: a child of a hidden window is never visible, and the
    // viewport gets its real width from the layout.
    options.ShowDialog();
    QCoreApplication::processEvents();
    EXPECT_EQ(options.lbFolders->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(options.lbFolders->horizontalScrollBar()->isVisible());

    options.cbRecurse->setChecked(false);
    // The short entry goes in before the long one, so the extent must follow the widest entry and
    // not the first.
    Add(options, shortOne);
    Add(options, longOne);
    QCoreApplication::processEvents();
    const QFontMetrics metrics(options.lbFolders->font());
    const int extent =
        metrics.horizontalAdvance(QString::fromStdString(longOne) + QLatin1Char('x'));
    QScrollBar* bar = options.lbFolders->horizontalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    // A scroll bar's maximum is the content's width less the viewport's. With content 1500 wide in
    // a viewport of 400 it would be 1100, and adding the 400 gives the content's width back.
    EXPECT_EQ(bar->maximum() + options.lbFolders->viewport()->width(), extent);
}

} // namespace
