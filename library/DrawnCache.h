#pragma once
// Pictures as drawn (at the box's size, colour-managed, upright) kept in a folder of the user's
// cache, so a photo shown again reads and decodes only its small drawn copy. An entry is found
// by the file's path, size and time of last change, the box, the device pixel ratio and the
// colour handling: a changed photo has another key, and its old entry ages out. The folder is
// bounded, least recently used out first. Safe from any thread; it touches the disk only when
// asked for an entry or given one, so it is made on the window's thread and used on the
// loader's.

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// What an entry stands for.
struct TDrawnKey {
    std::string Path;
    std::string Version; // the file's size and time of last change (TLoaded::Version)
    QSize Box;           // pixels
    qreal Ratio = 1;     // device pixels per pixel
    std::string Colour;  // how colours were handled, as TDrawnCache::ColourHandling gives
    // The whole key as text; empty when the version is unknown (such a picture is not cached).
    std::string Text() const;
};

// An entry found: the drawn pixels and what the picture says about itself.
struct TDrawnEntry {
    QImage Pixels;   // at the drawn size (device pixels)
    QSize Picture;   // the picture's own size, upright
    QDateTime Taken; // invalid when unknown
};

class TDrawnCache {
public:
    // One part of an entry's bytes.
    using TPart = std::pair<const char*, std::size_t>;
    // Writes the parts, in order, as the whole file at path; false when it could not (a full
    // disk). Tests give their own.
    using TWriter = std::function<bool(const QString& path, const std::vector<TPart>& parts)>;

    static constexpr qint64 DefaultLimit = 256LL * 1024 * 1024;

    // folder: made when first written, private to the user; limit: bytes at most kept there.
    explicit TDrawnCache(QString folder, qint64 limit = DefaultLimit, TWriter writer = nullptr);

    // The entry for key; none (a null Pixels) when missing, damaged (then removed) or the
    // key's version is unknown.
    TDrawnEntry Find(const TDrawnKey& key);
    // Keeps pixels as the entry for key; a failed write (a full disk) stops caching for good.
    void Keep(const TDrawnKey& key, const TDrawnEntry& entry);
    // Removes every entry.
    void Clear();

    // Bytes the entries take now, as counted.
    qint64 Bytes() const;
    // False once a write failed.
    bool Writing() const;

    // How this build handles colours: part of every key, so a build that draws colours
    // differently finds none of another's entries.
    static std::string ColourHandling();

private:
    struct TFile {
        qint64 Bytes = 0;
        std::uint64_t Used = 0; // higher is more recent
    };
    QString FileOf(const TDrawnKey& key) const;
    void ScanOnce();                              // with Lock_ held
    void Used(const QString& name, qint64 bytes); // with Lock_ held
    void Forget(const QString& name);
    void TrimToLimit(); // with Lock_ held

    const QString Folder_;
    const qint64 Limit_;
    const TWriter Writer_;
    mutable std::mutex Lock_;
    bool Scanned_ = false;
    bool Writing_ = true;
    std::uint64_t Clock_ = 0;
    qint64 Bytes_ = 0;
    std::map<QString, TFile> Files_; // by file name
};
