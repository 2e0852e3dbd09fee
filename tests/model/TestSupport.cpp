/*
 * Gives tests a throwaway folder, plain file helpers and a file system that fails where told to. A
 * TTempDir makes a unique folder, its Make methods build entries beneath it and return their full
 * paths, and its destructor removes the whole tree. TFailingFileSystem passes calls on to the
 * native one, except that entering a folder listed in Failures throws.
 */
#include "TestSupport.h"

#include "Errors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

TTempDir::TTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/glimmora-test-XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern holds the real folder name afterwards. An
    // empty TMPDIR counts as unset.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    Path_ = pattern;
}

TTempDir::~TTempDir() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(Path_, ignored);
}

std::string TTempDir::MakeFolder(const std::string& relative) const {
    const std::string path = *this / relative;
    std::filesystem::create_directories(path);
    return path;
}

std::string TTempDir::MakeFile(const std::string& relative, const std::string& content) const {
    const std::string path = *this / relative;
    // Parent folders are not created here, so call MakeFolder first for a nested path.
    WriteFile(path, content);
    return path;
}

std::string TTempDir::MakeLink(const std::string& target, const std::string& relative) const {
    const std::string path = *this / relative;
    // The target is stored as given and need not exist, which allows dangling links.
    if (symlink(target.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot create the link " + path);
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

bool PathExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as present.
    return lstat(path.c_str(), &st) == 0;
}

bool TFailingFileSystem::FolderExists(const std::string& path) const {
    return Native().FolderExists(path);
}

TFolderId TFailingFileSystem::EnterFolder(const std::string& path) const {
    // The path must match its key in Failures exactly; another spelling of the same folder goes
    // through.
    const auto failure = Failures.find(path);
    if (failure != Failures.end())
        throw EInOutError(failure->second);
    return Native().EnterFolder(path);
}

void TFailingFileSystem::EnumeratePictures(
    const std::string& folder, const std::function<void(const std::string&)>& onName) const {
    Native().EnumeratePictures(folder, onName);
}

void TFailingFileSystem::EnumerateSubfolders(
    const std::string& folder, const std::function<void(const std::string&)>& onName) const {
    Native().EnumerateSubfolders(folder, onName);
}
