#pragma once
// Keeps the photo index in step with the catalogue, off the window's thread: a file is read
// only when it is new or its stamp (size, time) changed, a few at a time on one thread of low
// priority, and each few are written in one transaction, so a restart reads nothing unchanged
// and a kill loses at most the few under way.

#include "PhotoIndex.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class QThread;
class TFileSystem;

class TPhotoIndexer : public QObject {
    Q_OBJECT
public:
    // Files read and written in one transaction.
    static constexpr int Batch = 20;

    // Opens the index in folder on the indexer's thread and tells Opened (or Failed). Reads
    // through fs, which must outlive the indexer.
    TPhotoIndexer(const std::string& folder, const TFileSystem& fs, bool allFormats = false,
                  QObject* parent = nullptr);
    // Ends after the file under way; a thread held by a hung file is left to end on its own.
    ~TPhotoIndexer() override;

    // Brings the index in step with these pictures; a newer call supersedes the older.
    void Follow(const std::vector<std::string>& pictures);

signals:
    // The index as it stood when opened; setAside names a damaged file renamed aside (else
    // empty), to be said once.
    void Opened(const std::vector<TIndexedPhoto>& photos, const QString& setAside);
    // The last Follow's pictures are all in step; read counts the files read for it.
    void Caught(int read);
    // The index could not be opened or written: the message says why.
    void Failed(const QString& message);

private:
    struct TWork;
    std::shared_ptr<TWork> Work_;
    QThread* Thread_ = nullptr;
    QObject* Worker_ = nullptr; // lives on Thread_
};
