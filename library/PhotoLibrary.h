#pragma once
// The listed folders and their pictures. Each folder is read on its own, off the window's
// thread, by a few reading threads: a hung or slow folder holds back only its own pictures and
// one thread, however often it is asked for again. Each is watched before it is read, so
// nothing that changes in between is missed; folders no watch can see are read again every
// poll. The window's thread only keeps the books and is told by signal.

#include "FolderList.h"
#include "FolderReading.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class QTimer;
class TFolderWatch;
class TReadingPool;

class TPhotoLibrary : public QObject {
    Q_OBJECT
public:
    // Where a listed folder stands.
    enum class TState { Unread, Present, Missing, Unreadable };

    // Reads over the file system, which must outlive every reading thread (ThreadsRunning).
    // The poll interval is GLIMMORA_POLL_INTERVAL_MS (ms) where set, else Delays::Poll.
    explicit TPhotoLibrary(const TFileSystem& fs, QObject* parent = nullptr);
    // Abandons the readings still running: their threads end on their own, unheard.
    ~TPhotoLibrary() override;

    // Whether readings started from now on also take PNG, WebP, HEIC/HEIF and AVIF files.
    bool AllFormats = false;

    // Lists the folders in that order and reads each of them again.
    void Reread(const TFolderList& folders);
    // Lists the folders in that order; only those not listed before are read.
    void SetFolders(const TFolderList& folders);
    // Lists the folder (with recurse its subfolders) against a copy of folders, off the
    // window's thread; FoldersFound then names what the list did not hold.
    void Add(const std::string& folder, bool recurse, const TFolderList& folders);

    // The listed folders' pictures in the list's order, as last told (PartRead, CatalogueRead).
    const std::vector<std::string>& Pictures() const { return Pictures_; }
    // The listed folders found missing, as last told.
    const std::set<std::string>& Missing() const { return Missing_; }
    // True while a reading asked for of a listed folder has not been told, or an add not
    // followed by Reread or SetFolders is under way.
    bool Busy() const;
    // Where the listed folder stands after its last reading; Unread for one not listed.
    TState StateOf(const std::string& folder) const;
    // Reading threads of every library that have not ended yet, abandoned ones included.
    static int ThreadsRunning();

signals:
    // Before every listed folder has been read once: Pictures() holds what was found so far.
    void PartRead();
    // Pictures() and Missing() are the listed folders', a hung folder's from its last reading.
    void CatalogueRead();
    // An add listed these folders, which the list did not hold, in order; a failed add lists
    // none and tells ReadingFailed instead.
    void FoldersFound(const std::vector<std::string>& folders);
    // A folder could not be entered (EInOutError): at its first reading, when it stops being
    // readable, and at every Reread.
    void ReadingFailed(const std::exception_ptr& error);

private:
    struct TFolder;
    struct TMailbox;
    using TClock = std::chrono::steady_clock;

    void List(const TFolderList& folders, bool reread);
    void Want(const std::string& folder, bool soon);
    void Pump();
    // Starts reading the folder; with checkOnly only its probe, to see whether its watch still
    // sees it.
    void Start(const std::string& folder, TFolder& f, bool checkOnly = false);
    void Probed(const std::string& folder, std::uint64_t serial, const TFolderProbe& probe);
    void Arrived(const std::string& folder, std::uint64_t serial, const TFolderReading& reading);
    void Walked(std::uint64_t serial, const std::vector<std::string>& added,
                const std::exception_ptr& error);
    void PollTimeout();
    // Tells what has come: with soon a turn of the event loop later, else at once when no
    // other reading is under way (or nothing was told yet), or within PartInterval.
    void SchedulePublish(bool soon);
    void Publish();
    // Posts fn to the window's thread unless the library has ended.
    template <class Fn> static void Post(const std::shared_ptr<TMailbox>& mailbox, Fn fn);

    const TFileSystem& Fs_;
    std::shared_ptr<TMailbox> Mailbox_;
    std::unique_ptr<TReadingPool> Pool_;
    std::vector<std::string> Order_;
    std::unordered_map<std::string, TFolder> Folders_;
    std::vector<std::string> Pictures_;
    std::set<std::string> Missing_;
    bool EverWhole_ = false;        // every listed folder was read once
    bool ToldPart_ = false;         // some pictures were told before then
    std::uint64_t Serial_ = 0;      // of the newest reading, add or listing
    std::uint64_t Listed_ = 0;      // Serial_ at the newest Reread or SetFolders
    int Reading_ = 0;               // listed folders with a reading under way
    std::set<std::uint64_t> Walks_; // adds under way
    TFolderWatch* Watch_ = nullptr;
    QTimer* Poll_ = nullptr;
    QTimer* Pump_ = nullptr;    // starts the readings that are due
    QTimer* Publish_ = nullptr; // tells what has arrived, a few readings at a time
};
