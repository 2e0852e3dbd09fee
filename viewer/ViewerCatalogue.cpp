// The viewer's catalogue: scans off the window's thread, their results, and watching the
// listed folders for pictures that come and go.
#include "Viewer.h"

#include "Application.h"
#include "CatalogueScanner.h"
#include "PathText.h"
#include "Trace.h"
#include "ViewerOptions.h"
#include "ViewerPictures.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>

namespace {

// How long the watcher's reports must pause before the folders are read again, in ms: a copy
// of many photos is read once, not once a file.
constexpr int WatchSettleDelay = 300;
// How often folders no watch can see (network file systems, past the system's limit of
// watches) are read again, in ms.
constexpr int WatchPollInterval = 60 * 1000;

} // namespace

void TViewer::CreateCatalogue() {
    Scanner_ = new TCatalogueScanner(*Fs_, this);
    connect(Scanner_, &TCatalogueScanner::Scanned, this, &TViewer::CatalogueScanned);
    Watcher_ = new QFileSystemWatcher(this);
    connect(Watcher_, &QFileSystemWatcher::directoryChanged, this, &TViewer::WatcherChange);
    WatchSettle_ = new QTimer(this);
    WatchSettle_->setSingleShot(true);
    WatchSettle_->setInterval(WatchSettleDelay);
    connect(WatchSettle_, &QTimer::timeout, this, [this] {
        if (!ViewerOptions || !ViewerPictures)
            return;
        // What the scan finds beside the catalogue as it stands must be complete to count.
        Scanner_->Rescan(
            ViewerOptions->Directories,
            std::make_shared<const std::vector<std::string>>(ViewerPictures->Pictures));
    });
    WatchFeed_ = new QTimer(this);
    WatchFeed_->setInterval(0);
    connect(WatchFeed_, &QTimer::timeout, this, &TViewer::WatchFeedTimeout);
    WatchPoll_ = new QTimer(this);
    WatchPoll_->setInterval(WatchPollInterval);
    connect(WatchPoll_, &QTimer::timeout, WatchSettle_, qOverload<>(&QTimer::start));
}

bool TViewer::CatalogueBusy() const {
    return Scanner_ && Scanner_->Busy();
}

void TViewer::RescanCatalogue() {
    WatchSettle_->stop();
    Scanner_->Rescan(ViewerOptions->Directories);
}

void TViewer::AddCatalogueFolder(const std::string& folder, bool recurse) {
    WatchSettle_->stop();
    Scanner_->Add(folder, recurse, ViewerOptions->Directories);
}

void TViewer::RemoveCatalogueFolders(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        const int index = ViewerOptions->Directories.IndexOf(folder);
        if (index >= 0)
            ViewerOptions->Directories.Delete(index);
    }
    RescanCatalogue();
}

void TViewer::CatalogueScanned(const TCatalogueScan& scan) {
    if (!ViewerOptions || !ViewerPictures)
        return;
    if (scan.Partial) {
        // Until the catalogue has been read once, the photos found so far are shown; later
        // readings replace a whole catalogue only with a whole one.
        if (CatalogueRead_)
            return;
        ViewerPictures->Pictures = scan.Pictures;
        Trace("catalogue-part", QString::number(ViewerPictures->Pictures.size()));
        emit CatalogueChanged();
        // Photos are known: the start needs no options dialog.
        if (!ViewerPictures->Pictures.empty())
            OptionsWhenKnown_ = false;
        // The next in order stays where it is as the reading goes on; a random draw would be
        // made again from each larger part, each time reading another file.
        if ((!ViewerOptions->RandomImages || AheadAfterKey_) && !PicturePending())
            ReadAheadNext(AheadAfterKey_);
        return;
    }
    bool listed = false;
    for (const std::string& folder : scan.Added)
        listed = ViewerOptions->AddDirectory(folder) >= 0 || listed;
    if (!scan.Latest) {
        // A newer scan read the list without these folders.
        if (listed)
            RescanCatalogue();
        return;
    }
    // History is left as it is: it goes on holding what was shown.
    if (scan.Rebuilt) {
        CatalogueRead_ = true;
        ViewerPictures->Pictures = scan.Pictures;
        ViewerPictures->MissingFolders = scan.Missing;
    }
    if (!scan.Error)
        WatchFolders(scan);
    if (scan.Settling)
        WatchSettle_->start(); // to take the pictures still being written once complete
    Trace("catalogue", QString::number(ViewerPictures->Pictures.size()));
    if (scan.Error) {
        try {
            std::rethrow_exception(scan.Error);
        } catch (const std::exception& e) {
            Application->ShowException(e);
        }
    } else {
        emit CatalogueChanged();
    }
    // The next picture may be another in the catalogue as it now stands; at the start, the
    // first tick's picture is read while the window waits for it. A picture on its way reads
    // the next once it has come.
    if (!PicturePending())
        ReadAheadNext(AheadAfterKey_);
    if (OptionsWhenKnown_) {
        OptionsWhenKnown_ = false;
        if (ViewerPictures->Pictures.empty() && ShowOptionsHook)
            RunHandler([this] { ShowOptionsHook(); });
    }
}

void TViewer::WatchFolders(const TCatalogueScan& scan) {
    QStringList paths;
    for (const std::string& folder : scan.Watch)
        paths.append(PathText(folder));
    WatchUnseen_ = scan.Unwatched;
    if (paths != WatchPaths_) {
        WatchPaths_ = paths;
        const QSet<QString> wanted(paths.begin(), paths.end());
        const QStringList watched = Watcher_->directories();
        QStringList gone;
        for (const QString& path : watched)
            if (!wanted.contains(path))
                gone.append(path);
        if (!gone.isEmpty())
            Watcher_->removePaths(gone);
        const QSet<QString> kept(watched.begin(), watched.end());
        PendingWatch_.clear();
        for (const QString& path : paths)
            if (!kept.contains(path))
                PendingWatch_.append(path);
        WatchFailed_ = 0;
        WatchFeed_->start();
    }
    ShowWatchPoll();
}

void TViewer::WatchFeedTimeout() {
    // A few hundred at a time: each costs a system call or two, and ten thousand folders at
    // once would hold the window up for half a second.
    constexpr int Chunk = 200;
    const QStringList chunk = PendingWatch_.mid(0, Chunk);
    PendingWatch_.erase(PendingWatch_.begin(), PendingWatch_.begin() + chunk.size());
    // The scan found these on local disks a moment ago; past the system's limit of watches
    // the rest are left to the periodic rescan.
    const QStringList failed = chunk.isEmpty() ? QStringList() : Watcher_->addPaths(chunk);
    WatchFailed_ += static_cast<int>(failed.size());
    if (PendingWatch_.isEmpty()) {
        WatchFeed_->stop();
        if (WatchFailed_ > 0)
            Trace("unwatched", QString::number(WatchFailed_));
    }
    ShowWatchPoll();
}

void TViewer::ShowWatchPoll() {
    if (WatchUnseen_ || WatchFailed_ > 0) {
        if (!WatchPoll_->isActive())
            WatchPoll_->start();
    } else {
        WatchPoll_->stop();
    }
}

void TViewer::WatcherChange() {
    WatchSettle_->start();
}
