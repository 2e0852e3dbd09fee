/*
 * Gives tests a temporary folder tree, plain file helpers and a file system with failures on
 * demand. TTempDir creates its folder on construction, builds every path inside it through
 * operator/, and deletes the tree on destruction. TFailingFileSystem passes calls on to the native
 * file system, except where its public fields, which a test sets directly, change the outcome.
 */
#include "TestSupport.h"

#include "Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#ifdef _WIN32
#include "WideText.h"
#include <random>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

// The program's path strings are bytes on POSIX and UTF-8 on Windows; u8path reads both.
std::filesystem::path FsPath(const std::string& path) {
    return std::filesystem::u8path(path);
}

} // namespace

#ifdef _WIN32
TTempDir::TTempDir() {
    const auto base = std::filesystem::temp_directory_path();
    std::mt19937 random(std::random_device{}());
    // create_directory returns false for a name already taken, so another random name is tried,
    // and a folder that existed before is never adopted.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = base / ("glimmora-test-" + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            Path_ = candidate.u8string();
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}
#else
TTempDir::TTempDir() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp overwrites the six X characters in
    // place, hence the writable data() and the path being stored only afterwards.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/glimmora-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    Path_ = pattern;
}
#endif

TTempDir::~TTempDir() {
    // Errors go into this code because a destructor must not throw; a failed cleanup does not fail
    // the test.
    std::error_code ignored;
#ifdef _WIN32
    // Read-only files would stay behind.
    for (auto it = std::filesystem::recursive_directory_iterator(FsPath(Path_), ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
    // Symbolic links are removed themselves, not followed, so targets outside the tree survive.
    std::filesystem::remove_all(FsPath(Path_), ignored);
}

std::string TTempDir::operator/(const std::string& relative) const {
    std::string path = Path_ + PathDelim + relative;
    // Only the part after Path_ is converted: with a backslash as PathDelim, "a/b.jpg" becomes
    // "\a\b.jpg" behind an unchanged root.
    std::replace(path.begin() + static_cast<std::ptrdiff_t>(Path_.size()), path.end(), '/',
                 PathDelim);
    return path;
}

std::string TTempDir::MakeFolder(const std::string& relative) const {
    const std::string path = *this / relative;
    // Folders that already exist are no error, so calls may overlap.
    std::filesystem::create_directories(FsPath(path));
    return path;
}

std::string TTempDir::MakeFile(const std::string& relative, const std::string& content) const {
    const std::string path = *this / relative;
    WriteFile(path, content);
    return path;
}

std::string TTempDir::MakeFile(const std::string& relative,
                               const std::vector<unsigned char>& content) const {
    // Copying by range keeps zero bytes, which a C string would end at.
    return MakeFile(relative, std::string(content.begin(), content.end()));
}

std::string TTempDir::MakeLink(const std::string& target, const std::string& relative) const {
    const std::string path = *this / relative;
    std::error_code error;
    // The target is stored as given and need not exist, so a dangling link can be made.
    std::filesystem::create_symlink(FsPath(target), FsPath(path), error);
    if (error)
        throw std::runtime_error("cannot create the link " + path);
    return path;
}

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened yields an empty string, not an exception.
    std::ifstream in(FsPath(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

bool PathExists(const std::string& path) {
    std::error_code error;
    // symlink_status looks at the link itself, so a dangling link counts as existing; a path whose
    // status cannot be read counts as absent.
    return std::filesystem::exists(std::filesystem::symlink_status(FsPath(path), error));
}

void MarkHidden([[maybe_unused]] const std::string& path) {
#ifdef _WIN32
    const std::wstring wide = Widen(path);
    // The flag is added to the current attributes, so the others, such as read-only, stay set.
    SetFileAttributesW(wide.c_str(), GetFileAttributesW(wide.c_str()) | FILE_ATTRIBUTE_HIDDEN);
#endif
}

bool TFailingFileSystem::FolderExists(const std::string& path) const {
    return Native().FolderExists(path);
}

bool TFailingFileSystem::FileExists(const std::string& path) const {
    return Native().FileExists(path);
}

TFolderId TFailingFileSystem::EnterFolder(const std::string& path) const {
    // The lookup comes before the native call and matches the exact path string, so a listed
    // folder fails whether or not it exists.
    const auto failure = Failures.find(path);
    if (failure != Failures.end())
        throw EInOutError(failure->second);
    const TFolderId id = Native().EnterFolder(path);
    // The folder is entered natively even when {1, 1} then replaces its identity.
    return SharedIdentity ? TFolderId{1, 1} : id;
}

bool TFailingFileSystem::IsPseudoFolder(const std::string& folder) const {
    // Pseudo alone decides; the native file system is not asked.
    return Pseudo.count(folder) > 0;
}

void TFailingFileSystem::EnumeratePictures(const std::string& folder,
                                           const std::function<void(const std::string&)>& onName,
                                           bool allFormats) const {
    Native().EnumeratePictures(folder, onName, allFormats);
}

void TFailingFileSystem::EnumerateSubfolders(
    const std::string& folder, const std::function<void(const std::string&)>& onName) const {
    Native().EnumerateSubfolders(folder, onName);
}
