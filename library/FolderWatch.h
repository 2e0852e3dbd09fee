#pragma once
// The watches over the listed folders. Each folder is seen from one path: itself, or the
// nearest existing parent of a missing one; folders may share a path. The system's watcher
// lets go of a path whose folder is removed or unmounted, so what it really holds is checked
// again after every report and at every poll.

#include "FileSystem.h"

#include <QObject>

#include <map>
#include <set>
#include <string>

class QFileSystemWatcher;
class QTimer;

class TFolderWatch : public QObject {
    Q_OBJECT
public:
    explicit TFolderWatch(QObject* parent = nullptr);

    // Watches the folder from path (none for empty), whose identity is id, setting the watch
    // again where the watcher let go of it or the identity changed. Touches the disk at path
    // (the system's watcher does): only for paths a reading thread found on a local disk.
    void Watch(const std::string& folder, const std::string& path, TFolderId id);
    // Stops watching for the folder; its path is let go once no folder is seen from it.
    void Unwatch(const std::string& folder);
    // True while a watch sees the folder, as the watcher's holdings were last checked.
    bool Sees(const std::string& folder) const;
    // True when the folder is watched from path as identity id.
    bool WatchedAs(const std::string& folder, const std::string& path, TFolderId id) const;
    // Checks again what the watcher holds.
    void Recheck();

signals:
    // The watcher reported changes where these folders are seen from; reports are gathered for
    // Delays::WatchSettle after the first.
    void FoldersChanged(const std::set<std::string>& folders);

private:
    struct TSeenFrom {
        std::string Path;
        TFolderId Id;
    };
    void SettleTimeout();

    QFileSystemWatcher* Watcher_;
    QTimer* Settle_;
    std::map<std::string, TSeenFrom> Folders_;
    std::map<std::string, std::set<std::string>> FoldersAt_; // a watched path's folders
    std::set<std::string> Held_;                             // what the watcher holds
    std::set<std::string> Changed_;                          // paths reported since the settle
};
