#pragma once
// Reads the picture catalogue off the window's thread. Each scan runs on a thread of its own,
// so a folder that hangs (a stalled network share, a dying disk) holds up only that thread;
// its result arrives as a queued call on the scanner's thread. A newer scan supersedes the
// ones still running: a superseded rescan's result is dropped, a superseded add still hands
// over the folders it listed.

#include "FolderList.h"

#include <QObject>

#include <cstdint>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TFileSystem;

// What one scan found.
struct TCatalogueScan {
    std::uint64_t Generation = 0;
    bool Latest = true; // no newer scan was started before this one arrived
    // What a rescan without known pictures found so far, in Pictures alone; its end follows.
    bool Partial = false;
    bool Adding = false;     // the scan added a folder: Folders holds the list with its additions
    TFolderList Folders;     // the folder list the scan read
    bool AllFormats = false; // the scan took the other picture formats too
    std::vector<std::string> Added; // the folders an add listed that the list did not hold
    bool Rebuilt = false; // Pictures and Missing are the catalogue of Folders (up to Error)
    std::vector<std::string> Pictures;
    std::set<std::string> Missing;
    std::exception_ptr Error; // what ended the scan early, as TViewerPictures throws it
    // Folders to watch for changes: each listed folder that exists on a local file system,
    // and the nearest existing parent of each missing one. Unwatched: some listed folder is on
    // a network file system, whose changes only a periodic rescan notices.
    std::vector<std::string> Watch;
    bool Unwatched = false;
    bool Settling = false; // a new picture was left out because it is still being written
};

class TCatalogueScanner : public QObject {
    Q_OBJECT
public:
    // Scans over the file system, which must outlive every scan thread (ThreadsRunning).
    explicit TCatalogueScanner(const TFileSystem& fs, QObject* parent = nullptr);
    // Abandons the scans still running: their threads end on their own, unheard.
    ~TCatalogueScanner() override;

    // Starts reading the catalogue of the folders, as TViewerPictures::Rebuild. With known (the
    // catalogue as it stands), a picture not in it is taken only once it is complete: its size
    // and time unchanged across half a second, and its end a whole picture file's end (or its
    // time ten seconds old); one still being written is left out and the scan says Settling.
    void Rescan(const TFolderList& folders,
                std::shared_ptr<const std::vector<std::string>> known = nullptr);
    // Starts adding the folder to a copy of the folders, as TViewerPictures::AddFolder.
    void Add(const std::string& folder, bool recurse, const TFolderList& folders);
    // Whether the scans started from now on also take PNG, WebP, HEIC/HEIF and AVIF files.
    bool AllFormats = false;
    // True from the start of a scan until the newest one has arrived.
    bool Busy() const { return Delivered_ != Started_; }
    // Scan threads of every scanner that have not ended yet, abandoned ones included.
    static int ThreadsRunning();

signals:
    // A scan arrived; superseded adds arrive too, with Latest false. Before the end of the
    // newest rescan (one without known pictures), what it has found so far may arrive as
    // partial scans: the first pictures found, then more every quarter of a second.
    void Scanned(const TCatalogueScan& scan);

private:
    struct TMailbox;
    // Runs the scan on a new thread: with adding, the folder is added to the copy of the list
    // first (and with recurse its subfolders).
    void Start(TFolderList folders, bool adding, const std::string& folder, bool recurse,
               std::shared_ptr<const std::vector<std::string>> known);
    void Deliver(const std::shared_ptr<TCatalogueScan>& scan);

    const TFileSystem& Fs_;
    std::shared_ptr<TMailbox> Mailbox_;
    std::uint64_t Started_ = 0;
    std::uint64_t Delivered_ = 0;
};
