#pragma once
// Helpers of the tests: a temporary folder tree removed at the end of the test, file
// reading and writing, and a file system that fails where a test tells it to.

#include "FileSystem.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// A fresh folder below the system's temporary folder, removed with all it holds.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& Path() const { return Path_; }
    // The path of a relative name ("/"-separated) inside the folder, with the platform's
    // separators.
    std::string operator/(const std::string& relative) const;
    // Creates the folder (and its parents) and returns its path.
    std::string MakeFolder(const std::string& relative) const;
    // Creates a file with the given content (its folder must exist) and returns its path.
    std::string MakeFile(const std::string& relative, const std::string& content = "") const;
    std::string MakeFile(const std::string& relative,
                         const std::vector<unsigned char>& content) const;
    // Creates a symbolic link to target and returns the link's path.
    std::string MakeLink(const std::string& target, const std::string& relative) const;

private:
    std::string Path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
bool PathExists(const std::string& path);
// Makes the file or folder hidden where a leading "." in its name does not already (Windows).
void MarkHidden(const std::string& path);

// The native file system, except that entering a folder listed in Failures throws the
// input/output error with the code given; the test's stand-in for a folder without access,
// since the tests run as root, whom permissions do not stop. With SharedIdentity every folder
// has one identity, as on some network file systems; folders in Pseudo are reported as of a
// pseudo file system such as /proc.
class TFailingFileSystem : public TFileSystem {
public:
    std::map<std::string, int> Failures;
    bool SharedIdentity = false;
    std::set<std::string> Pseudo;

    bool FolderExists(const std::string& path) const override;
    bool FileExists(const std::string& path) const override;
    TFolderId EnterFolder(const std::string& path) const override;
    void EnumeratePictures(const std::string& folder,
                           const std::function<void(const std::string&)>& onName,
                           bool allFormats = false) const override;
    void EnumerateSubfolders(const std::string& folder,
                             const std::function<void(const std::string&)>& onName) const override;
    bool IsPseudoFolder(const std::string& folder) const override;
};
