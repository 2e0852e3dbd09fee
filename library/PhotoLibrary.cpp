#include "PhotoLibrary.h"

#include "Delays.h"
#include "FolderWatch.h"
#include "ReadingPool.h"

#include "ViewerPictures.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <mutex>

namespace {

// Threads at work at once, and in all with those stuck at hung shares: never one per request.
constexpr int ReadingThreads = 4;
constexpr int ReadingThreadsCap = 16;

std::chrono::milliseconds PollInterval() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("GLIMMORA_POLL_INTERVAL_MS", &ok);
    return ok && ms > 0 ? std::chrono::milliseconds(ms) : Delays::Poll;
}

int Ms(std::chrono::steady_clock::duration d) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, 24LL * 3600 * 1000));
}

} // namespace

struct TPhotoLibrary::TFolder {
    TState State = TState::Unread;
    TPictureList Pictures; // of the last reading; null before the first
    TUnsettledFiles Unsettled;
    std::uint64_t Serial = 0; // of the reading under way, 0 for none
    bool Again = false;       // read again once the reading under way ends
    bool Asked = false;       // a reading was asked for and has not been told
    bool Trust = false;       // the reading asked for takes every file, settled or not
    bool AskedAgain = false;  // asked for while a reading was under way: the next one counts
    TClock::time_point Due = TClock::time_point::max(); // wanted, not before then
    TClock::time_point Ended;                           // the last reading arrived
    bool CheckOnly = false;                             // the reading under way only probes
    bool Exists = false;                                // as the probe found it
};

// Where reading threads post: the library while it lives. The lock makes posting and the
// library's end exclude each other.
struct TPhotoLibrary::TMailbox {
    std::mutex Lock;
    TPhotoLibrary* Receiver = nullptr;
};

template <class Fn> void TPhotoLibrary::Post(const std::shared_ptr<TMailbox>& mailbox, Fn fn) {
    const std::lock_guard<std::mutex> lock(mailbox->Lock);
    if (TPhotoLibrary* receiver = mailbox->Receiver)
        QMetaObject::invokeMethod(
            receiver, [receiver, fn] { fn(*receiver); }, Qt::QueuedConnection);
}

TPhotoLibrary::TPhotoLibrary(const TFileSystem& fs, QObject* parent)
    : QObject(parent), Fs_(fs), Mailbox_(std::make_shared<TMailbox>()),
      Pool_(std::make_unique<TReadingPool>(ReadingThreads, ReadingThreadsCap)) {
    Mailbox_->Receiver = this;
    Watch_ = new TFolderWatch(this);
    connect(Watch_, &TFolderWatch::FoldersChanged, this, [this](const auto& folders) {
        for (const std::string& folder : folders)
            if (Folders_.count(folder) > 0)
                Want(folder, false);
    });
    const auto timer = [this](std::chrono::milliseconds interval, bool single, auto slot) {
        auto* t = new QTimer(this);
        t->setSingleShot(single);
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this, slot);
        return t;
    };
    Poll_ = timer(PollInterval(), false, &TPhotoLibrary::PollTimeout);
    Pump_ = timer(std::chrono::milliseconds(0), true, &TPhotoLibrary::Pump);
    Publish_ = timer(std::chrono::milliseconds(0), true, &TPhotoLibrary::Publish);
    Poll_->start();
}

TPhotoLibrary::~TPhotoLibrary() {
    const std::lock_guard<std::mutex> lock(Mailbox_->Lock);
    Mailbox_->Receiver = nullptr;
}

int TPhotoLibrary::ThreadsRunning() {
    return TReadingPool::ThreadsRunning();
}

bool TPhotoLibrary::Busy() const {
    if (Publish_->isActive() || (!Walks_.empty() && *Walks_.rbegin() > Listed_))
        return true;
    for (const std::string& folder : Order_)
        if (Folders_.at(folder).Asked)
            return true;
    return false;
}

TPhotoLibrary::TState TPhotoLibrary::StateOf(const std::string& folder) const {
    const auto found = Folders_.find(folder);
    return found == Folders_.end() ? TState::Unread : found->second.State;
}

void TPhotoLibrary::Reread(const TFolderList& folders) {
    List(folders, true);
}

void TPhotoLibrary::SetFolders(const TFolderList& folders) {
    List(folders, false);
}

void TPhotoLibrary::List(const TFolderList& folders, bool reread) {
    Listed_ = ++Serial_;
    Order_ = folders.Items();
    std::unordered_map<std::string, TFolder> kept;
    for (const std::string& folder : Order_) {
        const auto found = Folders_.find(folder);
        if (found != Folders_.end())
            kept.emplace(folder, std::move(found->second));
        else
            kept.emplace(folder, TFolder());
    }
    for (auto& [folder, f] : Folders_) {
        if (kept.count(folder) > 0)
            continue;
        Watch_->Unwatch(folder);
        Reading_ -= f.Serial != 0 && !f.CheckOnly; // its reading goes on unheard
    }
    Folders_ = std::move(kept);
    bool asked = false;
    for (const std::string& folder : Order_) {
        TFolder& f = Folders_.at(folder);
        if (reread || (f.State == TState::Unread && f.Serial == 0)) {
            asked = true;
            f.Asked = true;
            f.Trust = f.Serial == 0;
            f.AskedAgain = f.Serial != 0;
            if (reread && f.State == TState::Unreadable)
                f.State = TState::Present; // its error is told again
            Want(folder, true);
        }
    }
    // What is asked for is told once it has come; a list that only lost folders, at once.
    if (!asked)
        SchedulePublish(true);
}

void TPhotoLibrary::Want(const std::string& folder, bool soon) {
    TFolder& f = Folders_.at(folder);
    if (f.Serial != 0) {
        // One reading per folder at a time: a hung folder keeps its one thread.
        f.Again = true;
        return;
    }
    const TClock::time_point now = TClock::now();
    const TClock::time_point due = soon ? now : std::max(now, f.Ended + Delays::RereadGap);
    f.Due = std::min(f.Due, due);
    if (f.Due <= now) {
        Start(folder, f); // not a turn of the event loop later: the start waits for it
        return;
    }
    if (!Pump_->isActive() || Pump_->remainingTime() > Ms(f.Due - now))
        Pump_->start(Ms(f.Due - now));
}

void TPhotoLibrary::Pump() {
    const TClock::time_point now = TClock::now();
    TClock::time_point next = TClock::time_point::max();
    for (const std::string& folder : Order_) {
        TFolder& f = Folders_.at(folder);
        if (f.Serial != 0 || f.Due == TClock::time_point::max())
            continue;
        if (f.Due <= now)
            Start(folder, f);
        else
            next = std::min(next, f.Due);
    }
    if (next != TClock::time_point::max())
        Pump_->start(Ms(next - now));
}

void TPhotoLibrary::Start(const std::string& folder, TFolder& f, bool checkOnly) {
    f.Serial = ++Serial_;
    f.CheckOnly = checkOnly;
    if (!checkOnly) {
        f.Due = TClock::time_point::max();
        ++Reading_;
    }
    Pool_->Run([fs = &Fs_, mailbox = Mailbox_, folder, serial = f.Serial] {
        const TFolderProbe probe = ProbeFolder(*fs, folder);
        Post(mailbox, [folder, serial, probe](TPhotoLibrary& library) {
            library.Probed(folder, serial, probe);
        });
    });
}

void TPhotoLibrary::Probed(const std::string& folder, std::uint64_t serial,
                           const TFolderProbe& probe) {
    const auto found = Folders_.find(folder);
    if (found == Folders_.end() || found->second.Serial != serial)
        return; // no longer listed
    TFolder& f = found->second;
    if (f.CheckOnly) {
        f.Serial = 0;
        f.CheckOnly = false;
        const bool moved =
            f.Exists != probe.Exists || !Watch_->WatchedAs(folder, probe.Watch, probe.WatchId);
        if (moved || f.Again) {
            f.Again = false;
            Want(folder, true);
        }
        return;
    }
    f.Exists = probe.Exists;
    // Watched first, then read: what changes in between is seen.
    Watch_->Watch(folder, probe.Watch, probe.WatchId);
    Pool_->Run([fs = &Fs_, mailbox = Mailbox_, folder, serial, all = AllFormats,
                known = f.Trust ? nullptr : f.Pictures, unsettled = f.Unsettled] {
        const TFolderReading reading = ReadFolder(*fs, folder, all, known, unsettled);
        Post(mailbox, [folder, serial, reading](TPhotoLibrary& library) {
            library.Arrived(folder, serial, reading);
        });
    });
}

void TPhotoLibrary::Arrived(const std::string& folder, std::uint64_t serial,
                            const TFolderReading& reading) {
    const auto found = Folders_.find(folder);
    if (found == Folders_.end() || found->second.Serial != serial)
        return;
    TFolder& f = found->second;
    const TState before = f.State;
    // A reading asked for is told; one the watch or the poll started, only when it changed
    // something, so a poll costs no copy of the catalogue.
    const bool tell = f.Asked || !f.Pictures || *f.Pictures != *reading.Pictures;
    f.Serial = 0;
    --Reading_;
    f.Ended = TClock::now();
    f.Asked = f.AskedAgain; // a reading asked for since is still to come
    f.Trust = f.AskedAgain;
    f.AskedAgain = false;
    f.Pictures = reading.Pictures;
    f.Unsettled = reading.Unsettled;
    f.State = reading.Error     ? TState::Unreadable
              : reading.Missing ? TState::Missing
                                : TState::Present;
    // A folder that came or went since its probe is watched from elsewhere now.
    if (f.Again || f.Exists == reading.Missing) {
        f.Again = false;
        Want(folder, false);
    } else if (!f.Unsettled.empty()) {
        f.Due = f.Ended + Delays::SettlingRecheck;
        Want(folder, false);
    }
    const bool failed = reading.Error && before != TState::Unreadable;
    if (tell || f.State != before)
        SchedulePublish(false);
    // Last: the error box may run an event loop that changes the folders.
    if (failed)
        emit ReadingFailed(reading.Error);
}

void TPhotoLibrary::Add(const std::string& folder, bool recurse, const TFolderList& folders) {
    const std::uint64_t serial = ++Serial_;
    Walks_.insert(serial);
    Pool_->Run([fs = &Fs_, mailbox = Mailbox_, serial, folder, recurse, folders, all = AllFormats] {
        TViewerPictures catalogue(fs, 0);
        catalogue.AllFormats = all;
        TFolderList list = folders;
        std::exception_ptr error;
        try {
            catalogue.ListFolder(folder, recurse, list);
        } catch (...) {
            error = std::current_exception();
        }
        // A walk that failed lists nothing: the list stays as it was.
        std::vector<std::string> added;
        for (const std::string& f : list.Items())
            if (!error && folders.IndexOf(f) < 0)
                added.push_back(f);
        Post(mailbox, [serial, added, error](TPhotoLibrary& library) {
            library.Walked(serial, added, error);
        });
    });
}

void TPhotoLibrary::Walked(std::uint64_t serial, const std::vector<std::string>& added,
                           const std::exception_ptr& error) {
    Walks_.erase(serial);
    if (!added.empty())
        emit FoldersFound(added);
    if (error)
        emit ReadingFailed(error);
}

void TPhotoLibrary::PollTimeout() {
    Pool_->Nudge(); // where every thread is stuck at a hung share
    Watch_->Recheck();
    for (const std::string& folder : Order_) {
        TFolder& f = Folders_.at(folder);
        if (!Watch_->Sees(folder))
            Want(folder, false);
        else if (f.Serial == 0 && f.Due == TClock::time_point::max())
            Start(folder, f, true); // a mount over it raises no report
    }
}

void TPhotoLibrary::SchedulePublish(bool soon) {
    if (soon) {
        Publish_->start(0);
        return;
    }
    // The last reading told at once; while others go on, what has come every PartInterval,
    // the first pictures found at once.
    if (Reading_ == 0 || (!EverWhole_ && !ToldPart_)) {
        Publish_->stop();
        Publish();
    } else if (!Publish_->isActive()) {
        Publish_->start(Delays::PartInterval);
    }
}

void TPhotoLibrary::Publish() {
    bool whole = true;
    std::size_t count = 0;
    for (const std::string& folder : Order_) {
        const TFolder& f = Folders_.at(folder);
        whole = whole && f.State != TState::Unread;
        count += f.Pictures ? f.Pictures->size() : 0;
    }
    if (!whole && !EverWhole_ && count == 0 && !ToldPart_)
        return;
    Pictures_.clear();
    Pictures_.reserve(count);
    Missing_.clear();
    for (const std::string& folder : Order_) {
        const TFolder& f = Folders_.at(folder);
        if (f.Pictures)
            Pictures_.insert(Pictures_.end(), f.Pictures->begin(), f.Pictures->end());
        if (f.State == TState::Missing)
            Missing_.insert(folder);
    }
    if (whole || EverWhole_) {
        EverWhole_ = true;
        emit CatalogueRead();
    } else {
        ToldPart_ = true;
        emit PartRead();
    }
}
