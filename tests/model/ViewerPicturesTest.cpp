/*
 * Runs TViewerPictures over a real folder tree and checks which folders an add puts in the list
 * and which picture paths a rebuild collects from them. The folder list belongs to the caller and
 * is handed to each call, while the catalogue holds the pictures, the missing folders and the
 * history. Tests that need errors, pseudo file systems or folders that cannot be told apart pass
 * in a TFailingFileSystem. The error tests also pin what the list and the pictures look like after
 * a call that ended halfway.
 */
#include "ViewerPictures.h"

#include "Errors.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

namespace {

using TPaths = std::vector<std::string>;

// Takes a copy, so the catalogue's own order is untouched. Used where files of one folder are
// compared, as their order on disk is not fixed.
TPaths Sorted(TPaths paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A tree of folders with pictures:
//   top/1.jpg top/.h.jpg top/note.txt top/x.jpg/ (a folder)
//   top/sub/2.JPG top/sub/deep/3.jpg top/.hidden/4.jpg top/.hidden/inner/
struct TCatalogueTest : testing::Test {
    TTempDir Dir;
    // Created while the fixture is built, so Dir has to stay declared above it.
    std::string Top = Dir.MakeFolder("top");
    TFolderList Folders;
    // With a null file system the catalogue still reads the real tree on disk.
    TViewerPictures Catalogue{nullptr, 1u};

    // The native file system, and one that gives every folder the same identity.
    std::vector<const TFileSystem*> NativeAndOneIdentity() {
        // The second pointer refers to a member of the fixture and is good for as long as the test
        // runs.
        OneIdentity.SharedIdentity = true;
        return {&TFileSystem::Native(), &OneIdentity};
    }
    TFailingFileSystem OneIdentity;

    void SetUp() override {
        Dir.MakeFile("top/1.jpg");
        Dir.MakeFile("top/.h.jpg");
        Dir.MakeFile("top/note.txt");
        // A folder named like a picture: it must show up among the folders and never among the
        // pictures.
        Dir.MakeFolder("top/x.jpg");
        Dir.MakeFolder("top/sub/deep");
        Dir.MakeFile("top/sub/2.JPG");
        Dir.MakeFile("top/sub/deep/3.jpg");
        Dir.MakeFolder("top/.hidden/inner");
        Dir.MakeFile("top/.hidden/4.jpg");
        // A leading dot hides a name on Linux but not on Windows, so the mark is set as well.
        MarkHidden(Dir / "top/.h.jpg");
        MarkHidden(Dir / "top/.hidden");
    }
};

} // namespace

TEST_F(TCatalogueTest, EmptyFolderListGivesNoPictures) {
    // The made-up entry shows that a rebuild clears the old pictures even when there is no folder
    // to read.
    Catalogue.Pictures = {"stale"};
    Catalogue.Rebuild(Folders);
    EXPECT_TRUE(Catalogue.Pictures.empty());
}

TEST_F(TCatalogueTest, AddingAFolderTakesOnlyItsOwnPictures) {
    Catalogue.AddFolder(Top, false, Folders);
    EXPECT_EQ(Folders.Items(), TPaths{Top});
    // A hidden file is still taken; being hidden matters for folders in a recursive add. The text
    // file and the folder x.jpg are left out.
    EXPECT_EQ(Sorted(Catalogue.Pictures), (TPaths{Dir / "top/.h.jpg", Dir / "top/1.jpg"}));
}

TEST_F(TCatalogueTest, RecursiveAddListsEveryFolderThatIsNotHidden) {
    // Also where the file system gives every folder the same identity.
    for (const TFileSystem* fs : NativeAndOneIdentity()) {
        TFolderList folders;
        TViewerPictures catalogue(fs, 1u);
        catalogue.AddFolder(Top, true, folders);
        // Nothing of .hidden appears, not even its subfolder "inner", which is not marked itself.
        // A folder without pictures, like x.jpg, is listed all the same.
        EXPECT_EQ(folders.Items(),
                  (TPaths{Top, Dir / "top/sub", Dir / "top/sub/deep", Dir / "top/x.jpg"}));
        // The file 2.JPG shows that the extension is matched in either letter case.
        EXPECT_EQ(Sorted(catalogue.Pictures),
                  (TPaths{Dir / "top/.h.jpg", Dir / "top/1.jpg", Dir / "top/sub/2.JPG",
                          Dir / "top/sub/deep/3.jpg"}));
    }
}

TEST_F(TCatalogueTest, FolderEndingInASeparatorGivesPathsWithOneSeparator) {
    const std::string top = Top + PathDelim;
    Catalogue.AddFolder(top, true, Folders);
    // The chosen folder stays in the list as it was given, with its separator, while the paths
    // below it do not get a second one.
    EXPECT_EQ(Folders.Items(),
              (TPaths{top, Dir / "top/sub", Dir / "top/sub/deep", Dir / "top/x.jpg"}));
    EXPECT_EQ(Sorted(Catalogue.Pictures),
              (TPaths{Dir / "top/.h.jpg", Dir / "top/1.jpg", Dir / "top/sub/2.JPG",
                      Dir / "top/sub/deep/3.jpg"}));
    // The rebuild that reads each folder again, and a folder added alone.
    Catalogue.Rebuild(Folders);
    EXPECT_EQ(Catalogue.Pictures.size(), 4u);
    TFolderList alone;
    // The pictures follow the list that is passed in, so the four from the first list give way to
    // the two of this one.
    Catalogue.AddFolder(top, false, alone);
    EXPECT_EQ(Sorted(Catalogue.Pictures), (TPaths{Dir / "top/.h.jpg", Dir / "top/1.jpg"}));
}

TEST_F(TCatalogueTest, RecursiveAddLeavesOutPseudoFileSystems) {
    TFailingFileSystem fs;
    // Leaving out a pseudo file system leaves out what lies below it too: top/sub/deep is missing
    // from the list although only top/sub is named here.
    fs.Pseudo = {Dir / "top/sub"};
    TViewerPictures catalogue(&fs, 1u);
    catalogue.AddFolder(Top, true, Folders);
    EXPECT_EQ(Folders.Items(), (TPaths{Top, Dir / "top/x.jpg"}));
    EXPECT_EQ(Sorted(catalogue.Pictures), (TPaths{Dir / "top/.h.jpg", Dir / "top/1.jpg"}));
}

TEST_F(TCatalogueTest, FolderWithoutPicturesAddsNone) {
    Catalogue.AddFolder(Dir / "top/x.jpg", false, Folders);
    EXPECT_EQ(Folders.Count(), 1);
    EXPECT_TRUE(Catalogue.Pictures.empty());
}

TEST_F(TCatalogueTest, AddingAListedFolderAgainOnlyRebuilds) {
    Catalogue.AddFolder(Top, false, Folders);
    // Made after the first add. The second add cannot change the list, so finding three pictures
    // proves that it read the folder again.
    Dir.MakeFile("top/new.jpg");
    Catalogue.AddFolder(Top, false, Folders);
    EXPECT_EQ(Folders.Items(), TPaths{Top});
    EXPECT_EQ(Catalogue.Pictures.size(), 3u);
    // In other letter case: a missing folder on Linux, the same one on Windows.
    Catalogue.AddFolder(Dir / "TOP", false, Folders);
    EXPECT_EQ(Folders.Items(), TPaths{Top});
}

TEST_F(TCatalogueTest, MissingFolderWithoutRecurseOnlyRebuilds) {
    Catalogue.AddFolder(Top, false, Folders);
    Dir.MakeFile("top/new.jpg");
    Catalogue.AddFolder(Dir / "missing", false, Folders);
    EXPECT_EQ(Folders.Items(), TPaths{Top});
    // The new file is counted although the folder asked for does not exist: no error is raised and
    // the rebuild runs anyway.
    EXPECT_EQ(Catalogue.Pictures.size(), 3u);
}

TEST_F(TCatalogueTest, MissingFolderWithRecurseFailsWithoutRebuilding) {
    Catalogue.AddFolder(Top, false, Folders);
    Dir.MakeFile("top/new.jpg");
    try {
        Catalogue.AddFolder(Dir / "missing", true, Folders);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, 2);
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_EQ(Folders.Items(), TPaths{Top});
    // Still two, without new.jpg: the error came before a rebuild could run.
    EXPECT_EQ(Catalogue.Pictures.size(), 2u);
}

TEST_F(TCatalogueTest, RecursiveAddKeepsPartlyListedSubfoldersOnce) {
    // A subfolder already in the list must still be walked, or top/sub/deep would not be found. It
    // must not be read twice either, hence four pictures and not five.
    Folders.Add(Dir / "top/sub");
    Catalogue.AddFolder(Top, true, Folders);
    EXPECT_EQ(Folders.Items(),
              (TPaths{Top, Dir / "top/sub", Dir / "top/sub/deep", Dir / "top/x.jpg"}));
    EXPECT_EQ(Catalogue.Pictures.size(), 4u);
}

TEST_F(TCatalogueTest, DeletedFolderStaysListedAsMissingAndComesBack) {
    const std::string a = Dir.MakeFolder("a"), b = Dir.MakeFolder("b"), c = Dir.MakeFolder("c");
    Dir.MakeFile("a/1.jpg");
    Dir.MakeFile("c/1.jpg");
    for (const auto& f : {a, b, c})
        Folders.Add(f);
    std::filesystem::remove_all(b);
    Catalogue.Rebuild(Folders);
    EXPECT_EQ(Folders.Items(), (TPaths{a, b, c}));
    // A deleted folder is remembered here and keeps its place in the list, so it can return.
    EXPECT_EQ(Catalogue.MissingFolders, std::set<std::string>{b});
    // Compared without sorting: pictures come in the order of the folder list, and each folder
    // holds one file.
    EXPECT_EQ(Catalogue.Pictures, (TPaths{Dir / "a/1.jpg", Dir / "c/1.jpg"}));

    Dir.MakeFolder("b");
    Dir.MakeFile("b/1.jpg");
    Catalogue.Rebuild(Folders);
    // The set is made anew by each rebuild, so a folder that is back drops out.
    EXPECT_TRUE(Catalogue.MissingFolders.empty());
    EXPECT_EQ(Catalogue.Pictures, (TPaths{Dir / "a/1.jpg", Dir / "b/1.jpg", Dir / "c/1.jpg"}));
}

TEST_F(TCatalogueTest, RemovingTwoDeletedFoldersInOneGo) {
    const std::string a = Dir.MakeFolder("a"), b = Dir.MakeFolder("b");
    Folders.Add(a);
    Folders.Add(b);
    Folders.Add(Top);
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
    // The rebuild after this removal meets b, which is gone as well and must not raise.
    Catalogue.RemoveFolder(a, Folders);
    EXPECT_EQ(Folders.Items(), (TPaths{b, Top}));
    EXPECT_NO_THROW(Catalogue.RemoveFolder(b, Folders));
    EXPECT_EQ(Folders.Items(), TPaths{Top});
    EXPECT_EQ(Catalogue.Pictures.size(), 2u);
}

TEST_F(TCatalogueTest, RemovingAFolderKeepsItsPathsInTheHistory) {
    Catalogue.AddFolder(Dir / "top/sub", false, Folders);
    Catalogue.AddFolder(Top, false, Folders);
    // The list is sorted, so the two pictures of Top take places 0 and 1 in either order and 2.JPG
    // is at 2. Standing at 1, the next picture is therefore certain.
    Catalogue.CurrentIndex = 1;
    Catalogue.HistoryPos = 0;
    const std::string shown = Catalogue.NextPicture();
    ASSERT_EQ(shown, Dir / "top/sub/2.JPG");
    Catalogue.RemoveFolder(Dir / "top/sub", Folders);
    EXPECT_EQ(Folders.Items(), TPaths{Top});
    EXPECT_EQ(
        std::count(Catalogue.Pictures.begin(), Catalogue.Pictures.end(), Dir / "top/sub/2.JPG"), 0);
    // The history holds paths and not positions, so going back still works after the picture has
    // left the catalogue.
    EXPECT_EQ(Catalogue.History, TPaths{shown});
    EXPECT_EQ(Catalogue.PreviousPicture(), shown);
}

TEST_F(TCatalogueTest, OneFolderReachedTwiceGivesItsPicturesTwice) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows that the tests do not assume";
#endif
    const std::string link = Dir.MakeLink(Dir / "top/sub", "link");
    Catalogue.AddFolder(Dir / "top/sub", false, Folders);
    // The link has a path of its own, so it counts as a second folder, and the one file is listed
    // under both paths.
    Catalogue.AddFolder(link, false, Folders);
    EXPECT_EQ(Catalogue.Pictures.size(), 2u);
}

// The walk has to end on real loops, yet with one identity for all folders it may not take top/sub
// for the top and stop early. Both runs must give the same list.
TEST_F(TCatalogueTest, LinkLoopEndsTheWalk) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows that the tests do not assume";
#endif
    Dir.MakeLink(Top, "top/sub/deep/up");          // back to the top
    Dir.MakeLink(Dir / "top/sub", "top/sub/self"); // to its own folder
    // Also where the file system gives every folder the same identity.
    for (const TFileSystem* fs : NativeAndOneIdentity()) {
        TFolderList folders;
        TViewerPictures catalogue(fs, 1u);
        catalogue.AddFolder(Top, true, folders);
        // The links are listed (and scanned) but not entered again: nothing below them is added.
        EXPECT_EQ(folders.Items(),
                  (TPaths{Top, Dir / "top/sub", Dir / "top/sub/deep", Dir / "top/sub/deep/up",
                          Dir / "top/sub/self", Dir / "top/x.jpg"}));
    }
}

TEST_F(TCatalogueTest, NamesThatAreNotUtf8) {
#ifdef _WIN32
    GTEST_SKIP() << "names on Windows are UTF-16, which the program's UTF-8 strings hold whole";
#endif
    // These bytes cannot occur in UTF-8. Names on Linux are plain bytes, so they have to pass
    // through the list and the picture paths unchanged.
    const std::string odd = Dir.MakeFolder("top/\xff\xfe");
    Dir.MakeFile("top/\xff\xfe/caf\xe9.jpg");
    Catalogue.AddFolder(Top, true, Folders);
    EXPECT_GE(Folders.IndexOf(odd), 0);
    EXPECT_EQ(std::count(Catalogue.Pictures.begin(), Catalogue.Pictures.end(),
                         Dir / "top/\xff\xfe/caf\xe9.jpg"),
              1);
}

TEST_F(TCatalogueTest, RebuildEndsAtAFolderThatCannotBeEntered) {
    TFailingFileSystem fs;
    TViewerPictures catalogue(&fs, 1u);
    const std::string a = Dir.MakeFolder("a"), b = Dir.MakeFolder("b"), c = Dir.MakeFolder("c");
    for (const auto& f : {a, b, c}) {
        // Cuts the temporary folder and the separator off the front, since MakeFile wants a path
        // relative to Dir.
        Dir.MakeFile(f.substr(Dir.Path().size() + 1) + "/p.jpg");
        Folders.Add(f);
    }
    Folders.Add(Dir / "gone");
    fs.Failures[b] = 5;
    // An arbitrary position, set to show that a rebuild that fails leaves it alone.
    catalogue.CurrentIndex = 7;
    try {
        catalogue.Rebuild(Folders);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File access denied");
    }
    // Pictures gathered before the error stay, so the result is partial: a was read, b raised, and
    // c was not reached.
    EXPECT_EQ(catalogue.Pictures, TPaths{Dir / "a/p.jpg"});
    EXPECT_EQ(Folders.Items(), (TPaths{a, b, c, Dir / "gone"}));
    EXPECT_EQ(catalogue.CurrentIndex, 7);
    // Removing the folder lets the rebuild through.
    catalogue.RemoveFolder(b, Folders);
    // Removing a folder runs a rebuild too, which now gets past the gap to c and on to the folder
    // that is gone.
    EXPECT_EQ(catalogue.Pictures, (TPaths{Dir / "a/p.jpg", Dir / "c/p.jpg"}));
    EXPECT_EQ(Folders.Items(), (TPaths{a, c, Dir / "gone"}));
    EXPECT_EQ(catalogue.MissingFolders, std::set<std::string>{Dir / "gone"});
}

TEST_F(TCatalogueTest, RecursiveAddEndsAtASubfolderThatCannotBeEntered) {
    TFailingFileSystem fs;
    TViewerPictures catalogue(&fs, 1u);
    fs.Failures[Dir / "top/sub"] = 5;
    // A marker that a rebuild would wipe out.
    catalogue.Pictures = {"before"};
    try {
        catalogue.AddFolder(Top, true, Folders);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        // Named, as it is not the folder the user chose.
        EXPECT_EQ(e.what(), "File access denied: \"" + Dir / "top/sub" + "\"");
        EXPECT_EQ(e.ErrorCode, 5);
    }
    // The folder that could be added but not entered stays; nothing below it was added, and
    // no rebuild ran.
    EXPECT_GE(Folders.IndexOf(Top), 0);
    EXPECT_GE(Folders.IndexOf(Dir / "top/sub"), 0);
    EXPECT_EQ(Folders.IndexOf(Dir / "top/sub/deep"), -1);
    EXPECT_EQ(catalogue.Pictures, TPaths{"before"});
}

TEST_F(TCatalogueTest, OtherPictureFilesOnlyWithAllFormats) {
    // Mixed letter case checks the matching of the further extensions. The gif and the name ending
    // in .png.txt belong in neither result.
    for (const char* name : {"top/a.png", "top/b.WebP", "top/sub/c.HEIC", "top/sub/d.heif",
                             "top/sub/deep/e.Avif", "top/f.gif", "top/g.png.txt"})
        Dir.MakeFile(name);
    const TPaths jpegs{Dir / "top/.h.jpg", Dir / "top/1.jpg", Dir / "top/sub/2.JPG",
                       Dir / "top/sub/deep/3.jpg"};
    TPaths all = jpegs;
    for (const char* name :
         {"top/a.png", "top/b.WebP", "top/sub/c.HEIC", "top/sub/d.heif", "top/sub/deep/e.Avif"})
        all.push_back(Dir / name);
    // The recursive add reads each folder once and the rebuild reads them again: both follow
    // the switch.
    for (const bool allFormats : {false, true}) {
        TFolderList folders;
        TViewerPictures catalogue(nullptr, 1u);
        // Has to be set before the add, which already reads the folders.
        catalogue.AllFormats = allFormats;
        catalogue.AddFolder(Top, true, folders);
        EXPECT_EQ(Sorted(catalogue.Pictures), Sorted(allFormats ? all : jpegs)) << allFormats;
        // Changing the switch alone does not touch the pictures; the rebuild below applies it to
        // the same folders. Running both directions shows that formats are dropped as well as
        // gained.
        catalogue.AllFormats = !allFormats;
        catalogue.Rebuild(folders);
        EXPECT_EQ(Sorted(catalogue.Pictures), Sorted(allFormats ? jpegs : all)) << allFormats;
    }
}
