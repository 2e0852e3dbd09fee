#pragma once
// The file-system operations the picture catalogue relies on. One implementation per platform,
// chosen by the build; tests may wrap the native one to inject failures.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
inline constexpr char PathDelim = '\\';
#else
inline constexpr char PathDelim = '/';
#endif

// Identifies a folder on its volume, so a walk can tell it has been somewhere before. Some
// network file systems give every folder the same identity: equal identities only say that
// two folders may be one.
struct TFolderId {
    std::uint64_t Device = 0;
    std::uint64_t Index = 0;
    bool operator==(const TFolderId& o) const { return Device == o.Device && Index == o.Index; }
    bool operator<(const TFolderId& o) const {
        return Device != o.Device ? Device < o.Device : Index < o.Index;
    }
};

// A file's size and time of last change: equal stamps of one file taken apart in time say no
// one wrote to it meanwhile.
struct TFileStamp {
    bool Exists = false;
    std::uint64_t Size = 0;
    std::int64_t Time = 0; // nanoseconds since 1970-01-01 UTC
    bool operator==(const TFileStamp& o) const {
        return Exists == o.Exists && Size == o.Size && Time == o.Time;
    }
    bool operator!=(const TFileStamp& o) const { return !(*this == o); }
};

class TFileSystem {
public:
    virtual ~TFileSystem() = default;

    // True when the path exists and is a folder (links followed). False for a file, a missing
    // path or the empty string.
    virtual bool FolderExists(const std::string& path) const = 0;
    // True when the path exists and is not a folder (links followed).
    virtual bool FileExists(const std::string& path) const = 0;
    // Checks that the folder can be entered (it need not be listable) and returns its identity.
    // Throws EInOutError with the nearest code (2 missing, 3 not a folder, 4 too many open
    // files, 5 no permission, else the system's own code with the system's own text).
    virtual TFolderId EnterFolder(const std::string& path) const = 0;
    // Calls onName, in the file system's order, for each entry of the folder that is not a
    // folder and whose name IsPictureName (.jpg, .jpeg, .jpe, .jfif in any letter case; with
    // allFormats also .png, .webp, .heic, .heif, .avif). Hidden files are included.
    // A folder that cannot be listed yields nothing.
    virtual void EnumeratePictures(const std::string& folder,
                                   const std::function<void(const std::string&)>& onName,
                                   bool allFormats = false) const = 0;
    // Calls onName for each subfolder (links followed) that is neither hidden nor a system
    // folder, "." and ".." left out. A folder that cannot be listed yields nothing.
    virtual void
    EnumerateSubfolders(const std::string& folder,
                        const std::function<void(const std::string&)>& onName) const = 0;
    // Both at once: onPicture as EnumeratePictures and onSubfolder as EnumerateSubfolders
    // would call them, reading the folder once where the platform can.
    virtual void EnumerateFolder(const std::string& folder,
                                 const std::function<void(const std::string&)>& onPicture,
                                 const std::function<void(const std::string&)>& onSubfolder,
                                 bool allFormats = false) const {
        EnumerateSubfolders(folder, onSubfolder);
        EnumeratePictures(folder, onPicture, allFormats);
    }

    // The folder's path with every link resolved, which no two folders share even where the
    // file system gives every folder one identity; the path as given when it cannot be
    // resolved. Wrappers ask the native file system.
    virtual std::string ResolvedPath(const std::string& folder) const {
        return Native().ResolvedPath(folder);
    }
    // True for a folder of a file system that only presents the system's state (proc, sysfs,
    // devtmpfs, devpts, cgroup, debugfs, ...), where a walk has no pictures to find and
    // entries that come and go. Never on Windows. Wrappers ask the native file system.
    virtual bool IsPseudoFolder(const std::string& folder) const {
        return Native().IsPseudoFolder(folder);
    }

    // True for a folder of a network file system (NFS, SMB/CIFS, FUSE mounts such as sshfs),
    // where changes made by other machines raise no notification. Wrappers ask the native
    // file system.
    virtual bool IsNetworkFolder(const std::string& folder) const {
        return Native().IsNetworkFolder(folder);
    }

    // The whole content of a regular file (links followed), opened so that others may read it
    // but not write it. Throws EFOpenError, "Cannot open file "<path>". <reason>", for a file
    // that is missing or unreadable, a folder, a pipe or device, or one over MaxFileBytes.
    // Wrappers read through the native file system.
    virtual std::vector<unsigned char> ReadFile(const std::string& path) const {
        return Native().ReadFile(path);
    }
    // The file's stamp (links followed); Exists false when it cannot be read. Wrappers ask the
    // native file system.
    virtual TFileStamp FileStamp(const std::string& path) const { return Native().FileStamp(path); }

    // No picture within the decoder's limits needs a bigger file.
    static constexpr long long MaxFileBytes = 1LL << 30;

    // The file system of this platform.
    static const TFileSystem& Native();
};

// Paths with the platform's separators ('/' is taken as one on Windows too), as text: nothing
// is looked up on disk.
namespace Path {
// The folder's path, one separator, then the name (no second separator where the folder's path
// ends in one: "/", "C:\\").
std::string Join(const std::string& folder, const std::string& name);
// The path without its last part; the root keeps its separator ("/a" gives "/"); "" at the top.
std::string Parent(const std::string& path);
// The last part of the path, trailing separators left out.
std::string Name(const std::string& path);
// The name's extension with its dot (".jpg"); "" for none.
std::string Extension(const std::string& path);
} // namespace Path
