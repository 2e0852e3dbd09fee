#pragma once
// The native file system, except that checking or reading one chosen folder or file (or every
// one) waits until the test releases it, as a stalled network share or a dying disk would; it
// also counts the reads of each file and the checks of each folder. Chosen folders may also be
// slow to check, taken for a network share's, or refused entry (as a folder without access: the
// tests may run as root, whom permissions do not stop).

#include "Errors.h"
#include "FileSystem.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

class TStallingFileSystem : public TFileSystem {
public:
    TStallingFileSystem() = default;
    // Stalls path from the start.
    explicit TStallingFileSystem(const std::string& path) { Stall(path); }

    // From now on FolderExists, FileExists and ReadFile of path wait for Release.
    void Stall(const std::string& path) {
        std::lock_guard<std::mutex> lock(Lock_);
        Stalled_ = {path};
        All_ = false;
        Released_ = false;
    }
    // Stalls path too, beside those stalled already.
    void StallAlso(const std::string& path) {
        std::lock_guard<std::mutex> lock(Lock_);
        Stalled_.insert(path);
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

    // How many times FolderExists asked about the path.
    int Checks(const std::string& path) const {
        std::lock_guard<std::mutex> lock(Lock_);
        const auto found = Checks_.find(path);
        return found == Checks_.end() ? 0 : found->second;
    }
    // From now on each FolderExists of path takes that long, as over a slow share.
    void Slow(const std::string& path, std::chrono::milliseconds delay) {
        std::lock_guard<std::mutex> lock(Lock_);
        Slow_[path] = delay;
    }
    // The folder is taken for one on a network file system, which no watch sees.
    void Network(const std::string& path) {
        std::lock_guard<std::mutex> lock(Lock_);
        Network_.insert(path);
    }
    // From now on the folder has another identity, as when a disk is mounted over it.
    void Remount(const std::string& path) {
        std::lock_guard<std::mutex> lock(Lock_);
        ++Mounts_[path];
    }
    // How many times the folder's pictures were listed.
    int Listings(const std::string& path) const {
        std::lock_guard<std::mutex> lock(Lock_);
        const auto found = Listings_.find(path);
        return found == Listings_.end() ? 0 : found->second;
    }
    // Entering the folder fails with "File access denied" (EInOutError 5).
    void Deny(const std::string& path) {
        std::lock_guard<std::mutex> lock(Lock_);
        Denied_.insert(path);
    }

    bool FolderExists(const std::string& path) const override {
        Wait(path);
        std::chrono::milliseconds delay{0};
        {
            std::lock_guard<std::mutex> lock(Lock_);
            ++Checks_[path];
            const auto slow = Slow_.find(path);
            if (slow != Slow_.end())
                delay = slow->second;
        }
        std::this_thread::sleep_for(delay);
        return Native().FolderExists(path);
    }
    bool IsNetworkFolder(const std::string& folder) const override {
        {
            std::lock_guard<std::mutex> lock(Lock_);
            if (Network_.count(folder) > 0)
                return true;
        }
        return Native().IsNetworkFolder(folder);
    }
    bool FileExists(const std::string& path) const override {
        Wait(path);
        return Native().FileExists(path);
    }
    TFolderId EnterFolder(const std::string& path) const override {
        {
            std::lock_guard<std::mutex> lock(Lock_);
            if (Denied_.count(path) > 0)
                throw EInOutError(5);
        }
        TFolderId id = Native().EnterFolder(path);
        std::lock_guard<std::mutex> lock(Lock_);
        const auto mounts = Mounts_.find(path);
        if (mounts != Mounts_.end())
            id.Device += static_cast<std::uint64_t>(mounts->second) << 32;
        return id;
    }
    void EnumeratePictures(const std::string& folder,
                           const std::function<void(const std::string&)>& onName,
                           bool allFormats = false) const override {
        {
            std::lock_guard<std::mutex> lock(Lock_);
            ++Listings_[folder];
        }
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
        if (!All_ && Stalled_.count(path) == 0)
            return;
        ++Reached_;
        ++Waiting_;
        Changed_.wait(lock, [this] { return Released_; });
        --Waiting_;
    }

    mutable std::mutex Lock_;
    mutable std::condition_variable Changed_;
    mutable std::map<std::string, int> Reads_;
    mutable std::map<std::string, int> Checks_;
    std::map<std::string, std::chrono::milliseconds> Slow_;
    std::set<std::string> Network_;
    std::set<std::string> Denied_;
    std::map<std::string, int> Mounts_;
    mutable std::map<std::string, int> Listings_;
    mutable int Waiting_ = 0;
    mutable int Reached_ = 0;
    std::set<std::string> Stalled_;
    bool All_ = false;
    bool Released_ = true;
};
