// The Windows file system: attributes decide which folders are walked, the long name decides
// which files are pictures, and folders that cannot be entered fail with the system's codes.

#include "Errors.h"
#include "FileSystem.h"
#include "FolderList.h"
#include "TestSupport.h"
#include "ViewerPictures.h"
#include "WideText.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

using TNames = std::vector<std::string>;

const TFileSystem& Fs = TFileSystem::Native();

// Adds the new bits to those the path already has, so attributes set when it was created stay in
// place. ASSERT_TRUE leaves only this helper when it fails; the calling test goes on after
// recording the failure.
void AddAttributes(const std::string& path, DWORD attributes) {
    const std::wstring wide = Widen(path);
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), GetFileAttributesW(wide.c_str()) | attributes));
}

// Sorts by bytes, so the tests do not depend on the order in which the file system hands out
// names. Upper-case letters come first: "B.JPG" stands before "a.jpg" in the expected lists.
TNames Pictures(const std::string& folder) {
    TNames names;
    Fs.EnumeratePictures(folder, [&](const std::string& name) { names.push_back(name); });
    std::sort(names.begin(), names.end());
    return names;
}

TNames Subfolders(const std::string& folder) {
    TNames names;
    Fs.EnumerateSubfolders(folder, [&](const std::string& name) { names.push_back(name); });
    std::sort(names.begin(), names.end());
    return names;
}

// "Фото 日本": outside every ANSI code page.
const std::string Unicode = "\xd0\xa4\xd0\xbe\xd1\x82\xd0\xbe \xe6\x97\xa5\xe6\x9c\xac";

} // namespace

TEST(TWindowsFileSystem, PicturesAreFilesNamedJpgWhateverTheirAttributes) {
    TTempDir dir;
    for (const char* name : {"a.jpg", "B.JPG", "c.Jpg", "d.jpg", "e.jpg", "foo.jpgx", "g.jpeg",
                             "h.jpg.txt", "jpg", "i.JFIF", "j.jpe", "k.png"})
        dir.MakeFile(name);
    // A folder with a picture's name: it must be missing from the result, since only files count.
    dir.MakeFolder("x.jpg");
    AddAttributes(dir / "c.Jpg", FILE_ATTRIBUTE_HIDDEN);
    AddAttributes(dir / "d.jpg", FILE_ATTRIBUTE_SYSTEM);
    AddAttributes(dir / "e.jpg", FILE_ATTRIBUTE_READONLY);
    // foo.jpgx matches "*.jpg" through its short name FOO~1.JPG; it is still no picture.
    EXPECT_EQ(Pictures(dir.Path()),
              (TNames{"B.JPG", "a.jpg", "c.Jpg", "d.jpg", "e.jpg", "g.jpeg", "i.JFIF", "j.jpe"}));
    // A missing folder gives an empty list here and no exception, unlike EnterFolder.
    EXPECT_EQ(Pictures(dir / "missing"), TNames{});
}

TEST(TWindowsFileSystem, SubfoldersPassOverHiddenAndSystemOnes) {
    TTempDir dir;
    for (const char* name : {"plain", "no dot", "a.b", "Hidden", "System", "ReadOnly"})
        dir.MakeFolder(name);
    dir.MakeFile("file.txt");
    // A file without an extension, which a test on the name alone could take for a folder.
    dir.MakeFile("nodot");
    AddAttributes(dir / "Hidden", FILE_ATTRIBUTE_HIDDEN);
    AddAttributes(dir / "System", FILE_ATTRIBUTE_SYSTEM);
    // Read-only, unlike hidden and system, does not keep a folder out of the result.
    AddAttributes(dir / "ReadOnly", FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(Subfolders(dir.Path()), (TNames{"ReadOnly", "a.b", "no dot", "plain"}));
    EXPECT_EQ(Subfolders(dir / "missing"), TNames{});
}

TEST(TWindowsFileSystem, FolderExists) {
    TTempDir dir;
    const std::string folder = dir.MakeFolder("Pics");
    const std::string file = dir.MakeFile("p.jpg");
    const std::string unicode = dir.MakeFolder(Unicode);
    // The true rows reach a folder by its own name, by other letter case, by a name outside the
    // ANSI code pages and with a trailing backslash. A file that exists is still no folder, and
    // the empty path is answered with false, not an exception.
    const struct {
        std::string Path;
        bool Exists;
    } rows[] = {
        {folder, true}, {dir / "PICS", true},  {unicode, true}, {folder + "\\", true},
        {file, false},  {dir / "gone", false}, {"", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Fs.FolderExists(row.Path), row.Exists) << row.Path;
}

// The code tells how far the path could be followed: 2 when only the last part is missing, 3 when
// a folder above it is missing, and 267 when the path ends at a file. The last has no wording of
// its own, so its message carries the number.
TEST(TWindowsFileSystem, EnterFolderFailsWithTheSystemsCodes) {
    TTempDir dir;
    const std::string file = dir.MakeFile("p.jpg");
    const struct {
        std::string Path;
        int Code;
        const char* Message;
    } rows[] = {
        {dir / "gone", 2, "File not found"},
        {dir / "gone/below", 3, "Invalid filename"},
        {file, ERROR_DIRECTORY, "I/O error 267"},
    };
    for (const auto& row : rows) {
        try {
            Fs.EnterFolder(row.Path);
            // ADD_FAILURE records the failure and lets the remaining rows run, where FAIL would
            // end the test.
            ADD_FAILURE() << "no error for " << row.Path;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.ErrorCode, row.Code) << row.Path;
            EXPECT_STREQ(e.what(), row.Message) << row.Path;
        }
    }
}

TEST(TWindowsFileSystem, EnterFolderTellsFoldersApart) {
    TTempDir dir;
    const std::string a = dir.MakeFolder("a"), b = dir.MakeFolder("b");
    // What EnterFolder returns identifies the folder and not its spelling: other letter case and a
    // detour through "b/.." compare equal.
    EXPECT_EQ(Fs.EnterFolder(a), Fs.EnterFolder(dir / "A"));
    EXPECT_EQ(Fs.EnterFolder(a), Fs.EnterFolder(dir / "b/../a"));
    EXPECT_FALSE(Fs.EnterFolder(a) == Fs.EnterFolder(b));
}

TEST(TWindowsFileSystem, CatalogueWalksPastHiddenAndSystemFoldersAndKeepsUnicodeNames) {
    TTempDir dir;
    const std::string top = dir.MakeFolder("top");
    dir.MakeFolder("top/Hidden/below");
    dir.MakeFolder("top/System/below");
    dir.MakeFolder("top/" + Unicode + "/deep");
    // Hidden holds a picture and a subfolder, so the expected lists show that skipping a folder
    // leaves out both.
    dir.MakeFile("top/Hidden/1.jpg");
    dir.MakeFile("top/" + Unicode + "/\xcf\x80.jpg"); // π.jpg
    dir.MakeFile("top/secret.jpg");
    AddAttributes(dir / "top/Hidden", FILE_ATTRIBUTE_HIDDEN);
    AddAttributes(dir / "top/System", FILE_ATTRIBUTE_SYSTEM);
    AddAttributes(dir / "top/secret.jpg", FILE_ATTRIBUTE_HIDDEN);

    TFolderList folders;
    TViewerPictures catalogue(nullptr, 1u);
    catalogue.AddFolder(top, true, folders);
    EXPECT_EQ(folders.Items(),
              (TNames{top, dir / ("top/" + Unicode), dir / ("top/" + Unicode + "/deep")}));
    // AddFolder has filled the pictures in the order of the walk, which is not checked here. After
    // the byte sort "secret.jpg" comes first, because 's' (0x73) is below 0xd0, the first byte of
    // the Unicode folder. The folder list keeps an order of its own and needs no sort.
    std::sort(catalogue.Pictures.begin(), catalogue.Pictures.end());
    EXPECT_EQ(catalogue.Pictures,
              (TNames{dir / "top/secret.jpg", dir / ("top/" + Unicode + "/\xcf\x80.jpg")}));
}

TEST(TWindowsFolderList, ComparesLikeTheUsersLocaleIgnoringLetterCase) {
    TFolderList list;
    // "ä" sorts with "a", before "b"; by code point it would come after "Z".
    list.Add("C:\\b");
    list.Add("C:\\\xc3\xa4");
    list.Add("C:\\a");
    list.Add("C:\\Z");
    EXPECT_EQ(list.Items(), (TNames{"C:\\a", "C:\\\xc3\xa4", "C:\\b", "C:\\Z"}));
    // Letter case is ignored beyond ASCII too: "Ä" and "ä", "PHOTOS" and "photos".
    const std::string duplicates[] = {"C:\\\xc3\x84", "C:\\A", "c:\\B"};
    for (const auto& path : duplicates)
        EXPECT_THROW(list.Add(path), EStringListError) << path;
    // "ä" is second after "a", so its upper-case spelling is found at 1. The count of 4 below
    // shows that the three refused paths left nothing behind.
    EXPECT_EQ(list.IndexOf("c:\\\xc3\x84"), 1);
    EXPECT_EQ(list.Count(), 4);
}
