#pragma once
// The native file system, except that checking or reading one chosen file waits until the test
// releases it, as a stalled network share would; it also counts the reads of each file.

#include "FileSystem.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

class TStallingFileSystem : public TFileSystem {
public:
    // From now on FileExists and ReadFile of path wait for Release.
    void Stall(const std::string& path) {
        std::lock_guard<std::mutex> lock(Lock_);
        Stalled_ = path;
        Released_ = false;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(Lock_);
        Released_ = true;
        Changed_.notify_all();
    }
    // True once a thread waits at the stalled file.
    bool Waiting() const {
        std::lock_guard<std::mutex> lock(Lock_);
        return Waiting_ > 0;
    }
    int Reads(const std::string& path) const {
        std::lock_guard<std::mutex> lock(Lock_);
        const auto found = Reads_.find(path);
        return found == Reads_.end() ? 0 : found->second;
    }

    bool FolderExists(const std::string& path) const override {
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
                           const std::function<void(const std::string&)>& onName) const override {
        Native().EnumeratePictures(folder, onName);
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
        if (path != Stalled_)
            return;
        ++Waiting_;
        Changed_.wait(lock, [this] { return Released_; });
        --Waiting_;
    }

    mutable std::mutex Lock_;
    mutable std::condition_variable Changed_;
    mutable std::map<std::string, int> Reads_;
    mutable int Waiting_ = 0;
    std::string Stalled_;
    bool Released_ = true;
};
