#include "PhotoIndexer.h"

#include "Errors.h"
#include "FileSystem.h"
#include "Picture.h"

#include <QFile>
#include <QThread>

// What the indexer's thread works through; shared so an abandoned thread still has it.
struct TPhotoIndexer::TWork {
    TWork(const TFileSystem& fs, bool allFormats) : Fs(fs), AllFormats(allFormats) {}
    const TFileSystem& Fs;
    bool AllFormats;
    std::unique_ptr<TPhotoIndex> Index;
    std::atomic<bool> Stop{false};
    std::atomic<std::uint64_t> Serial{0}; // of the newest Follow
    std::vector<std::string> Pending;     // the newest Follow's pictures still to check
    std::size_t Next = 0;
    int Read = 0;
};

namespace {

// A file's first HeaderBytes are enough for its header (size, orientation, date) nearly
// always: reading no more keeps a first indexing of many camera photos within minutes.
constexpr qint64 HeaderBytes = 256 * 1024;

// The file system given, except that a file is read only as far as its header.
class THeaderFileSystem : public TFileSystem {
public:
    explicit THeaderFileSystem(const TFileSystem& fs) : Fs_(fs) {}
    bool FolderExists(const std::string& path) const override { return Fs_.FolderExists(path); }
    bool FileExists(const std::string& path) const override { return Fs_.FileExists(path); }
    TFolderId EnterFolder(const std::string& path) const override { return Fs_.EnterFolder(path); }
    void EnumeratePictures(const std::string& folder,
                           const std::function<void(const std::string&)>& onName,
                           bool allFormats) const override {
        Fs_.EnumeratePictures(folder, onName, allFormats);
    }
    void EnumerateSubfolders(const std::string& folder,
                             const std::function<void(const std::string&)>& onName) const override {
        Fs_.EnumerateSubfolders(folder, onName);
    }
    TFileStamp FileStamp(const std::string& path) const override { return Fs_.FileStamp(path); }
    std::vector<unsigned char> ReadFile(const std::string& path) const override {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly))
            return Fs_.ReadFile(path); // for its error
        const QByteArray head = file.read(HeaderBytes);
        return {head.begin(), head.end()};
    }

private:
    const TFileSystem& Fs_;
};

// The photo as its file tells, for a file whose stamp is new; throws what loading throws.
TIndexedPhoto ReadPhoto(const std::string& path, const TFileStamp& stamp, const TFileSystem& fs,
                        bool allFormats) {
    TPicture picture;
    try {
        picture.LoadFromFile(path, THeaderFileSystem(fs), allFormats);
    } catch (const EGlimmoraError&) {
        picture.LoadFromFile(path, fs, allFormats); // a header longer than HeaderBytes
    }
    TIndexedPhoto photo;
    photo.Path = path;
    photo.Size = static_cast<std::int64_t>(stamp.Size);
    photo.Modified = stamp.Time / 1000000;
    photo.Width = picture.Width();
    photo.Height = picture.Height();
    if (picture.Taken().isValid())
        photo.Taken = picture.Taken().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
    return photo;
}

} // namespace

TPhotoIndexer::TPhotoIndexer(const std::string& folder, const TFileSystem& fs, bool allFormats,
                             QObject* parent)
    : QObject(parent), Work_(std::make_shared<TWork>(fs, allFormats)), Thread_(new QThread),
      Worker_(new QObject) {
    Worker_->moveToThread(Thread_);
    QObject::connect(Thread_, &QThread::finished, Worker_, &QObject::deleteLater);
    Thread_->start(QThread::LowestPriority);
    QMetaObject::invokeMethod(
        Worker_,
        [this, work = Work_, folder] {
            try {
                work->Index = std::make_unique<TPhotoIndex>(folder);
                emit Opened(work->Index->All(), QString::fromStdString(work->Index->SetAside()));
            } catch (const std::exception& e) {
                emit Failed(QString::fromStdString(e.what()));
            }
        },
        Qt::QueuedConnection);
}

TPhotoIndexer::~TPhotoIndexer() {
    Work_->Stop = true;
    Thread_->quit();
    // A thread stuck in a hung file is abandoned, with its worker and its share of the work.
    if (Thread_->wait(2000))
        delete Thread_;
}

void TPhotoIndexer::Follow(const std::vector<std::string>& pictures) {
    const std::uint64_t serial = ++Work_->Serial;
    QMetaObject::invokeMethod(
        Worker_,
        [this, work = Work_, pictures, serial] {
            if (serial != work->Serial || !work->Index)
                return;
            work->Pending = pictures;
            work->Next = 0;
            work->Read = 0;
            // A newer Follow or the end cuts in between two transactions.
            while (!work->Stop && serial == work->Serial && work->Next < work->Pending.size()) {
                std::vector<TIndexedPhoto> batch;
                for (int n = 0; n < Batch && work->Next < work->Pending.size(); ++work->Next) {
                    const std::string& path = work->Pending[work->Next];
                    const TFileStamp stamp = work->Fs.FileStamp(path);
                    if (!stamp.Exists ||
                        !work->Index->Stale(path, static_cast<std::int64_t>(stamp.Size),
                                            stamp.Time / 1000000))
                        continue;
                    ++n;
                    try {
                        batch.push_back(ReadPhoto(path, stamp, work->Fs, work->AllFormats));
                    } catch (const EGlimmoraError&) {
                        // Known without a size or date, so it is read again only once changed.
                        TIndexedPhoto damaged;
                        damaged.Path = path;
                        damaged.Size = static_cast<std::int64_t>(stamp.Size);
                        damaged.Modified = stamp.Time / 1000000;
                        batch.push_back(damaged);
                    }
                }
                try {
                    work->Index->Put(batch);
                } catch (const std::exception& e) {
                    if (!work->Stop)
                        emit Failed(QString::fromStdString(e.what()));
                    return;
                }
                work->Read += static_cast<int>(batch.size());
            }
            if (!work->Stop && serial == work->Serial)
                emit Caught(work->Read);
        },
        Qt::QueuedConnection);
}
