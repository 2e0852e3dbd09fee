/*
 * Runs the native file system against real files, folders and links made in a temporary folder for
 * each test, and checks what it lists, enters, resolves and recognises as pseudo. Small helpers
 * turn its callbacks into sets and its exceptions into plain codes, so that a test can compare
 * whole results. Two tests change what the process or a folder may do, and put it back before they
 * end. The errno test needs no files: it checks the translation that gives failures their code and
 * text.
 */
#include "FileSystem.h"

#include "Errors.h"
#include "PosixErrors.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The set makes the result independent of the order in which the system lists a folder; it also
// means that a name reported twice would not show.
std::set<std::string> Pictures(const std::string& folder, bool allFormats = false) {
    std::set<std::string> names;
    TFileSystem::Native().EnumeratePictures(
        folder, [&](const std::string& n) { names.insert(n); }, allFormats);
    return names;
}

std::set<std::string> Subfolders(const std::string& folder) {
    std::set<std::string> names;
    TFileSystem::Native().EnumerateSubfolders(folder,
                                              [&](const std::string& n) { names.insert(n); });
    return names;
}

// 0 stands for a folder that was entered. Only EInOutError is turned into a code; another
// exception passes through and fails the test.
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
    // The identity belongs to the folder reached, not to the path: through the link it is the same
    // as directly, while the parent's differs.
    EXPECT_EQ(fs.EnterFolder(dir / "sub"), fs.EnterFolder(dir / "link"));
    EXPECT_FALSE(fs.EnterFolder(dir / "sub") == fs.EnterFolder(dir.Path()));
    EXPECT_EQ(EnterCode(dir / "missing"), 2);
    EXPECT_EQ(EnterCode(""), 2);
    EXPECT_EQ(EnterCode(dir / "file"), 3);
    // A path that goes on below a plain file gives the same code as the file itself, not the 2 of
    // a missing name.
    EXPECT_EQ(EnterCode(dir / "file/below"), 3);
    // 5000 characters exceed Linux's limits for a single name (255) and for a path (4096). The
    // table has no counterpart for this error, so the errno itself comes back.
    EXPECT_EQ(EnterCode(std::string(5000, 'x')), 36); // ENAMETOOLONG: "File name too long"
    try {
        fs.EnterFolder(dir / "missing");
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
}

TEST(TPosixFileSystem, TooManyOpenFilesIsCode4) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' run-time needs descriptors of its own";
#endif
    TTempDir dir;
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    // dup takes the lowest free descriptor, so its result tells where the next open would land.
    // With 0 to 2 in use it gives 3, and a limit of 3 allows only 0 to 2. The copy is closed
    // again, as only its number is needed.
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    // Only the soft limit is lowered. The hard limit stays, so an ordinary process may raise the
    // soft one back afterwards.
    rlimit low = old;
    low.rlim_cur = static_cast<rlim_t>(lowestFree); // the next descriptor is one too many
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    // The code is stored and checked only after the limit is back, because reporting a failure may
    // itself need a descriptor.
    const int code = EnterCode(dir.Path());
    setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(code, 4);
}

TEST(TPosixFileSystem, NoPermissionIsCode5) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    TTempDir dir;
    const std::string locked = dir.MakeFolder("locked");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // An EXPECT lets the test go on after a failure, so the permissions are restored either way.
    EXPECT_EQ(EnterCode(locked), 5);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST(TPosixFileSystem, PicturesAreFilesWithAJpegExtensionInAnyCase) {
    TTempDir dir;
    for (const char* name :
         {"a.jpg", "B.JPG", "c.Jpg", ".hidden.jpg", ".jpg", "\xff\xfe.jpg", "foo.jpgx", "jpg",
          "x.jpeg", "y.jpg.txt", "z.png", "v.JPE", "w.jfif", "u.jfifx", "t.jp", "s.heic"})
        dir.MakeFile(name);
    dir.MakeFolder("folder.jpg");
    dir.MakeLink(dir / "a.jpg", "file-link.jpg");
    dir.MakeLink(dir / "folder.jpg", "folder-link.jpg");
    dir.MakeLink(dir / "nowhere", "dangling.jpg");
    // The name decides for files and for links that lead nowhere, but a folder or a link to one is
    // left out whatever its extension. A bare ".jpg" counts as a picture, and names that are not
    // valid UTF-8 come back byte for byte.
    EXPECT_EQ(
        Pictures(dir.Path()),
        (std::set<std::string>{"a.jpg", "B.JPG", "c.Jpg", ".hidden.jpg", ".jpg", "\xff\xfe.jpg",
                               "file-link.jpg", "dangling.jpg", "x.jpeg", "v.JPE", "w.jfif"}));
    EXPECT_TRUE(Pictures(dir / "missing").empty());
}

TEST(TPosixFileSystem, AllFormatsAlsoTakesPngWebpHeifAndAvif) {
    TTempDir dir;
    for (const char* name : {"a.jpg", "b.png", "c.WEBP", "d.Heic", "e.heif", "f.AVIF", "g.gif",
                             "h.pngx", "i.avi", "j.heic.txt", ".png"})
        dir.MakeFile(name);
    dir.MakeFolder("folder.png");
    EXPECT_EQ(
        Pictures(dir.Path(), true),
        (std::set<std::string>{"a.jpg", "b.png", "c.WEBP", "d.Heic", "e.heif", "f.AVIF", ".png"}));
    // Without the flag the same folder gives only the JPEG file.
    EXPECT_EQ(Pictures(dir.Path()), (std::set<std::string>{"a.jpg"}));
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
    // Links are judged by their target, so the one to a folder is listed and the one to a file is
    // not. A leading dot hides a folder here, though it does not hide a picture.
    EXPECT_EQ(Subfolders(dir.Path()), (std::set<std::string>{"sub", "x.jpg", "\xff odd", "link"}));
    EXPECT_TRUE(Subfolders(dir / "missing").empty());
}

TEST(TPosixFileSystem, EachErrnoReadsAsItselfOrItsCounterpart) {
    // Errors with a counterpart in the input/output error's table take its code; any other
    // keeps its number and the system's text. The numbers of the table's own codes as errno
    // values (EINTR 4, EIO 5, ENETDOWN 100, ...) are no exception.
    const struct {
        int Errno;
        int Code;
        const char* Message;
    } rows[] = {
        {ENOENT, 2, "File not found"},
        {ENOTDIR, 3, "Invalid filename"},
        {EMFILE, 4, "Too many open files"},
        {ENFILE, 4, "Too many open files"},
        {EACCES, 5, "File access denied"},
        {EPERM, 5, "File access denied"},
        {ESRCH, ESRCH, "No such process"},
        {EINTR, EINTR, "Interrupted system call"},
        {EIO, EIO, "Input/output error"},
        {ENAMETOOLONG, ENAMETOOLONG, "File name too long"},
        {ELOOP, ELOOP, "Too many levels of symbolic links"},
        {ENETDOWN, ENETDOWN, "Network is down"},
        {ENETUNREACH, ENETUNREACH, "Network is unreachable"},
        {EISCONN, EISCONN, "Transport endpoint is already connected"},
        {ESTALE, ESTALE, "Stale file handle"},
    };
    for (const auto& row : rows) {
        const EInOutError error = InOutErrorOf(row.Errno);
        EXPECT_EQ(error.ErrorCode, row.Code) << row.Errno;
        EXPECT_STREQ(error.what(), row.Message) << row.Errno;
    }
    // No errno at all shows the text of one of the table's codes unless it is that error.
    const std::set<int> counterparts{ENOENT, ENOTDIR, EMFILE, ENFILE, EACCES, EPERM};
    // For example, 5 is "File access denied" in the table but EIO as an errno, so InOutErrorOf(5)
    // must not show the table's text. The errnos that do map to the table are skipped.
    for (int code : {2, 3, 4, 5, 100, 101, 106}) {
        const std::string table = EInOutError::MessageFor(code);
        for (int e = 1; e < 256; ++e) {
            if (!counterparts.count(e)) {
                EXPECT_NE(InOutErrorOf(e).what(), table) << e;
            }
        }
    }
}

TEST(TPosixFileSystem, ResolvedPathFollowsEveryLink) {
    TTempDir dir;
    const auto& fs = TFileSystem::Native();
    dir.MakeFolder("real/sub");
    dir.MakeLink(dir / "real", "link");
    // The expected path comes from the function too, since the temporary folder may itself lie
    // behind a link and its plain text would then differ.
    const std::string real = fs.ResolvedPath(dir / "real/sub");
    EXPECT_EQ(fs.ResolvedPath(dir / "link/sub"), real);
    EXPECT_EQ(fs.ResolvedPath(dir / "link/../link/sub/"), real);
    EXPECT_NE(fs.ResolvedPath(dir / "real"), real);
    // A path that cannot be resolved comes back as it was given, without an exception.
    EXPECT_EQ(fs.ResolvedPath(dir / "missing"), dir / "missing");
}

// The file-system type /proc/self/mounts gives for a mount point, "" for none.
std::string MountType(const std::string& mountPoint) {
    std::ifstream mounts("/proc/self/mounts");
    std::string type;
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string device, point, kind;
        if (fields >> device >> point >> kind && point == mountPoint)
            type = kind; // the last mount there is the one seen
    }
    return type;
}

TEST(TPosixFileSystem, PseudoFileSystemsAreToldApart) {
    TTempDir dir;
    // The row for /dev follows the machine: it is pseudo only when mounted as devtmpfs, and a
    // container may well have a tmpfs there.
    const struct {
        std::string Path;
        bool Pseudo;
    } rows[] = {
        {"/proc", true},       {"/proc/self/fd", true}, {"/sys", true},
        {"/sys/kernel", true}, {"/dev/pts", true},      {"/dev", MountType("/dev") == "devtmpfs"},
        {"/dev/shm", false}, // tmpfs holds files of its own
        {"/", false},          {dir.Path(), false},     {dir / "missing", false},
    };
    for (const auto& row : rows) {
        // Only rows expected to be pseudo may be skipped. The others are always checked, so the
        // missing folder has to give false.
        if (row.Pseudo && !PathExists(row.Path))
            continue; // not mounted here
        EXPECT_EQ(TFileSystem::Native().IsPseudoFolder(row.Path), row.Pseudo) << row.Path;
    }
}
