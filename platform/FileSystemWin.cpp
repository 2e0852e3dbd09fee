// The file system on Windows, through the wide API: paths are the program's UTF-8 strings,
// "hidden" and "system" are the file attributes of those names, and a folder that cannot be
// entered fails with the system's own error code.

#include "Errors.h"
#include "FileSystem.h"
#include "PictureNames.h"
#include "WideText.h"

#ifndef NOMINMAX // the C++ library may have defined it already
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <memory>

namespace {

struct TFindCloser {
    void operator()(HANDLE find) const noexcept { FindClose(find); }
};
// Ends the enumeration however the scope is left, also when a callback throws.
using TFindHandle = std::unique_ptr<void, TFindCloser>;

struct THandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using TFileHandle = std::unique_ptr<void, THandleCloser>;

// The volume-label attribute of old FAT directory entries; the SDK no longer names it.
constexpr DWORD VolumeLabelAttribute = 0x8;

// Calls onEntry for each entry of the folder matching the pattern, in the file system's order.
// A folder that cannot be listed yields nothing.
template <class OnEntry>
void Enumerate(const std::string& folder, const wchar_t* pattern, OnEntry onEntry) {
    const std::wstring search = Widen(folder) + L'\\' + pattern;
    WIN32_FIND_DATAW entry{};
    // The basic level leaves out the short names, which nothing here reads.
    HANDLE found = FindFirstFileExW(search.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                    nullptr, 0);
    if (found == INVALID_HANDLE_VALUE)
        return;
    const TFindHandle find(found);
    do {
        onEntry(entry);
    } while (FindNextFileW(find.get(), &entry));
}

[[noreturn]] void CannotOpen(const std::string& path, const std::string& reason) {
    throw EFOpenError("Cannot open file \"" + path + "\". " + reason);
}

// The system's own text for an error code, without its trailing line break.
std::string SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
        message.pop_back();
    return message.empty() ? "System error " + std::to_string(code) : Narrow(message);
}

class TWindowsFileSystem final : public TFileSystem {
public:
    bool FolderExists(const std::string& path) const override {
        if (path.empty())
            return false;
        const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    bool FileExists(const std::string& path) const override {
        if (path.empty())
            return false;
        const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::vector<unsigned char> ReadFile(const std::string& path) const override {
        HANDLE opened = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened == INVALID_HANDLE_VALUE)
            CannotOpen(path, SystemMessage(GetLastError()));
        const TFileHandle file(opened);
        // Pipes and devices are refused instead of blocking or reading without end.
        if (GetFileType(opened) != FILE_TYPE_DISK)
            CannotOpen(path, "Not a regular file");
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(opened, &size))
            CannotOpen(path, SystemMessage(GetLastError()));
        if (size.QuadPart > MaxFileBytes)
            CannotOpen(path, SystemMessage(ERROR_FILE_TOO_LARGE));
        std::vector<unsigned char> bytes(static_cast<std::size_t>(size.QuadPart));
        std::size_t filled = 0;
        while (filled < bytes.size()) {
            DWORD read = 0;
            const DWORD chunk =
                static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 1u << 24));
            if (!::ReadFile(opened, bytes.data() + filled, chunk, &read, nullptr))
                CannotOpen(path, SystemMessage(GetLastError()));
            if (read == 0)
                break;
            filled += read;
        }
        bytes.resize(filled);
        return bytes;
    }

    TFileStamp FileStamp(const std::string& path) const override {
        // Between 1601-01-01 and 1970-01-01, in the 100 ns units of a FILETIME.
        constexpr std::int64_t UnixEpoch = 116444736000000000;
        WIN32_FILE_ATTRIBUTE_DATA data{};
        TFileStamp stamp;
        if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data))
            return stamp;
        stamp.Exists = true;
        stamp.Size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
        const std::int64_t written =
            static_cast<std::int64_t>((std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                      data.ftLastWriteTime.dwLowDateTime);
        stamp.Time = (written - UnixEpoch) * 100;
        return stamp;
    }

    TFolderId EnterFolder(const std::string& path) const override {
        // Opening the folder for traversal asks what entering it as the current directory
        // would, and gives the same error codes; a folder that cannot be listed is entered, and
        // its enumerations yield nothing. Its attributes give its identity.
        HANDLE opened = CreateFileW(Widen(path).c_str(), FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (opened == INVALID_HANDLE_VALUE)
            throw EInOutError(static_cast<int>(GetLastError()));
        const TFileHandle folder(opened);
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(folder.get(), &info))
            throw EInOutError(static_cast<int>(GetLastError()));
        if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            throw EInOutError(ERROR_DIRECTORY);
        return TFolderId{info.dwVolumeSerialNumber,
                         (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                             info.nFileIndexLow};
    }

    std::string ResolvedPath(const std::string& folder) const override {
        // No access asked: the path is resolved also for a folder that cannot be listed.
        HANDLE opened = CreateFileW(Widen(folder).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (opened == INVALID_HANDLE_VALUE)
            return folder;
        const TFileHandle handle(opened);
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = GetFinalPathNameByHandleW(
                opened, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
            if (length == 0)
                return folder;
            if (length < path.size()) {
                path.resize(length);
                return Narrow(path);
            }
            path.resize(length);
        }
    }

    bool IsPseudoFolder(const std::string&) const override { return false; }
    // Remote drives report their changes to the watcher like local ones.
    bool IsNetworkFolder(const std::string&) const override { return false; }

    void EnumeratePictures(const std::string& folder,
                           const std::function<void(const std::string&)>& onName,
                           bool allFormats) const override {
        // Every attribute is accepted: hidden, system and read-only pictures are shown too.
        // Every name is read: "*.jpg" would also match a name whose generated short name ends
        // in .JPG (foo.jpgx is FOO~1.JPG) and miss the other extensions.
        Enumerate(folder, L"*", [&](const WIN32_FIND_DATAW& entry) {
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                return;
            const std::string name = Narrow(entry.cFileName);
            if (IsPictureName(name, allFormats))
                onName(name);
        });
    }

    void EnumerateSubfolders(const std::string& folder,
                             const std::function<void(const std::string&)>& onName) const override {
        constexpr DWORD passedOver =
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | VolumeLabelAttribute;
        Enumerate(folder, L"*.*", [&](const WIN32_FIND_DATAW& entry) {
            const std::wstring name = entry.cFileName;
            if ((entry.dwFileAttributes & passedOver) == 0 &&
                (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." &&
                name != L"..")
                onName(Narrow(name));
        });
    }
};

} // namespace

const TFileSystem& TFileSystem::Native() {
    static const TWindowsFileSystem fileSystem;
    return fileSystem;
}
