// Folders as a picture frame finds them after weeks of cameras, phones and downloads: one that
// stopped being readable or vanished while listed, links that lead in circles or nowhere, names
// no text encoding likes, and a large tree. POSIX only: names are bytes here.
#include "ViewerOptions.h"
#include "ViewerPictures.h"

#include "Errors.h"
#include "RegFileStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TPaths = std::vector<std::string>;

TPaths Sorted(TPaths paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Runs body as an unprivileged user where the tests run as root, whom permissions do not stop,
// in a child process of its own; the child's exit status says whether body's checks held.
void AsUnprivilegedUser(const std::function<bool()>& body) {
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                std::_Exit(2);
            std::_Exit(body() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Checks a condition inside a child process, saying which one failed.
bool Holds(bool condition, const char* what) {
    if (!condition)
        std::fprintf(stderr, "does not hold: %s\n", what);
    return condition;
}

TEST(HostileFolders, ListedFolderThatBecameUnreadableEndsTheRebuildThere) {
    TTempDir dir;
    std::filesystem::permissions(dir.Path(), std::filesystem::perms(0755));
    TFolderList folders;
    for (const char* name : {"a", "b", "c"}) {
        dir.MakeFolder(name);
        dir.MakeFile(std::string(name) + "/p.jpg");
        folders.Add(dir / name);
    }
    TViewerPictures catalogue(nullptr, 1u);
    catalogue.Rebuild(folders);
    ASSERT_EQ(catalogue.Pictures.size(), 3u);

    std::filesystem::permissions(dir / "b", std::filesystem::perms::none);
    AsUnprivilegedUser([&] {
        std::string message;
        try {
            catalogue.Rebuild(folders);
        } catch (const EInOutError& e) {
            message = e.what();
        }
        bool ok = Holds(message == "File access denied", "the access error");
        ok &= Holds(catalogue.Pictures == TPaths{dir / "a/p.jpg"},
                    "the folders before it keep their pictures");
        ok &= Holds(folders.Count() == 3, "the folder stays listed");
        return ok;
    });
    std::filesystem::permissions(dir / "b", std::filesystem::perms(0755));
    catalogue.Rebuild(folders);
    EXPECT_EQ(catalogue.Pictures.size(), 3u);
}

TEST(HostileFolders, FolderThatCanBeEnteredButNotListedGivesNothingAndStopsNothing) {
    TTempDir dir;
    std::filesystem::permissions(dir.Path(), std::filesystem::perms(0755));
    const std::string top = dir.MakeFolder("top");
    for (const char* name : {"a", "locked", "locked/inner", "z"}) {
        dir.MakeFolder(std::string("top/") + name);
        dir.MakeFile(std::string("top/") + name + "/p.jpg");
    }
    std::filesystem::permissions(dir / "top/locked", std::filesystem::perms(0711));
    AsUnprivilegedUser([&] {
        TFolderList folders;
        TViewerPictures catalogue(nullptr, 1u);
        std::string message;
        try {
            catalogue.AddFolder(top, true, folders);
            catalogue.Rebuild(folders);
        } catch (const EInOutError& e) {
            message = e.what();
        }
        bool ok = Holds(message.empty(), "no error");
        ok &=
            Holds(folders.Items() == TPaths{top, dir / "top/a", dir / "top/locked", dir / "top/z"},
                  "the folder is listed, nothing below it");
        ok &= Holds(Sorted(catalogue.Pictures) == TPaths{dir / "top/a/p.jpg", dir / "top/z/p.jpg"},
                    "the folders after it give their pictures");
        return ok;
    });
}

// A file system on which the folder is deleted just after it was found to exist, as when it
// goes while the scan runs.
class TVanishingFileSystem : public TFailingFileSystem {
public:
    std::string Victim;
    bool FolderExists(const std::string& path) const override {
        const bool exists = TFailingFileSystem::FolderExists(path);
        if (path == Victim)
            std::filesystem::remove_all(path);
        return exists;
    }
};

TEST(HostileFolders, FolderDeletedDuringTheScanFailsThisRebuildAndIsMissingInTheNext) {
    TTempDir dir;
    TFolderList folders;
    for (const char* name : {"a", "b", "c"}) {
        dir.MakeFolder(name);
        dir.MakeFile(std::string(name) + "/p.jpg");
        folders.Add(dir / name);
    }
    TVanishingFileSystem fs;
    fs.Victim = dir / "b";
    TViewerPictures catalogue(&fs, 1u);
    try {
        catalogue.Rebuild(folders);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_EQ(catalogue.Pictures, TPaths{dir / "a/p.jpg"});
    catalogue.Rebuild(folders);
    EXPECT_EQ(folders.Items(), (TPaths{dir / "a", dir / "b", dir / "c"}));
    EXPECT_EQ(catalogue.MissingFolders, std::set<std::string>{dir / "b"});
    EXPECT_EQ(catalogue.Pictures, (TPaths{dir / "a/p.jpg", dir / "c/p.jpg"}));
}

TEST(HostileFolders, LinksInCirclesOrToNowhereEndTheWalk) {
    TTempDir dir;
    const std::string top = dir.MakeFolder("top");
    dir.MakeFolder("top/a");
    dir.MakeFolder("top/b");
    dir.MakeFile("top/a/1.jpg");
    dir.MakeLink(dir / "top/b", "top/a/to-b"); // a and b lead to each other
    dir.MakeLink(dir / "top/a", "top/b/to-a");
    dir.MakeLink(dir / "gone", "top/nowhere"); // a folder link to nothing
    dir.MakeLink(dir / "gone.jpg", "top/nothing.jpg");
    dir.MakeLink(dir / "top/a/1.jpg", "top/linked.jpg");
    TFolderList folders;
    TViewerPictures catalogue(nullptr, 1u);
    catalogue.AddFolder(top, true, folders);
    // Each link is listed where the walk met it, and nothing below a folder already entered;
    // which of a and b comes first is the file system's order.
    const TPaths fromA{top, dir / "top/a", dir / "top/a/to-b", dir / "top/a/to-b/to-a",
                       dir / "top/b"};
    const TPaths fromB{top, dir / "top/a", dir / "top/b", dir / "top/b/to-a",
                       dir / "top/b/to-a/to-b"};
    EXPECT_TRUE(Sorted(folders.Items()) == Sorted(fromA) ||
                Sorted(folders.Items()) == Sorted(fromB))
        << testing::PrintToString(folders.Items());
    // A link to a picture is a picture; one to nothing is listed as the file system lists it.
    const std::set<std::string> pictures(catalogue.Pictures.begin(), catalogue.Pictures.end());
    EXPECT_EQ(pictures.count(dir / "top/linked.jpg"), 1u);
    EXPECT_EQ(pictures.count(dir / "top/nothing.jpg"), 1u);
}

TEST(HostileFolders, OneReadingGivesWhatBothEnumerationsGive) {
    TTempDir dir;
    const std::string top = dir.MakeFolder("top");
    for (const char* name : {"1.jpg", ".hidden.JPG", "note.txt", ".profile"})
        dir.MakeFile(std::string("top/") + name);
    for (const char* name : {"sub", "x.jpg", ".h", ".h.jpg"})
        dir.MakeFolder(std::string("top/") + name);
    dir.MakeLink(dir / "top/sub", "top/link");
    dir.MakeLink(dir / "top/1.jpg", "top/linked.jpg");
    dir.MakeLink(dir / "gone", "top/dangling.jpg");
    dir.MakeLink(dir / "gone", "top/dangling");
    const TFileSystem& fs = TFileSystem::Native();
    std::set<std::string> pictures, subfolders, bothPictures, bothSubfolders;
    fs.EnumeratePictures(top, [&](const std::string& n) { pictures.insert(n); });
    fs.EnumerateSubfolders(top, [&](const std::string& n) { subfolders.insert(n); });
    fs.EnumerateFolder(
        top, [&](const std::string& n) { bothPictures.insert(n); },
        [&](const std::string& n) { bothSubfolders.insert(n); });
    EXPECT_EQ(bothPictures, pictures);
    EXPECT_EQ(bothSubfolders, subfolders);
    EXPECT_EQ(pictures,
              (std::set<std::string>{"1.jpg", ".hidden.JPG", "linked.jpg", "dangling.jpg"}));
    EXPECT_EQ(subfolders, (std::set<std::string>{"sub", "x.jpg", "link"}));
}

// Names that break naive quoting, parsing or text handling, as a folder's name and, with
// ".jpg", as a picture's.
const char* const HostileNames[] = {
    "two words",        "  padded  ",  "quote\"d",      "it's", "back\\slash", "new\nline",
    "carriage\rreturn", "tab\there",   "-leading-dash", "-",    "--",
    "caf\xe9",      // Latin-1, not UTF-8
    "\xff\xfe\x80", // no encoding's text
    "\xc3\xa5sa",   // UTF-8
    "\xed\xa0\x80", // an encoded surrogate, which UTF-8 forbids
    "semi;colon",       "[bracketed]", "=equals",       "@at",  "%HOME%",      "star*question?",
    "dotted.jpg",
};

TEST(HostileFolders, HostileNamesAreScannedSavedAndLoadedByteForByte) {
    TTempDir dir;
    const std::string top = dir.MakeFolder("top");
    TPaths expectedFolders{top}, expectedPictures;
    for (const char* name : HostileNames) {
        const std::string folder = dir.MakeFolder(std::string("top/") + name);
        dir.MakeFile(std::string("top/") + name + "/" + name + ".jpg");
        expectedFolders.push_back(folder);
        expectedPictures.push_back(folder + "/" + name + ".jpg");
    }
    const std::string settings = dir / "settings.reg";
    TViewerOptions saved(std::make_shared<TRegFileStore>(settings));
    TViewerPictures catalogue(nullptr, 1u);
    catalogue.AddFolder(top, true, saved.Directories);
    EXPECT_EQ(Sorted(saved.Directories.Items()), Sorted(expectedFolders));
    EXPECT_EQ(Sorted(catalogue.Pictures), Sorted(expectedPictures));
    saved.SaveToRegistry();

    TViewerOptions loaded(std::make_shared<TRegFileStore>(settings));
    loaded.LoadFromRegistry();
    EXPECT_EQ(loaded.Directories.Items(), saved.Directories.Items());
    TViewerPictures again(nullptr, 1u);
    again.Rebuild(loaded.Directories);
    EXPECT_EQ(again.Pictures, catalogue.Pictures);
    // The file written from what was loaded is the file loaded.
    const std::string text = ReadFile(settings);
    loaded.SaveToRegistry();
    EXPECT_EQ(ReadFile(settings), text);
}

// Creates folders 0..folders-1 below root, each with files IMG_0.jpg .. and, one in ten,
// notes named otherwise; returns the pictures' paths.
TPaths MakeTree(const std::string& root, int folderCount, int filesPerFolder) {
    TPaths pictures;
    for (int d = 0; d < folderCount; ++d) {
        const std::string folder = root + "/" + std::to_string(d);
        EXPECT_EQ(mkdir(folder.c_str(), 0755), 0);
        const int fd = open(folder.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
        for (int i = 0; i < filesPerFolder; ++i) {
            const bool picture = i % 10 != 0;
            const std::string name =
                "IMG_" + std::to_string(i) + (picture ? (i % 3 ? ".jpg" : ".JPG") : ".txt");
            close(openat(fd, name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
            if (picture)
                pictures.push_back(folder + "/" + name);
        }
        close(fd);
    }
    return pictures;
}

TEST(HostileFolders, HundredThousandFilesInAThousandFolders) {
    // In memory where there is a tmpfs: making and removing the tree costs most of the test.
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string root = std::string(base) + "/glimmora-tree-XXXXXX";
    ASSERT_NE(mkdtemp(root.data()), nullptr);
    const TPaths pictures = MakeTree(root, 1000, 100);

    TFolderList folders;
    TViewerPictures catalogue(nullptr, 1u);
    catalogue.AddFolder(root, true, folders);
    EXPECT_EQ(folders.Count(), 1001);
    EXPECT_EQ(catalogue.Pictures.size(), 90000u);
    EXPECT_EQ(Sorted(catalogue.Pictures), Sorted(pictures));
    std::filesystem::remove_all(root);
}

} // namespace
