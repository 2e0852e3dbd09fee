#include "FileSystem.h"

#include "Errors.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

std::set<std::string> Pictures(const std::string& folder) {
    std::set<std::string> names;
    TFileSystem::Native().EnumeratePictures(folder, [&](const std::string& n) { names.insert(n); });
    return names;
}

std::set<std::string> Subfolders(const std::string& folder) {
    std::set<std::string> names;
    TFileSystem::Native().EnumerateSubfolders(folder,
                                              [&](const std::string& n) { names.insert(n); });
    return names;
}

int EnterCode(const std::string& path) {
    try {
        TFileSystem::Native().EnterFolder(path);
        return 0;
    } catch (const EInOutError& e) {
        return e.ErrorCode;
    }
}

} // namespace

TEST(TPosixFileSystem, FolderExists) {
    TTempDir dir;
    const auto& fs = TFileSystem::Native();
    dir.MakeFolder("sub");
    dir.MakeFile("file");
    dir.MakeLink(dir / "sub", "link");
    dir.MakeLink(dir / "nowhere", "dangling");
    EXPECT_TRUE(fs.FolderExists(dir.Path()));
    EXPECT_TRUE(fs.FolderExists(dir / "sub"));
    EXPECT_TRUE(fs.FolderExists(dir / "link"));
    EXPECT_FALSE(fs.FolderExists(dir / "file"));
    EXPECT_FALSE(fs.FolderExists(dir / "dangling"));
    EXPECT_FALSE(fs.FolderExists(dir / "missing"));
    EXPECT_FALSE(fs.FolderExists(""));
}

TEST(TPosixFileSystem, EnterFolderGivesIdentityOrTheNearestCode) {
    TTempDir dir;
    const auto& fs = TFileSystem::Native();
    dir.MakeFolder("sub");
    dir.MakeFile("file");
    dir.MakeLink(dir / "sub", "link");
    EXPECT_EQ(fs.EnterFolder(dir / "sub"), fs.EnterFolder(dir / "link"));
    EXPECT_FALSE(fs.EnterFolder(dir / "sub") == fs.EnterFolder(dir.Path()));
    EXPECT_EQ(EnterCode(dir / "missing"), 2);
    EXPECT_EQ(EnterCode(""), 2);
    EXPECT_EQ(EnterCode(dir / "file"), 3);
    EXPECT_EQ(EnterCode(dir / "file/below"), 3);
    EXPECT_EQ(EnterCode(std::string(5000, 'x')), 36); // ENAMETOOLONG: "I/O error 36"
    try {
        fs.EnterFolder(dir / "missing");
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
}

TEST(TPosixFileSystem, PicturesAreFilesEndingInJpgInAnyCase) {
    TTempDir dir;
    for (const char* name : {"a.jpg", "B.JPG", "c.Jpg", ".hidden.jpg", ".jpg", "\xff\xfe.jpg",
                             "foo.jpgx", "jpg", "x.jpeg", "y.jpg.txt", "z.png"})
        dir.MakeFile(name);
    dir.MakeFolder("folder.jpg");
    dir.MakeLink(dir / "a.jpg", "file-link.jpg");
    dir.MakeLink(dir / "folder.jpg", "folder-link.jpg");
    dir.MakeLink(dir / "nowhere", "dangling.jpg");
    EXPECT_EQ(Pictures(dir.Path()),
              (std::set<std::string>{"a.jpg", "B.JPG", "c.Jpg", ".hidden.jpg", ".jpg",
                                     "\xff\xfe.jpg", "file-link.jpg", "dangling.jpg"}));
    EXPECT_TRUE(Pictures(dir / "missing").empty());
}

TEST(TPosixFileSystem, SubfoldersLeaveOutHiddenOnesAndFiles) {
    TTempDir dir;
    dir.MakeFolder("sub");
    dir.MakeFolder("x.jpg");
    dir.MakeFolder(".hidden");
    dir.MakeFolder("\xff odd");
    dir.MakeFile("file");
    dir.MakeLink(dir / "sub", "link");
    dir.MakeLink(dir / "file", "file-link");
    EXPECT_EQ(Subfolders(dir.Path()), (std::set<std::string>{"sub", "x.jpg", "\xff odd", "link"}));
    EXPECT_TRUE(Subfolders(dir / "missing").empty());
}
