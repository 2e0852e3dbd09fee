#pragma once
// Checks, reads and decodes pictures off the window's thread, so that no disk or network can
// hold the window up. The work runs on a few threads (TLoadPool) that are never joined: a read
// that stalls is abandoned with its thread, and the program can end while it hangs. A file is
// read and decoded in a turn of its own, one at a time (a request's before the others), so only
// one file's bytes are held; work superseded while it waits never reads its file. The answer to
// the newest request comes back by the Loaded signal on the loader's thread; a request
// supersedes every earlier one not yet answered, whose answers are dropped, and one not started
// yet never reads its file. One picture may be read ahead, for a request expected next.

#include "Picture.h"

#include <QObject>
#include <QSize>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class TFileSystem;
class TDrawnCache;
class TLoadPool;
struct TAhead;
struct TLoaderShared;

// What a request found.
struct TLoaded {
    std::uint64_t Serial = 0; // of the request answered
    std::string Path;
    bool Found = false;                // a file (not a folder) exists at the path
    std::unique_ptr<TPicture> Picture; // loaded, decoded for the box; null unless found and loaded
    std::string Error;                 // why loading failed; empty when it did not
    std::string DrawError;  // a data error met while decoding, reported at the first paint
    bool ReadAhead = false; // the picture was the one read ahead
    // The file's size and time of last change before it was read, as text: the same while the
    // file stays as it was; empty when unknown.
    std::string Version;
};

class TPictureLoader : public QObject {
    Q_OBJECT
public:
    // How many of the loader's threads work at once on reads that do not hang.
    static constexpr int WorkingThreads = 4;

    // fs must outlive every thread the loader starts (the platform's own does).
    explicit TPictureLoader(const TFileSystem& fs, QObject* parent = nullptr);
    // Never waits: threads still at work are abandoned and their answers dropped.
    ~TPictureLoader() override;

    // Asks for the picture at path, to be fitted into box (pixels) at ratio device pixels per
    // pixel and decoded for it. Supersedes every request not yet answered. Returns its serial.
    std::uint64_t Request(const std::string& path, QSize box, qreal ratio);
    // Drops every request not yet answered.
    void Cancel();
    // Reads and decodes path ahead for a request that may follow, replacing the picture read
    // ahead before; a request for the same path and box takes it unless the file changed since
    // (its size or time of last change). An empty path only drops what was read ahead.
    void ReadAhead(const std::string& path, QSize box, qreal ratio);

    // Reads the JPEG file at path again and checks the whole of it for data errors (pictures keep
    // only their pixels, so the check does not hold the file while the picture is looked at).
    // done gets libjpeg's code of the first error or 0, on the loader's thread, unless the
    // loader is gone by then or a later check superseded this one before it read the file;
    // -1 when the file is no longer there or no longer the version given (TLoaded::Version;
    // an empty one is not compared).
    void CheckRest(const std::string& path, const std::string& version,
                   std::function<void(int code)> done);

    // Where requests and reads ahead from now on find pictures drawn before and keep those they
    // draw; none when null.
    std::shared_ptr<TDrawnCache> Cache;
    // Whether requests and reads ahead from now on also load PNG, WebP, HEIC/HEIF and AVIF files.
    bool AllFormats = false;

    // True while a request awaits its answer.
    bool Pending() const { return Pending_; }
    // The path read ahead (or being read), empty for none.
    std::string AheadPath() const;
    // True once the picture read ahead is read and decoded.
    bool AheadReady() const;
    // The loader's threads now, those left hanging in a read included.
    int Threads() const;

    // Waits until every thread any loader started has ended, at most timeout milliseconds;
    // true when they have. For tests, whose stand-in file systems must outlive the threads.
    static bool WaitForThreads(int timeout);

signals:
    // The answer to the newest request, on the loader's thread.
    void Loaded(TLoaded& loaded);
    // From the loader's threads, queued to the loader's: an answer, and a check's result.
    void Answered(std::shared_ptr<TLoaded> loaded);
    void Checked(quint64 check, int code);

private:
    void Deliver(const std::shared_ptr<TLoaded>& loaded);
    void DeliverCheck(quint64 check, int code);

    const TFileSystem& Fs_;
    std::shared_ptr<TLoaderShared> Shared_;
    std::shared_ptr<TLoadPool> Pool_;
    std::shared_ptr<TAhead> Ahead_;
    std::uint64_t Serial_ = 0;
    bool Pending_ = false;
    quint64 CheckSerial_ = 0;
    std::map<quint64, std::function<void(int)>> CheckDone_; // by check, those not answered
};
