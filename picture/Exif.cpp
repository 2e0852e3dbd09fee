/*
 * Finds the orientation and the capture date in EXIF data and turns a decoded image upright. The
 * two APP1 readers check the "Exif" signature, then walk TIFF directories through a reader that
 * tests each offset before touching a byte. The date lies two levels down, behind a pointer in the
 * first directory, while the orientation is in the first directory itself. PNG and WebP files are
 * searched chunk by chunk for the same structure, which is handed to the JPEG reader with its
 * signature put back when absent. A failed lookup gives 1 or an empty string.
 */
#include "Exif.h"

#include <QTransform>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A bounds-checked view of the TIFF structure inside the EXIF block. The block comes from the
// file, so every offset in it is suspect.
class TTiffReader {
public:
    TTiffReader(const unsigned char* data, std::size_t size) : Data_(data), Size_(size) {}

    // Must succeed before any number is read, since it settles the byte order that U16 and U32
    // use. The 8 bytes asked for hold the order mark, the 42 and the offset of the first
    // directory.
    bool ReadByteOrder() {
        if (Size_ < 8)
            return false;
        if (Data_[0] == 'I' && Data_[1] == 'I')
            BigEndian_ = false;
        else if (Data_[0] == 'M' && Data_[1] == 'M')
            BigEndian_ = true;
        else
            return false;
        std::uint32_t magic = 0;
        // Read in the order just chosen, so a mark that contradicts the data fails: 42 with its
        // bytes swapped is 10752.
        return U16(2, magic) && magic == 42;
    }

    bool U16(std::size_t offset, std::uint32_t& value) const {
        // Written as a subtraction because offset + 2 could wrap round for a huge offset. The
        // first test keeps the subtraction itself from going below zero.
        if (offset > Size_ || Size_ - offset < 2)
            return false;
        const unsigned char* p = Data_ + offset;
        value = BigEndian_ ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
        return true;
    }

    bool U32(std::size_t offset, std::uint32_t& value) const {
        std::uint32_t high = 0, low = 0;
        if (offset > Size_ || Size_ - offset < 4)
            return false;
        // The halves are read in file order: the high one comes first in big-endian data, the low
        // one in little-endian.
        if (BigEndian_) {
            if (!U16(offset, high) || !U16(offset + 2, low))
                return false;
        } else {
            if (!U16(offset, low) || !U16(offset + 2, high))
                return false;
        }
        value = high << 16 | low;
        return true;
    }

    // The bytes [offset, offset + count) when they lie inside the structure.
    const unsigned char* Bytes(std::size_t offset, std::size_t count) const {
        if (offset > Size_ || Size_ - offset < count)
            return nullptr;
        return Data_ + offset;
    }

private:
    const unsigned char* Data_;
    std::size_t Size_;
    bool BigEndian_ = false;
};

constexpr std::uint32_t OrientationTag = 0x0112;
constexpr std::uint32_t ExifIfdTag = 0x8769;
constexpr std::uint32_t DateTimeOriginalTag = 0x9003;
constexpr std::uint32_t TypeAscii = 2;
constexpr std::uint32_t TypeShort = 3;
constexpr std::uint32_t TypeLong = 4;
constexpr std::size_t EntryBytes = 12;

// An entry of an image file directory: its type, count, and where its value lies (in the entry
// itself when it fits in four bytes, else at the offset the entry holds).
struct TIfdEntry {
    std::uint32_t Type = 0;
    std::uint32_t Count = 0;
    std::size_t ValueAt = 0;
};

// Searches the directory at ifd, which is a 2-byte count followed by 12-byte entries. The type and
// count of passed-over entries are written to found as well, so it means something only when the
// result is true. With ifd 8, the second entry starts at 8 + 2 + 12 = 22 and its value field at
// 30.
bool FindEntry(const TTiffReader& tiff, std::uint32_t ifd, std::uint32_t tag, TIfdEntry& found) {
    std::uint32_t count = 0;
    if (!tiff.U16(ifd, count))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = std::size_t{ifd} + 2 + i * EntryBytes;
        std::uint32_t t = 0, offset = 0;
        if (!tiff.U16(entry, t) || !tiff.U16(entry + 2, found.Type) ||
            !tiff.U32(entry + 4, found.Count))
            return false;
        if (t != tag)
            continue;
        const std::size_t unit = found.Type == TypeShort ? 2 : found.Type == TypeLong ? 4 : 1;
        // One LONG takes exactly 4 bytes and stays in the entry; a 20-character ASCII date does
        // not fit, so the field holds its offset instead.
        if (std::size_t{found.Count} * unit <= 4) {
            found.ValueAt = entry + 8;
        } else {
            if (!tiff.U32(entry + 8, offset))
                return false;
            // Not checked here: the caller reads through U32 or Bytes, which refuse an offset
            // outside the structure.
            found.ValueAt = offset;
        }
        return true;
    }
    return false;
}

// The caller must make sure that count bytes can be read; a zero byte counts as a non-digit and
// ends the test.
bool Digits(const char* text, int count) {
    for (int i = 0; i < count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// "YYYY:MM:DD HH:MM:SS" with a month and day that are not zero.
bool WellFormedDate(const char* t) {
    if (!Digits(t, 4) || t[4] != ':' || !Digits(t + 5, 2) || t[7] != ':' || !Digits(t + 8, 2) ||
        t[10] != ' ' || !Digits(t + 11, 2) || t[13] != ':' || !Digits(t + 14, 2) || t[16] != ':' ||
        !Digits(t + 17, 2))
        return false;
    // A blank date such as "0000:00:00 00:00:00" has the right shape and is turned away only here.
    return std::strncmp(t + 5, "00", 2) != 0 && std::strncmp(t + 8, "00", 2) != 0;
}

} // namespace

std::string ExifDateTimeOriginal(const unsigned char* data, std::size_t size) {
    static const unsigned char Signature[6] = {'E', 'x', 'i', 'f', 0, 0};
    constexpr std::size_t DateLength = 19;
    if (data == nullptr || size < sizeof Signature ||
        std::memcmp(data, Signature, sizeof Signature) != 0)
        return {};
    // Offsets in the structure count from the byte-order mark, so the reader starts after the six
    // signature bytes.
    TTiffReader tiff(data + sizeof Signature, size - sizeof Signature);
    std::uint32_t ifd0 = 0, exifIfd = 0;
    TIfdEntry pointer, date;
    if (!tiff.ReadByteOrder() || !tiff.U32(4, ifd0) || !FindEntry(tiff, ifd0, ExifIfdTag, pointer))
        return {};
    if (pointer.Count != 1 || !tiff.U32(pointer.ValueAt, exifIfd) ||
        !FindEntry(tiff, exifIfd, DateTimeOriginalTag, date))
        return {};
    // 19 characters are enough, so a date stored without its closing zero is accepted too.
    if (date.Type != TypeAscii || date.Count < DateLength)
        return {};
    // Asking for all 19 bytes at once covers the furthest index WellFormedDate reads, which is 18.
    const auto* text = reinterpret_cast<const char*>(tiff.Bytes(date.ValueAt, DateLength));
    if (text == nullptr || !WellFormedDate(text))
        return {};
    return std::string(text, DateLength);
}

int ExifOrientation(const unsigned char* data, std::size_t size) {
    static const unsigned char Signature[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (data == nullptr || size < sizeof Signature ||
        std::memcmp(data, Signature, sizeof Signature) != 0)
        return 1;
    TTiffReader tiff(data + sizeof Signature, size - sizeof Signature);
    std::uint32_t ifd = 0, count = 0;
    if (!tiff.ReadByteOrder() || !tiff.U32(4, ifd) || !tiff.U16(ifd, count))
        return 1;
    // The first orientation entry decides: if it is unusable the answer is 1, and later entries
    // are not tried.
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = std::size_t{ifd} + 2 + i * EntryBytes;
        std::uint32_t tag = 0, type = 0, n = 0, value = 0;
        if (!tiff.U16(entry, tag) || !tiff.U16(entry + 2, type) || !tiff.U32(entry + 4, n))
            return 1;
        if (tag != OrientationTag)
            continue;
        // Some writers store the orientation as a LONG; the value sits in the entry either way.
        if (n != 1)
            return 1;
        // A SHORT fills only the first two bytes of the value field. Read as a LONG in big-endian
        // data, orientation 6 would come out as 6 * 65536 = 393216.
        if (type == TypeShort) {
            if (!tiff.U16(entry + 8, value))
                return 1;
        } else if (type == TypeLong) {
            if (!tiff.U32(entry + 8, value))
                return 1;
        } else {
            return 1;
        }
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

// Mirroring and turning by quarters are exact, so no pixel is resampled here.
QImage Upright(const QImage& stored, int orientation) {
    // A clockwise quarter turn. Orientations 5 and 7 add a mirroring after it, which amounts to
    // flipping the picture about one of its diagonals; the order matters, as mirroring first would
    // swap the two results.
    const QTransform quarter = QTransform().rotate(90);
    switch (orientation) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return stored.mirrored(true, true);
    case 4:
        return stored.mirrored(false, true);
    case 5:
        return stored.transformed(quarter).mirrored(true, false);
    case 6:
        return stored.transformed(quarter);
    case 7:
        return stored.transformed(quarter).mirrored(false, true);
    case 8:
        return stored.transformed(QTransform().rotate(270));
    default:
        return stored;
    }
}

namespace {

std::uint32_t Big32(const unsigned char* p) {
    // Each byte is widened before its shift, so a top byte of 0x80 or more does not land in the
    // sign bit of an int.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint32_t Little32(const unsigned char* p) {
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// The orientation in a TIFF structure, with or without the "Exif\0\0" that APP1 puts first.
int TiffOrientation(const unsigned char* data, std::size_t size) {
    // The sixth byte compared is the literal's own terminating zero.
    if (size >= 6 && std::memcmp(data, "Exif\0", 6) == 0)
        return ExifOrientation(data, size);
    // ExifOrientation insists on the signature, so a bare TIFF structure is copied behind one.
    std::vector<unsigned char> payload{'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), data, data + size);
    return ExifOrientation(payload.data(), payload.size());
}

} // namespace

int FileOrientation(const unsigned char* data, std::size_t size) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 8 && std::memcmp(data, png, 8) == 0) {
        // Chunks: length, type, data, CRC; eXIf comes before the pixels.
        for (std::size_t at = 8; size - at >= 12;) {
            const std::uint32_t length = Big32(data + at);
            // The 12 bytes are the length, type and CRC around the data. This test also keeps the
            // step below from carrying at past size, so the loop's size - at cannot wrap.
            if (length > size - at - 12)
                return 1;
            if (std::memcmp(data + at + 4, "eXIf", 4) == 0)
                return TiffOrientation(data + at + 8, length);
            if (std::memcmp(data + at + 4, "IDAT", 4) == 0)
                return 1;
            at += 12 + std::size_t(length);
        }
        return 1;
    }
    // The first chunk starts at 12, after "RIFF", a 4-byte size and "WEBP".
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) {
        // Chunks: FourCC, little-endian length, data padded to an even length.
        for (std::size_t at = 12; at <= size && size - at >= 8;) {
            const std::uint32_t length = Little32(data + at + 4);
            if (length > size - at - 8)
                return 1;
            if (std::memcmp(data + at, "EXIF", 4) == 0)
                return TiffOrientation(data + at + 8, length);
            // A chunk of 5 bytes moves at by 8 + 5 + 1 = 14. When the padding byte is absent at
            // the end of the file, at lands one past size, which the loop tests before it
            // subtracts.
            at += 8 + std::size_t(length) + (length & 1u);
        }
    }
    return 1;
}
