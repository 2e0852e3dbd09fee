#pragma once
// The native file system, except that checking or reading one chosen folder or file (or every
// one) waits until the test releases it, as a stalled network share or a dying disk would; it also
// counts the reads of each file.

#include "FileSystem.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

class TStallingFileSystem : public TFileSystem {
public:
    TStallingFileSystem() = default;
    // Stalls path from the start.
    explicit TStallingFileSystem(const std::string& path) { Stall(path); }

    // From now on FolderExists, FileExists and ReadFile of path wait for Release.
    void Stall(const std::string& path) {
        std::lock_guard<std::mutex> lock(Lock_);
        Stalled_ = path;
        All_ = false;
        Released_ = false;
    }
    // From now on every FolderExists, FileExists and ReadFile waits for Release.
    void StallEverything() {
        std::lock_guard<std::mutex> lock(Lock_);
        All_ = true;
        Released_ = false;
    }
    // Lets every call waiting so far, and every later one, go on.
    void Release() {
        std::lock_guard<std::mutex> lock(Lock_);
        Released_ = true;
        Changed_.notify_all();
    }
    // True while a thread waits at the stalled path.
    bool Waiting() const {
        std::lock_guard<std::mutex> lock(Lock_);
        return Waiting_ > 0;
    }
    // How many calls have reached the stalled path, waiting or let through.
    int Reached() const {
        std::lock_guard<std::mutex> lock(Lock_);
        return Reached_;
    }
    // How many times the file was read.
    int Reads(const std::string& path) const {
        std::lock_guard<std::mutex> lock(Lock_);
        const auto found = Reads_.find(path);
        return found == Reads_.end() ? 0 : found->second;
    }

    bool FolderExists(const std::string& path) const override {
        Wait(path);
        return Native().FolderExists(path);
    }
    bool FileExists(const std::string& path) const override {
        Wait(path);
        return Native().FileExists(path);
    }
    TFolderId EnterFolder(const std::string& path) const override {
        return Native().EnterFolder(path);
    }
    void EnumeratePictures(const std::string& folder,
                           const std::function<void(const std::string&)>& onName,
                           bool allFormats = false) const override {
        Native().EnumeratePictures(folder, onName, allFormats);
    }
    void EnumerateSubfolders(const std::string& folder,
                             const std::function<void(const std::string&)>& onName) const override {
        Native().EnumerateSubfolders(folder, onName);
    }
    std::vector<unsigned char> ReadFile(const std::string& path) const override {
        Wait(path);
        {
            std::lock_guard<std::mutex> lock(Lock_);
            ++Reads_[path];
        }
        return Native().ReadFile(path);
    }

private:
    void Wait(const std::string& path) const {
        std::unique_lock<std::mutex> lock(Lock_);
        if (!All_ && path != Stalled_)
            return;
        ++Reached_;
        ++Waiting_;
        Changed_.wait(lock, [this] { return Released_; });
        --Waiting_;
    }

    mutable std::mutex Lock_;
    mutable std::condition_variable Changed_;
    mutable std::map<std::string, int> Reads_;
    mutable int Waiting_ = 0;
    mutable int Reached_ = 0;
    std::string Stalled_;
    bool All_ = false;
    bool Released_ = true;
};
