#pragma once
// The native file system, except that reading one folder blocks until the test releases it:
// the stand-in for a stalled network share or a dying disk.

#include "FileSystem.h"

#include <condition_variable>
#include <mutex>
#include <string>

class TBlockingFileSystem : public TFileSystem {
public:
    explicit TBlockingFileSystem(std::string blocked) : Blocked_(std::move(blocked)) {}

    // Lets every read blocked so far, and every later one, go on.
    void Release() {
        const std::lock_guard<std::mutex> lock(Lock_);
        Released_ = true;
        Changed_.notify_all();
    }
    // How many reads of the folder have begun (blocked or let through).
    int Reads() const {
        const std::lock_guard<std::mutex> lock(Lock_);
        return Reads_;
    }

    bool FolderExists(const std::string& path) const override {
        Wait(path);
        return Native().FolderExists(path);
    }
    bool FileExists(const std::string& path) const override { return Native().FileExists(path); }
    TFolderId EnterFolder(const std::string& path) const override {
        return Native().EnterFolder(path);
    }
    void EnumeratePictures(const std::string& folder,
                           const std::function<void(const std::string&)>& onName) const override {
        Native().EnumeratePictures(folder, onName);
    }
    void EnumerateSubfolders(const std::string& folder,
                             const std::function<void(const std::string&)>& onName) const override {
        Native().EnumerateSubfolders(folder, onName);
    }

private:
    void Wait(const std::string& path) const {
        if (path != Blocked_)
            return;
        std::unique_lock<std::mutex> lock(Lock_);
        ++Reads_;
        Changed_.notify_all();
        Changed_.wait(lock, [this] { return Released_; });
    }

    const std::string Blocked_;
    mutable std::mutex Lock_;
    mutable std::condition_variable Changed_;
    mutable int Reads_ = 0;
    bool Released_ = false;
};
