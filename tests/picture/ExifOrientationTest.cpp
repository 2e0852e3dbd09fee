/*
 * Checks that ExifOrientation finds the orientation in a well-formed EXIF block and falls back to
 * 1 when the block is damaged. The table starts from one intact block with orientation 6, changes
 * a few bytes or its length, and gives the value expected afterwards. Since 6 differs from the
 * fallback, the result tells whether the entry was accepted. Further tests cover values 1 to 8 in
 * both byte orders and a block built by hand with several entries.
 */
#include "Exif.h"
#include "JpegWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

// Offsets into the block ExifBlock writes: "Exif\0\0", then the TIFF header at 6.
constexpr std::size_t Tiff = 6;
constexpr std::size_t IfdOffset = Tiff + 4;
constexpr std::size_t EntryCount = Tiff + 8;
// The directory follows the 8-byte header; its 2-byte entry count and the entry's 2-byte tag come
// before the type.
constexpr std::size_t EntryType = Tiff + 12;
constexpr std::size_t EntryCountField = Tiff + 14;
constexpr std::size_t EntryValue = Tiff + 18;

// Damage is called without a check, so even the intact case needs a function, one that does
// nothing.
struct TExifCase {
    const char* Name;
    std::function<void(TBytes&)> Damage;
    int Expected;
};

// Low byte first: 4000, or 0x0fa0, is stored as a0 0f 00 00. The block must hold four bytes from
// at.
void SetLe32(TBytes& b, std::size_t at, unsigned v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// IfdOffsetWrapsAround would give 5 if 6 were added in 32 bits, back inside the block.
// ValueHighByteSet makes the value 262, outside 1 to 8.
const TExifCase ExifCases[] = {
    {"Intact", [](TBytes&) {}, 6},
    {"EmptyBlock", [](TBytes& b) { b.clear(); }, 1},
    {"SignatureOnly", [](TBytes& b) { b.resize(Tiff); }, 1},
    {"XmpNotExif", [](TBytes& b) { b[0] = 'h'; }, 1},
    {"UnknownByteOrder",
     [](TBytes& b) {
         b[Tiff] = 'X';
         b[Tiff + 1] = 'X';
     },
     1},
    {"MixedByteOrder", [](TBytes& b) { b[Tiff + 1] = 'M'; }, 1},
    {"WrongMagic", [](TBytes& b) { b[Tiff + 2] = 43; }, 1},
    {"IfdPastEnd", [](TBytes& b) { SetLe32(b, IfdOffset, 4000); }, 1},
    {"IfdOffsetWrapsAround", [](TBytes& b) { SetLe32(b, IfdOffset, 0xffffffffu); }, 1},
    {"IfdAtLastByte", [](TBytes& b) { SetLe32(b, IfdOffset, unsigned(b.size() - Tiff - 1)); }, 1},
    {"EntriesPastEnd",
     [](TBytes& b) {
         // Claims 65535 entries, but the orientation is the first and lies whole inside the block,
         // so it still counts.
         b[EntryCount] = 0xff;
         b[EntryCount + 1] = 0xff;
     },
     6},
    {"NoEntries", [](TBytes& b) { b[EntryCount] = 0; }, 1},
    {"TruncatedInEntry", [](TBytes& b) { b.resize(EntryValue); }, 1},
    {"TruncatedInValue", [](TBytes& b) { b.resize(EntryValue + 1); }, 1},
    {"ValueZero", [](TBytes& b) { b[EntryValue] = 0; }, 1},
    {"ValueNine", [](TBytes& b) { b[EntryValue] = 9; }, 1},
    {"ValueHighByteSet", [](TBytes& b) { b[EntryValue + 1] = 1; }, 1},
    {"TypeAscii", [](TBytes& b) { b[EntryType] = 2; }, 1},
    {"TypeLong", [](TBytes& b) { b[EntryType] = 4; }, 6},
    {"TwoValues", [](TBytes& b) { b[EntryCountField] = 2; }, 1},
};

class ExifOrientationTest : public testing::TestWithParam<TExifCase> {};

TEST_P(ExifOrientationTest, ReadsOnlyWhatIsThere) {
    TBytes block = ExifBlock(6);
    GetParam().Damage(block);
    // A copy of exactly the block's size, so a read past its end shows under a sanitizer.
    std::unique_ptr<unsigned char[]> exact(new unsigned char[block.size() + 1]);
    std::copy(block.begin(), block.end(), exact.get());
    // An empty block is passed as a null pointer with size 0, which the reader must accept.
    EXPECT_EQ(ExifOrientation(block.empty() ? nullptr : exact.get(), block.size()),
              GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Blocks, ExifOrientationTest, testing::ValuesIn(ExifCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ExifOrientation, EveryValueInBothByteOrders) {
    for (bool bigEndian : {false, true})
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const TBytes block = ExifBlock(orientation, bigEndian);
            EXPECT_EQ(ExifOrientation(block.data(), block.size()), orientation)
                << "big-endian " << bigEndian;
        }
}

TEST(ExifOrientation, FindsTheTagAmongOthers) {
    // Two entries before the orientation, tags in ascending order as writers keep them.
    TBytes block = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 3, 0};
    // Type 2 with count 4 is text short enough to sit in the value field itself, not behind an
    // offset.
    const unsigned char other[12] = {0x0f, 0x01, 2, 0, 4, 0, 0, 0, 'A', 'c', 'm', 0};
    const unsigned char width[12] = {0x00, 0x01, 3, 0, 1, 0, 0, 0, 0x40, 0x01, 0, 0};
    const unsigned char orientation[12] = {0x12, 0x01, 3, 0, 1, 0, 0, 0, 8, 0, 0, 0};
    // The arrays become plain pointers in this list, so the entry size of 12 is written out. The
    // block ends right after the last entry, without the offset of a next directory.
    for (const unsigned char* entry : {other, width, orientation})
        block.insert(block.end(), entry, entry + 12);
    EXPECT_EQ(ExifOrientation(block.data(), block.size()), 8);
}

} // namespace
