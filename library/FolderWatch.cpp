/*
 * Turns the watcher's path reports into sets of listed folders. A report notes its path and starts
 * a one-shot timer; when that fires, the paths are mapped back to the folders seen from them and
 * one signal goes out. Folders_ and FoldersAt_ are inverse maps that Watch and Unwatch keep in
 * step, while Held_ mirrors the watcher. A path the watcher dropped is added again only by a later
 * Watch.
 */
#include "FolderWatch.h"

#include "Delays.h"
#include "PathText.h"

#include <QFileSystemWatcher>
#include <QTimer>

TFolderWatch::TFolderWatch(QObject* parent)
    : QObject(parent), Watcher_(new QFileSystemWatcher(this)), Settle_(new QTimer(this)) {
    Settle_->setSingleShot(true);
    Settle_->setInterval(Delays::WatchSettle);
    connect(Settle_, &QTimer::timeout, this, &TFolderWatch::SettleTimeout);
    connect(Watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& path) {
        Changed_.insert(PathBytes(path));
        // Not restarted by later reports: files that change without pause are still read.
        if (!Settle_->isActive())
            Settle_->start();
    });
}

void TFolderWatch::Watch(const std::string& folder, const std::string& path, TFolderId id) {
    const auto found = Folders_.find(folder);
    if (found == Folders_.end() || found->second.Path != path) {
        // The old path gives up this folder, and its watch where no other folder shares it, before
        // the new path is recorded.
        Unwatch(folder);
        Folders_[folder] = TSeenFrom{path, id};
        if (!path.empty())
            FoldersAt_[path].insert(folder);
    } else if (!(found->second.Id == id) && Held_.erase(path)) {
        // A disk mounted over the folder, or taken off: the old watch sees the other one.
        Watcher_->removePath(PathText(path));
    }
    Folders_[folder].Id = id;
    // Tried on each call, so a path the watcher refused last time, or that Recheck found gone,
    // gets another chance.
    if (!path.empty() && Held_.count(path) == 0 && Watcher_->addPath(PathText(path)))
        Held_.insert(path);
}

void TFolderWatch::Unwatch(const std::string& folder) {
    const auto found = Folders_.find(folder);
    if (found == Folders_.end())
        return;
    // A folder with an empty path has no entry here, so only its Folders_ entry goes.
    const auto at = FoldersAt_.find(found->second.Path);
    if (at != FoldersAt_.end()) {
        at->second.erase(folder);
        if (at->second.empty()) {
            if (Held_.erase(at->first))
                Watcher_->removePath(PathText(at->first));
            FoldersAt_.erase(at);
        }
    }
    Folders_.erase(found);
}

bool TFolderWatch::Sees(const std::string& folder) const {
    const auto found = Folders_.find(folder);
    return found != Folders_.end() && Held_.count(found->second.Path) > 0;
}

bool TFolderWatch::WatchedAs(const std::string& folder, const std::string& path,
                             TFolderId id) const {
    const auto found = Folders_.find(folder);
    return found != Folders_.end() && found->second.Path == path && found->second.Id == id;
}

void TFolderWatch::Recheck() {
    std::set<std::string> held;
    for (const QString& path : Watcher_->directories())
        held.insert(PathBytes(path));
    Held_ = std::move(held);
}

void TFolderWatch::SettleTimeout() {
    // What the watcher let go of is set again by the reading of its folders.
    Recheck();
    std::set<std::string> folders;
    for (const std::string& path : Changed_) {
        const auto at = FoldersAt_.find(path);
        if (at != FoldersAt_.end())
            folders.insert(at->second.begin(), at->second.end());
    }
    // Emptied before the signal, so a path reported while a slot runs is kept for the next round.
    Changed_.clear();
    if (!folders.empty())
        emit FoldersChanged(folders);
}
