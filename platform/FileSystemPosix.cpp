// The file system on POSIX systems: names are byte strings exactly as readdir gives them,
// "hidden" is a name beginning with ".", and there is no "system" attribute.

#include "Errors.h"
#include "FileSystem.h"
#include "PictureNames.h"
#include "PosixErrors.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#endif

namespace {

#ifdef O_PATH
constexpr int EnterFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int EnterFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

struct TDirCloser {
    void operator()(DIR* dir) const noexcept { closedir(dir); }
};
using TDirHandle = std::unique_ptr<DIR, TDirCloser>;

// Whether the entry is a folder, links followed; d_type spares a stat for most entries.
bool IsFolder(DIR* dir, const dirent& entry) {
    switch (entry.d_type) {
    case DT_DIR:
        return true;
    case DT_UNKNOWN:
    case DT_LNK: {
        struct stat st {};
        return fstatat(dirfd(dir), entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    default:
        return false;
    }
}

#ifdef __linux__
// The f_type of the file systems that only present the system's state, as statfs gives it.
constexpr unsigned long PseudoFileSystems[] = {
    0x9fa0,     // proc
    0x62656572, // sysfs
    0x1cd1,     // devpts
    0x27e0eb,   // cgroup
    0x63677270, // cgroup2
    0x64626720, // debugfs
    0x74726163, // tracefs
    0x73636673, // securityfs
    0x6165676c, // pstore
    0xcafe4a11, // bpf
    0x62656570, // configfs
    0x65735543, // fusectl
    0x19800202, // mqueue
    0x42494e4d, // binfmt_misc
    0xde5e81e4, // efivarfs
    0xf97cff8c, // selinuxfs
    0x43415d53, // smackfs
    0x6e736673, // nsfs
    0x67596969, // rpc_pipefs
};
constexpr unsigned long TmpfsType = 0x01021994;

// The devices of the devtmpfs mounts, which statfs reports as tmpfs: read from
// /proc/self/mountinfo once, as /dev is mounted before the program starts.
const std::set<dev_t>& DevtmpfsDevices() {
    static const std::set<dev_t> devices = [] {
        std::set<dev_t> found;
        std::FILE* mounts = std::fopen("/proc/self/mountinfo", "re");
        if (!mounts)
            return found;
        char line[4096];
        while (std::fgets(line, sizeof line, mounts)) {
            unsigned major = 0, minor = 0;
            const char* separator = std::strstr(line, " - ");
            if (separator && std::sscanf(line, "%*u %*u %u:%u", &major, &minor) == 2 &&
                std::strncmp(separator + 3, "devtmpfs ", 9) == 0)
                found.insert(makedev(major, minor));
        }
        std::fclose(mounts);
        return found;
    }();
    return devices;
}
#endif

[[noreturn]] void CannotOpen(const std::string& path, const char* reason) {
    throw EFOpenError("Cannot open file \"" + path + "\". " + reason);
}

class TFd {
public:
    explicit TFd(int fd) : Fd(fd) {}
    ~TFd() {
        if (Fd >= 0)
            ::close(Fd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    const int Fd;
};

class TPosixFileSystem final : public TFileSystem {
public:
    bool FolderExists(const std::string& path) const override {
        struct stat st {};
        return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    bool FileExists(const std::string& path) const override {
        struct stat st {};
        return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    }

    // Only regular files are read: a folder, a pipe or a device named like a picture is
    // refused instead of blocking or reading without end.
    std::vector<unsigned char> ReadFile(const std::string& path) const override {
        const TFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (file.Fd < 0)
            CannotOpen(path, std::strerror(errno));
        struct stat info {};
        if (::fstat(file.Fd, &info) != 0)
            CannotOpen(path, std::strerror(errno));
        if (S_ISDIR(info.st_mode))
            CannotOpen(path, std::strerror(EISDIR));
        if (!S_ISREG(info.st_mode))
            CannotOpen(path, "Not a regular file");
        if (info.st_size > MaxFileBytes)
            CannotOpen(path, std::strerror(EFBIG));

        std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
        std::size_t filled = 0;
        for (;;) {
            // Past the size fstat gave, read through a small buffer: the file may have grown,
            // and a picture's bytes should not be copied to find that it has not.
            unsigned char more[4096];
            const bool inPlace = filled < bytes.size();
            const ssize_t n = inPlace
                                  ? ::read(file.Fd, bytes.data() + filled, bytes.size() - filled)
                                  : ::read(file.Fd, more, sizeof more);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                CannotOpen(path, std::strerror(errno));
            if (n == 0)
                break;
            if (!inPlace) {
                if (bytes.size() + std::size_t(n) > std::size_t(MaxFileBytes))
                    CannotOpen(path, std::strerror(EFBIG));
                bytes.insert(bytes.end(), more, more + n);
            }
            filled += std::size_t(n);
        }
        bytes.resize(filled);
        return bytes;
    }

    TFileStamp FileStamp(const std::string& path) const override {
        struct stat st {};
        TFileStamp stamp;
        if (stat(path.c_str(), &st) != 0)
            return stamp;
        stamp.Exists = true;
        stamp.Size = static_cast<std::uint64_t>(st.st_size);
#ifdef __APPLE__
        const timespec& changed = st.st_mtimespec;
#else
        const timespec& changed = st.st_mtim;
#endif
        stamp.Time = std::int64_t{changed.tv_sec} * 1000000000 + changed.tv_nsec;
        return stamp;
    }

    TFolderId EnterFolder(const std::string& path) const override {
        // Entering needs search permission only: a folder that cannot be listed is entered,
        // and its enumerations yield nothing. A descriptor that asks for no access, not a
        // listing: opening one costs more and lists nothing here.
        const int fd = open(path.c_str(), EnterFlags);
        if (fd < 0)
            throw InOutErrorOf(errno);
        struct stat st {};
        const bool ok = fstat(fd, &st) == 0 && access(path.c_str(), X_OK) == 0;
        const int error = errno;
        close(fd);
        if (!ok)
            throw InOutErrorOf(error);
        return TFolderId{static_cast<std::uint64_t>(st.st_dev),
                         static_cast<std::uint64_t>(st.st_ino)};
    }

    std::string ResolvedPath(const std::string& folder) const override {
        char* resolved = realpath(folder.c_str(), nullptr);
        if (!resolved)
            return folder;
        std::string path(resolved);
        std::free(resolved);
        return path;
    }

    bool IsPseudoFolder([[maybe_unused]] const std::string& folder) const override {
#ifdef __linux__
        struct statfs info {};
        if (statfs(folder.c_str(), &info) != 0)
            return false;
        const auto type = static_cast<unsigned long>(info.f_type);
        for (const unsigned long pseudo : PseudoFileSystems)
            if (type == pseudo)
                return true;
        struct stat st {};
        return type == TmpfsType && stat(folder.c_str(), &st) == 0 &&
               DevtmpfsDevices().count(st.st_dev) > 0;
#else
        return false;
#endif
    }

    bool IsNetworkFolder([[maybe_unused]] const std::string& folder) const override {
#ifdef __linux__
        // NFS, SMB, CIFS, SMB2 and FUSE (sshfs, rclone, ...).
        static const unsigned long NetworkFileSystems[] = {0x6969, 0x517B, 0xFF534D42, 0xFE534D42,
                                                           0x65735546};
        struct statfs info {};
        if (statfs(folder.c_str(), &info) != 0)
            return false;
        for (const unsigned long type : NetworkFileSystems)
            if (static_cast<unsigned long>(info.f_type) == type)
                return true;
#endif
        return false;
    }

    void EnumeratePictures(const std::string& folder,
                           const std::function<void(const std::string&)>& onName,
                           bool allFormats) const override {
        TDirHandle dir(opendir(folder.c_str()));
        if (!dir)
            return;
        while (const dirent* entry = readdir(dir.get())) {
            if (IsPictureName(entry->d_name, allFormats) && !IsFolder(dir.get(), *entry))
                onName(entry->d_name);
        }
    }

    void EnumerateSubfolders(const std::string& folder,
                             const std::function<void(const std::string&)>& onName) const override {
        TDirHandle dir(opendir(folder.c_str()));
        if (!dir)
            return;
        while (const dirent* entry = readdir(dir.get())) {
            // A leading "." marks a hidden entry, and also "." and "..".
            if (entry->d_name[0] != '.' && IsFolder(dir.get(), *entry))
                onName(entry->d_name);
        }
    }

    void EnumerateFolder(const std::string& folder,
                         const std::function<void(const std::string&)>& onPicture,
                         const std::function<void(const std::string&)>& onSubfolder,
                         bool allFormats) const override {
        TDirHandle dir(opendir(folder.c_str()));
        if (!dir)
            return;
        while (const dirent* entry = readdir(dir.get())) {
            const bool picture = IsPictureName(entry->d_name, allFormats);
            if (!picture && entry->d_name[0] == '.')
                continue;
            const bool isFolder = IsFolder(dir.get(), *entry);
            if (picture && !isFolder)
                onPicture(entry->d_name);
            else if (isFolder && entry->d_name[0] != '.')
                onSubfolder(entry->d_name);
        }
    }
};

} // namespace

const TFileSystem& TFileSystem::Native() {
    static const TPosixFileSystem fileSystem;
    return fileSystem;
}
