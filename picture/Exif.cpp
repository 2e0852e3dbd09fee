#include "Exif.h"

#include <cstdint>
#include <cstring>

namespace {

// A bounds-checked view of the TIFF structure inside the EXIF block. The block comes from the
// file, so every offset in it is suspect.
class TTiffReader {
public:
    TTiffReader(const unsigned char* data, std::size_t size) : Data_(data), Size_(size) {}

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
        return U16(2, magic) && magic == 42;
    }

    bool U16(std::size_t offset, std::uint32_t& value) const {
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

private:
    const unsigned char* Data_;
    std::size_t Size_;
    bool BigEndian_ = false;
};

constexpr std::uint32_t OrientationTag = 0x0112;
constexpr std::uint32_t TypeShort = 3;
constexpr std::uint32_t TypeLong = 4;
constexpr std::size_t EntryBytes = 12;

} // namespace

int ExifOrientation(const unsigned char* data, std::size_t size) {
    static const unsigned char Signature[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (data == nullptr || size < sizeof Signature ||
        std::memcmp(data, Signature, sizeof Signature) != 0)
        return 1;
    TTiffReader tiff(data + sizeof Signature, size - sizeof Signature);
    std::uint32_t ifd = 0, count = 0;
    if (!tiff.ReadByteOrder() || !tiff.U32(4, ifd) || !tiff.U16(ifd, count))
        return 1;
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
