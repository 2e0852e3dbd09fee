#include "DrawnCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

constexpr char Magic[8] = {'G', 'L', 'D', 'R', 'A', 'W', 'N', '1'};
constexpr quint32 MaxKeyBytes = 1 << 16;
constexpr int MaxSide = 1 << 15;
const QString Suffix = QStringLiteral(".drawn");

// Written before the key and the pixels, in the machine's own byte order: the cache never
// leaves the machine.
struct THeader {
    char Magic[8];
    quint32 KeyBytes;
    qint32 PictureWidth, PictureHeight;
    qint32 Width, Height, Format, Stride;
    qint64 Taken; // milliseconds since 1970 UTC; Invalid when unknown
    quint64 Sum;  // of the pixels, so a damaged entry is told from a sound one
};
constexpr qint64 Invalid = INT64_MIN;

bool Kept(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// A sum that sees a changed or moved word, at memory speed: a slide read from the cache must
// cost little more than the read itself.
quint64 SumOf(const uchar* data, std::size_t bytes) {
    quint64 a = 1, b = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        a += word;
        b += a;
    }
    for (; i < bytes; ++i) {
        a += data[i];
        b += a;
    }
    return a ^ (b << 1) ^ (b >> 63);
}

bool WriteParts(const QString& path, const std::vector<TDrawnCache::TPart>& parts) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const auto& part : parts)
        if (file.write(part.first, qint64(part.second)) != qint64(part.second))
            return false;
    return file.flush() && file.error() == QFileDevice::NoError;
}

// Unique among the threads writing at once.
QString TempSuffix() {
    static std::atomic<unsigned> counter{0};
    return QStringLiteral(".%1.tmp").arg(++counter);
}

bool ReadExactly(QFile& file, char* into, qint64 bytes) {
    return file.read(into, bytes) == bytes;
}

} // namespace

std::string TDrawnKey::Text() const {
    if (Version.empty())
        return {};
    return Path + '\n' + Version + '\n' + std::to_string(Box.width()) + 'x' +
           std::to_string(Box.height()) + '@' + std::to_string(Ratio) + '\n' + Colour;
}

TDrawnCache::TDrawnCache(QString folder, qint64 limit, TWriter writer)
    : Folder_(std::move(folder)), Limit_(limit),
      Writer_(writer ? std::move(writer) : TWriter(WriteParts)) {}

std::string TDrawnCache::ColourHandling() {
    // Pictures are drawn in sRGB through their embedded profiles; a change to how colours are
    // drawn changes this text.
    return "srgb-1";
}

QString TDrawnCache::FileOf(const TDrawnKey& key) const {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(key.Text()), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex().left(40)) + Suffix;
}

TDrawnEntry TDrawnCache::Find(const TDrawnKey& key) {
    const std::string text = key.Text();
    if (text.empty())
        return {};
    const QString name = FileOf(key);
    {
        std::lock_guard<std::mutex> lock(Lock_);
        ScanOnce();
        if (Files_.find(name) == Files_.end())
            return {};
    }
    QFile file(Folder_ + QLatin1Char('/') + name);
    THeader header{};
    TDrawnEntry entry;
    const auto damaged = [&] {
        // Closed first: Windows removes no file that is open.
        file.close();
        Forget(name);
        return TDrawnEntry();
    };
    if (!file.open(QIODevice::ReadOnly))
        return damaged();
    if (!ReadExactly(file, reinterpret_cast<char*>(&header), sizeof header) ||
        std::memcmp(header.Magic, Magic, sizeof Magic) != 0 || header.KeyBytes != text.size() ||
        header.Width <= 0 || header.Height <= 0 || header.Width > MaxSide ||
        header.Height > MaxSide || !Kept(QImage::Format(header.Format)))
        return damaged();
    std::string stored(header.KeyBytes, '\0');
    if (!ReadExactly(file, stored.data(), header.KeyBytes))
        return damaged();
    // Two keys of one hash: the other's entry, not a damaged one.
    if (stored != text)
        return {};
    QImage pixels(header.Width, header.Height, QImage::Format(header.Format));
    const qint64 bytes = qint64(pixels.bytesPerLine()) * pixels.height();
    if (pixels.isNull() || header.Stride != pixels.bytesPerLine() ||
        file.size() != qint64(sizeof header) + header.KeyBytes + bytes ||
        !ReadExactly(file, reinterpret_cast<char*>(pixels.bits()), bytes) ||
        SumOf(pixels.constBits(), std::size_t(bytes)) != header.Sum)
        return damaged();
    entry.Pixels = std::move(pixels);
    entry.Picture = QSize(header.PictureWidth, header.PictureHeight);
    if (header.Taken != Invalid)
        entry.Taken = QDateTime::fromMSecsSinceEpoch(header.Taken, Qt::UTC).toLocalTime();
    const qint64 total = file.size();
    file.close();
    // The time of last change is the order of use the next run starts from.
    std::error_code ignored;
    std::filesystem::last_write_time(std::filesystem::u8path(file.fileName().toStdString()),
                                     std::filesystem::file_time_type::clock::now(), ignored);
    std::lock_guard<std::mutex> lock(Lock_);
    Used(name, total);
    return entry;
}

void TDrawnCache::Keep(const TDrawnKey& key, const TDrawnEntry& entry) {
    const std::string text = key.Text();
    if (text.empty() || entry.Pixels.isNull())
        return;
    {
        std::lock_guard<std::mutex> lock(Lock_);
        if (!Writing_)
            return;
        ScanOnce();
    }
    const QImage pixels = Kept(entry.Pixels.format())
                              ? entry.Pixels
                              : entry.Pixels.convertToFormat(QImage::Format_ARGB32);
    const qint64 bytes = qint64(pixels.bytesPerLine()) * pixels.height();
    THeader header{};
    std::memcpy(header.Magic, Magic, sizeof Magic);
    header.KeyBytes = quint32(text.size());
    header.PictureWidth = entry.Picture.width();
    header.PictureHeight = entry.Picture.height();
    header.Width = pixels.width();
    header.Height = pixels.height();
    header.Format = pixels.format();
    header.Stride = pixels.bytesPerLine();
    header.Taken = entry.Taken.isValid() ? entry.Taken.toMSecsSinceEpoch() : Invalid;
    header.Sum = SumOf(pixels.constBits(), std::size_t(bytes));
    const qint64 total = qint64(sizeof header) + qint64(text.size()) + bytes;
    if (text.size() > MaxKeyBytes || total > Limit_)
        return;
    if (!QDir().mkpath(Folder_))
        return;
    // Other users have no business seeing which photos were shown.
    QFile::setPermissions(Folder_,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString name = FileOf(key);
    const QString path = Folder_ + QLatin1Char('/') + name;
    const QString temp = path + TempSuffix();
    const std::vector<TPart> parts = {
        {reinterpret_cast<const char*>(&header), sizeof header},
        {text.data(), text.size()},
        {reinterpret_cast<const char*>(pixels.constBits()), std::size_t(bytes)}};
    // Written aside and renamed, so a reader never sees half an entry.
    if (!Writer_(temp, parts)) {
        QFile::remove(temp);
        std::lock_guard<std::mutex> lock(Lock_);
        Writing_ = false;
        return;
    }
    // An older entry of the key goes first (no rename replaces a file on Windows); where it
    // cannot go (a reader has it open on Windows), it stays, and this one is dropped.
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        return;
    }
    std::lock_guard<std::mutex> lock(Lock_);
    Used(name, total);
    TrimToLimit();
}

void TDrawnCache::Clear() {
    std::lock_guard<std::mutex> lock(Lock_);
    ScanOnce();
    for (const auto& file : Files_)
        QFile::remove(Folder_ + QLatin1Char('/') + file.first);
    Files_.clear();
    Bytes_ = 0;
}

qint64 TDrawnCache::Bytes() const {
    std::lock_guard<std::mutex> lock(Lock_);
    return Bytes_;
}

bool TDrawnCache::Writing() const {
    std::lock_guard<std::mutex> lock(Lock_);
    return Writing_;
}

void TDrawnCache::ScanOnce() {
    if (Scanned_)
        return;
    Scanned_ = true;
    QDir folder(Folder_);
    // Left by a run that ended while writing.
    for (const QString& temp : folder.entryList({QStringLiteral("*.tmp")}, QDir::Files))
        folder.remove(temp);
    // Oldest first, so the order of use goes on from the last run's.
    const QFileInfoList found =
        folder.entryInfoList({QLatin1Char('*') + Suffix}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& file : found)
        Used(file.fileName(), file.size());
    TrimToLimit();
}

void TDrawnCache::Used(const QString& name, qint64 bytes) {
    TFile& file = Files_[name];
    Bytes_ += bytes - file.Bytes;
    file.Bytes = bytes;
    file.Used = ++Clock_;
}

void TDrawnCache::Forget(const QString& name) {
    QFile::remove(Folder_ + QLatin1Char('/') + name);
    std::lock_guard<std::mutex> lock(Lock_);
    const auto found = Files_.find(name);
    if (found == Files_.end())
        return;
    Bytes_ -= found->second.Bytes;
    Files_.erase(found);
}

void TDrawnCache::TrimToLimit() {
    while (Bytes_ > Limit_ && !Files_.empty()) {
        const auto oldest =
            std::min_element(Files_.begin(), Files_.end(), [](const auto& a, const auto& b) {
                return a.second.Used < b.second.Used;
            });
        QFile::remove(Folder_ + QLatin1Char('/') + oldest->first);
        Bytes_ -= oldest->second.Bytes;
        Files_.erase(oldest);
    }
}
