#include "PictureLoader.h"

#include "DrawnSize.h"
#include "FileSystem.h"
#include "JpegCheck.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

const QEvent::Type LoadedEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class TLoadedEvent : public QEvent {
public:
    explicit TLoadedEvent(std::unique_ptr<TLoaded> loaded)
        : QEvent(LoadedEventType), Loaded(std::move(loaded)) {}
    std::unique_ptr<TLoaded> Loaded;
};

const QEvent::Type CheckedEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class TCheckedEvent : public QEvent {
public:
    explicit TCheckedEvent(std::function<void()> done)
        : QEvent(CheckedEventType), Done(std::move(done)) {}
    std::function<void()> Done;
};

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

// Counts the loaders' threads, which nobody joins.
std::mutex ThreadsLock;
std::condition_variable ThreadsEnded;
int Threads = 0;

// Runs body on a thread of its own, never joined.
void Launch(std::function<void()> body) {
    {
        std::lock_guard<std::mutex> lock(ThreadsLock);
        ++Threads;
    }
    std::thread([body = std::move(body)] {
        body();
        std::lock_guard<std::mutex> lock(ThreadsLock);
        --Threads;
        ThreadsEnded.notify_all();
    }).detach();
}

} // namespace

// What the loader shares with its threads, which may outlive it.
struct TLoaderShared {
    std::mutex Lock;
    QObject* Receiver = nullptr; // null once the loader is gone
    std::uint64_t Newest = 0;    // the newest request's serial: older answers are dropped
    std::mutex DecodeLock;       // held while decoding: decodes run one at a time

    bool Wanted(std::uint64_t serial) {
        std::lock_guard<std::mutex> lock(Lock);
        return Receiver && Newest == serial;
    }
};

// The picture read ahead, or being read.
struct TAhead {
    std::string Path;
    QSize Box;
    qreal Ratio = 1;

    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    bool Dropped = false;              // replaced: nobody will take it
    std::unique_ptr<TPicture> Picture; // null when missing or failed
    std::string DrawError;
    TStamp Stamp; // the file's before it was read
};

namespace {

// Loads path and decodes it for the box, while wanted says it is still wanted.
void ReadAndDecode(const TFileSystem& fs, TLoaderShared& shared, QSize box, qreal ratio,
                   bool allFormats, const std::function<bool()>& wanted, TLoaded& out) {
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
    // A superseded picture still holds its decode's memory for a moment: only one at a time.
    std::lock_guard<std::mutex> decoding(shared.DecodeLock);
    if (!wanted())
        return;
    const QSize drawn = DrawnSize(picture->Width(), picture->Height(), box, ratio);
    try {
        if (!drawn.isEmpty())
            picture->Pixels(drawn);
    } catch (const std::exception& e) {
        out.DrawError = e.what();
    }
    // Held on screen or ready for it, the picture keeps its pixels, not the whole file.
    picture->ReleaseFile();
    out.Picture = std::move(picture);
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

// The whole file's first data error, or -1 when it cannot be read as the version given.
int CheckWhole(const TFileSystem& fs, const std::string& path, const std::string& version) {
    try {
        const std::vector<unsigned char> bytes = fs.ReadFile(path);
        if (!version.empty() && StampOf(path).Version() != version)
            return -1;
        return JpegDataError(bytes.data(), bytes.size());
    } catch (...) {
        return -1;
    }
}

void Post(TLoaderShared& shared, std::unique_ptr<TLoaded> out) {
    std::lock_guard<std::mutex> lock(shared.Lock);
    if (shared.Receiver && shared.Newest == out->Serial)
        QCoreApplication::postEvent(shared.Receiver, new TLoadedEvent(std::move(out)));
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
    : QObject(parent), Fs_(fs), Shared_(std::make_shared<TLoaderShared>()) {
    Shared_->Receiver = this;
}

TPictureLoader::~TPictureLoader() {
    ReadAhead(std::string(), QSize(), 1);
    std::lock_guard<std::mutex> lock(Shared_->Lock);
    Shared_->Receiver = nullptr;
}

std::uint64_t TPictureLoader::Request(const std::string& path, QSize box, qreal ratio) {
    Cancel();
    const std::uint64_t serial = Serial_;
    Pending_ = true;
    std::shared_ptr<TAhead> ahead;
    if (Ahead_ && Ahead_->Path == path && Ahead_->Box == box && Ahead_->Ratio == ratio)
        ahead = std::move(Ahead_);
    Launch([&fs = Fs_, shared = Shared_, ahead, path, box, ratio, serial, all = AllFormats] {
        auto out = std::make_unique<TLoaded>();
        out->Serial = serial;
        out->Path = path;
        out->Found = FileExists(fs, path);
        if (out->Found && shared->Wanted(serial) && !(ahead && TakeAhead(*ahead, *out))) {
            out->Version = StampOf(path).Version();
            ReadAndDecode(
                fs, *shared, box, ratio, all, [&] { return shared->Wanted(serial); }, *out);
        }
        Post(*shared, std::move(out));
    });
    return serial;
}

void TPictureLoader::Cancel() {
    ++Serial_;
    Pending_ = false;
    std::lock_guard<std::mutex> lock(Shared_->Lock);
    Shared_->Newest = Serial_;
}

void TPictureLoader::ReadAhead(const std::string& path, QSize box, qreal ratio) {
    if (Ahead_ && Ahead_->Path == path && Ahead_->Box == box && Ahead_->Ratio == ratio)
        return;
    if (Ahead_) {
        std::lock_guard<std::mutex> lock(Ahead_->Lock);
        Ahead_->Dropped = true;
        Ahead_->Picture.reset();
    }
    Ahead_.reset();
    if (path.empty())
        return;
    Ahead_ = std::make_shared<TAhead>();
    Ahead_->Path = path;
    Ahead_->Box = box;
    Ahead_->Ratio = ratio;
    Launch([&fs = Fs_, shared = Shared_, ahead = Ahead_, all = AllFormats] {
        TLoaded out;
        out.Path = ahead->Path;
        const auto wanted = [&] {
            std::lock_guard<std::mutex> lock(ahead->Lock);
            return !ahead->Dropped;
        };
        TStamp stamp;
        if (FileExists(fs, out.Path)) {
            stamp = StampOf(out.Path);
            if (wanted())
                ReadAndDecode(fs, *shared, ahead->Box, ahead->Ratio, all, wanted, out);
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
    Launch([&fs = Fs_, shared = Shared_, path, version, done = std::move(done)] {
        const int code = CheckWhole(fs, path, version);
        std::lock_guard<std::mutex> lock(shared->Lock);
        if (shared->Receiver)
            QCoreApplication::postEvent(shared->Receiver,
                                        new TCheckedEvent([done, code] { done(code); }));
    });
}

std::string TPictureLoader::AheadPath() const {
    return Ahead_ ? Ahead_->Path : std::string();
}

bool TPictureLoader::WaitForThreads(int timeout) {
    std::unique_lock<std::mutex> lock(ThreadsLock);
    return ThreadsEnded.wait_for(lock, std::chrono::milliseconds(timeout),
                                 [] { return Threads == 0; });
}

bool TPictureLoader::AheadReady() const {
    if (!Ahead_)
        return false;
    std::lock_guard<std::mutex> lock(Ahead_->Lock);
    return Ahead_->Finished && Ahead_->Picture;
}

void TPictureLoader::customEvent(QEvent* event) {
    if (event->type() == CheckedEventType) {
        static_cast<TCheckedEvent*>(event)->Done();
        return;
    }
    if (event->type() != LoadedEventType)
        return;
    auto& loaded = *static_cast<TLoadedEvent*>(event)->Loaded;
    // Superseded after it was posted.
    if (loaded.Serial != Serial_)
        return;
    Pending_ = false;
    if (OnLoaded)
        OnLoaded(loaded);
}
