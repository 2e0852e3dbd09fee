#include "PictureLoader.h"

#include "Delays.h"
#include "DrawnCache.h"
#include "DrawnSize.h"
#include "FileSystem.h"
#include "JpegCheck.h"
#include "LoadPool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>

namespace {

// What tells a file changed since it was read: its size and time of last change.
struct TStamp {
    bool Known = false;
    std::uintmax_t Size = 0;
    std::filesystem::file_time_type Time{};
    bool Same(const TStamp& o) const {
        return Known && o.Known && Size == o.Size && Time == o.Time;
    }
    // As TLoaded::Version gives it.
    std::string Version() const {
        return Known ? std::to_string(Size) + ':' + std::to_string(Time.time_since_epoch().count())
                     : std::string();
    }
};

TStamp StampOf(const std::string& path) {
    // The program's paths are UTF-8 on Windows and the file system's bytes elsewhere; u8path
    // takes both as they are.
    const std::filesystem::path file = std::filesystem::u8path(path);
    std::error_code error;
    TStamp stamp;
    stamp.Size = std::filesystem::file_size(file, error);
    if (error)
        return {};
    stamp.Time = std::filesystem::last_write_time(file, error);
    if (error)
        return {};
    stamp.Known = true;
    return stamp;
}

} // namespace

// What the loader shares with its threads, which may outlive it.
struct TLoaderShared {
    std::mutex Lock;
    TPictureLoader* Receiver = nullptr;   // null once the loader is gone
    std::atomic<std::uint64_t> Newest{0}; // the newest request's serial: older answers are dropped
    std::atomic<quint64> NewestCheck{0};

    // The turn to read a file and decode it: one at a time, each holding a whole file and a
    // decode's memory, so that threads waiting for it hold no file. A turn held longer than
    // Delays::HungRead is taken to hang in its read and passed on. Requests go first.
    std::mutex TurnLock;
    std::condition_variable TurnFreed;
    std::uint64_t Holder = 0; // the turn held, 0 for none
    std::uint64_t Turns = 0;
    std::chrono::steady_clock::time_point HeldSince;
    int RequestsWaiting = 0;

    // Drawn copies of pictures whose rest is not checked yet: kept in the cache only once
    // checked sound, so a damaged rest is found at every showing. The newest few.
    std::mutex UncheckedLock;
    std::deque<std::pair<TDrawnKey, TDrawnEntry>> Unchecked;
    static constexpr std::size_t UncheckedKept = 4;

    bool Alive() {
        std::lock_guard<std::mutex> lock(Lock);
        return Receiver != nullptr;
    }
    // Wakes the threads waiting for their turn to see whether they are still wanted.
    void Superseded() {
        { std::lock_guard<std::mutex> lock(TurnLock); }
        TurnFreed.notify_all();
    }
    // Waits for the turn while wanted; returns it, or 0 once not wanted.
    std::uint64_t TakeTurn(const std::function<bool()>& wanted, bool request) {
        const auto patience = std::chrono::milliseconds(Delays::HungRead);
        std::unique_lock<std::mutex> lock(TurnLock);
        RequestsWaiting += request;
        std::uint64_t taken = 0;
        while (!taken && wanted()) {
            const auto now = std::chrono::steady_clock::now();
            const bool free = Holder == 0 || now - HeldSince >= patience;
            if (free && (request || RequestsWaiting == 0)) {
                taken = Holder = ++Turns;
                HeldSince = now;
            } else if (Holder == 0) {
                TurnFreed.wait(lock);
            } else {
                TurnFreed.wait_until(lock, HeldSince + patience);
            }
        }
        RequestsWaiting -= request;
        // A request that gave up may have been what others waited behind.
        if (!taken && request)
            TurnFreed.notify_all();
        return taken;
    }
    void EndTurn(std::uint64_t turn) {
        {
            std::lock_guard<std::mutex> lock(TurnLock);
            if (Holder == turn)
                Holder = 0;
        }
        TurnFreed.notify_all();
    }
};

// The picture read ahead, or being read.
struct TAhead {
    std::string Path;
    QSize Box;
    qreal Ratio = 1;
    std::atomic<bool> Dropped{false}; // replaced: nobody will take it

    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    std::unique_ptr<TPicture> Picture; // null when missing or failed
    std::string DrawError;
    TStamp Stamp; // the file's before it was read
};

namespace {

// The turn to read and decode, given back however the work ends.
struct TTurn {
    TTurn(TLoaderShared& shared, const std::function<bool()>& wanted, bool request)
        : Shared(shared), Taken(shared.TakeTurn(wanted, request)) {}
    ~TTurn() {
        if (Taken)
            Shared.EndTurn(Taken);
    }
    TTurn(const TTurn&) = delete;
    TTurn& operator=(const TTurn&) = delete;
    TLoaderShared& Shared;
    const std::uint64_t Taken;
};

// Loads path and decodes it for the box, in its turn (a request's before others), while
// wanted says it is still wanted.
void ReadAndDecode(const TFileSystem& fs, TLoaderShared& shared, QSize box, qreal ratio,
                   bool allFormats, const std::function<bool()>& wanted, bool request, TLoaded& out,
                   QImage& drawnPixels) {
    // Superseded while it waits, it never reads the file.
    const TTurn turn(shared, wanted, request);
    if (!turn.Taken)
        return;
    auto picture = std::make_unique<TPicture>();
    try {
        picture->LoadFromFile(out.Path, fs, allFormats);
    } catch (const std::exception& e) {
        out.Error = e.what();
        return;
    } catch (...) {
        out.Error = "Unknown error";
        return;
    }
    if (!wanted())
        return;
    const QSize drawn = DrawnSize(picture->Width(), picture->Height(), box, ratio);
    try {
        if (!drawn.isEmpty())
            drawnPixels = picture->Pixels(drawn);
    } catch (const std::exception& e) {
        out.DrawError = e.what();
    }
    // Held on screen or ready for it, the picture keeps its pixels, not the whole file.
    picture->ReleaseFile();
    out.Picture = std::move(picture);
}

// The picture from its drawn copy in the cache, when there is one; else read and decoded, and
// its drawn copy kept there (after its turn, which the write need not hold up).
void LoadCached(const TFileSystem& fs, TLoaderShared& shared, TDrawnCache* cache,
                const TDrawnKey& key, bool allFormats, const std::function<bool()>& wanted,
                bool request, TLoaded& out) {
    if (cache) {
        TDrawnEntry entry = cache->Find(key);
        if (!entry.Pixels.isNull()) {
            out.Picture = std::make_unique<TPicture>();
            out.Picture->AssignDrawn(entry.Pixels, entry.Picture, entry.Taken);
            return;
        }
    }
    QImage drawn;
    ReadAndDecode(fs, shared, key.Box, key.Ratio, allFormats, wanted, request, out, drawn);
    // A picture with a data error is decoded afresh each time, so the error is told each time.
    if (!cache || !out.Picture || !out.DrawError.empty() || drawn.isNull() || !wanted())
        return;
    TDrawnEntry entry{drawn, QSize(out.Picture->Width(), out.Picture->Height()),
                      out.Picture->Taken()};
    if (!out.Picture->RestUnread()) {
        cache->Keep(key, entry);
        return;
    }
    std::lock_guard<std::mutex> lock(shared.UncheckedLock);
    shared.Unchecked.emplace_back(key, std::move(entry));
    if (shared.Unchecked.size() > TLoaderShared::UncheckedKept)
        shared.Unchecked.pop_front();
}

// After the check of path's rest: its drawn copies kept in the cache when it was found sound.
void RestChecked(TLoaderShared& shared, TDrawnCache* cache, const std::string& path,
                 const std::string& version, int code) {
    std::vector<std::pair<TDrawnKey, TDrawnEntry>> checked;
    {
        std::lock_guard<std::mutex> lock(shared.UncheckedLock);
        auto& unchecked = shared.Unchecked;
        for (auto it = unchecked.begin(); it != unchecked.end();) {
            if (it->first.Path == path && it->first.Version == version) {
                checked.push_back(std::move(*it));
                it = unchecked.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (cache && code == 0)
        for (const auto& one : checked)
            cache->Keep(one.first, one.second);
}

// Waits for what was read ahead and takes it when the file is as it was read.
bool TakeAhead(TAhead& ahead, TLoaded& out) {
    std::unique_lock<std::mutex> lock(ahead.Lock);
    ahead.Done.wait(lock, [&] { return ahead.Finished; });
    if (!ahead.Picture || !ahead.Stamp.Same(StampOf(out.Path)))
        return false;
    out.Version = ahead.Stamp.Version();
    out.Picture = std::move(ahead.Picture);
    out.DrawError = ahead.DrawError;
    out.ReadAhead = true;
    return true;
}

// The whole file's first data error, or -1 when it cannot be read as the version given or is
// no longer wanted.
int CheckWhole(const TFileSystem& fs, TLoaderShared& shared, const std::string& path,
               const std::string& version, const std::function<bool()>& wanted) {
    try {
        // The check holds the whole file and its coefficients: its turn comes as a decode's.
        const TTurn turn(shared, wanted, false);
        if (!turn.Taken)
            return -1;
        const std::vector<unsigned char> bytes = fs.ReadFile(path);
        if (!version.empty() && StampOf(path).Version() != version)
            return -1;
        return JpegDataError(bytes.data(), bytes.size());
    } catch (...) {
        return -1;
    }
}

bool FileExists(const TFileSystem& fs, const std::string& path) {
    try {
        return fs.FileExists(path);
    } catch (...) {
        return false;
    }
}

} // namespace

TPictureLoader::TPictureLoader(const TFileSystem& fs, QObject* parent)
    : QObject(parent), Fs_(fs), Shared_(std::make_shared<TLoaderShared>()),
      Pool_(TLoadPool::Make(WorkingThreads)) {
    Shared_->Receiver = this;
    qRegisterMetaType<std::shared_ptr<TLoaded>>();
    connect(this, &TPictureLoader::Answered, this, &TPictureLoader::Deliver, Qt::QueuedConnection);
    connect(this, &TPictureLoader::Checked, this, &TPictureLoader::DeliverCheck,
            Qt::QueuedConnection);
}

TPictureLoader::~TPictureLoader() {
    ReadAhead(std::string(), QSize(), 1);
    Pool_->Drop(TLoadPool::RequestSlot);
    Pool_->Drop(TLoadPool::CheckSlot);
    {
        std::lock_guard<std::mutex> lock(Shared_->Lock);
        Shared_->Receiver = nullptr;
    }
    Shared_->Superseded();
}

std::uint64_t TPictureLoader::Request(const std::string& path, QSize box, qreal ratio) {
    Cancel();
    const std::uint64_t serial = Serial_;
    Pending_ = true;
    std::shared_ptr<TAhead> ahead;
    if (Ahead_ && Ahead_->Path == path && Ahead_->Box == box && Ahead_->Ratio == ratio) {
        // One not started yet is read by the request itself, on one thread.
        if (Pool_->Drop(TLoadPool::AheadSlot))
            Ahead_->Dropped = true;
        else
            ahead = Ahead_;
        Ahead_.reset();
    }
    Pool_->Queue(
        TLoadPool::RequestSlot, path,
        [&fs = Fs_, shared = Shared_, ahead, path, box, ratio, serial, all = AllFormats,
         cache = Cache] {
            const auto wanted = [&] { return shared->Newest == serial && shared->Alive(); };
            auto out = std::make_shared<TLoaded>();
            out->Serial = serial;
            out->Path = path;
            out->Found = wanted() && FileExists(fs, path);
            if (out->Found && wanted() && !(ahead && TakeAhead(*ahead, *out))) {
                out->Version = StampOf(path).Version();
                const TDrawnKey key{path, out->Version, box, ratio, TDrawnCache::ColourHandling()};
                if (wanted())
                    LoadCached(fs, *shared, cache.get(), key, all, wanted, true, *out);
            }
            std::lock_guard<std::mutex> lock(shared->Lock);
            if (shared->Receiver && shared->Newest == serial)
                emit shared->Receiver->Answered(std::move(out));
        });
    return serial;
}

void TPictureLoader::Cancel() {
    ++Serial_;
    Pending_ = false;
    Shared_->Newest = Serial_;
    Shared_->Superseded();
}

void TPictureLoader::ReadAhead(const std::string& path, QSize box, qreal ratio) {
    if (Ahead_ && Ahead_->Path == path && Ahead_->Box == box && Ahead_->Ratio == ratio)
        return;
    if (Ahead_) {
        Pool_->Drop(TLoadPool::AheadSlot);
        Ahead_->Dropped = true;
        std::lock_guard<std::mutex> lock(Ahead_->Lock);
        Ahead_->Picture.reset();
    }
    Ahead_.reset();
    Shared_->Superseded();
    if (path.empty())
        return;
    Ahead_ = std::make_shared<TAhead>();
    Ahead_->Path = path;
    Ahead_->Box = box;
    Ahead_->Ratio = ratio;
    Pool_->Queue(TLoadPool::AheadSlot, path,
                 [&fs = Fs_, shared = Shared_, ahead = Ahead_, all = AllFormats, cache = Cache] {
                     TLoaded out;
                     out.Path = ahead->Path;
                     const auto wanted = [&] { return !ahead->Dropped && shared->Alive(); };
                     TStamp stamp;
                     if (wanted() && FileExists(fs, out.Path)) {
                         stamp = StampOf(out.Path);
                         const TDrawnKey key{out.Path, stamp.Version(), ahead->Box, ahead->Ratio,
                                             TDrawnCache::ColourHandling()};
                         if (wanted())
                             LoadCached(fs, *shared, cache.get(), key, all, wanted, false, out);
                     }
                     std::lock_guard<std::mutex> lock(ahead->Lock);
                     if (!ahead->Dropped && out.Error.empty()) {
                         ahead->Picture = std::move(out.Picture);
                         ahead->DrawError = out.DrawError;
                         ahead->Stamp = stamp;
                     }
                     ahead->Finished = true;
                     ahead->Done.notify_all();
                 });
}

void TPictureLoader::CheckRest(const std::string& path, const std::string& version,
                               std::function<void(int code)> done) {
    // The check before, if not started yet, never will be.
    if (Pool_->Drop(TLoadPool::CheckSlot))
        CheckDone_.erase(CheckSerial_);
    const quint64 check = ++CheckSerial_;
    CheckDone_[check] = std::move(done);
    Shared_->NewestCheck = check;
    Shared_->Superseded();
    Pool_->Queue(
        TLoadPool::CheckSlot, path,
        [&fs = Fs_, shared = Shared_, path, version, check, cache = Cache] {
            const auto wanted = [&] { return shared->NewestCheck == check && shared->Alive(); };
            const int code = wanted() ? CheckWhole(fs, *shared, path, version, wanted) : -1;
            if (code >= 0)
                RestChecked(*shared, cache.get(), path, version, code);
            std::lock_guard<std::mutex> lock(shared->Lock);
            if (shared->Receiver)
                emit shared->Receiver->Checked(check, code);
        });
}

std::string TPictureLoader::AheadPath() const {
    return Ahead_ ? Ahead_->Path : std::string();
}

bool TPictureLoader::AheadReady() const {
    if (!Ahead_)
        return false;
    std::lock_guard<std::mutex> lock(Ahead_->Lock);
    return Ahead_->Finished && Ahead_->Picture;
}

int TPictureLoader::Threads() const {
    return Pool_->Threads();
}

bool TPictureLoader::WaitForThreads(int timeout) {
    return TLoadPool::WaitForAllThreads(timeout);
}

void TPictureLoader::Deliver(const std::shared_ptr<TLoaded>& loaded) {
    // Superseded after it was sent.
    if (loaded->Serial != Serial_)
        return;
    Pending_ = false;
    emit Loaded(*loaded);
}

void TPictureLoader::DeliverCheck(quint64 check, int code) {
    const auto found = CheckDone_.find(check);
    if (found == CheckDone_.end())
        return;
    const auto done = std::move(found->second);
    CheckDone_.erase(found);
    done(code);
}
