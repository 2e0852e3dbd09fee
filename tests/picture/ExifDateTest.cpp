// When the photo was taken: EXIF DateTimeOriginal, else the file's modification time.
#include "Exif.h"
#include "JpegWriter.h"
#include "Picture.h"
#include "TestPictures.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Offsets into the block ExifDateBlock writes ("Exif\0\0", then the TIFF header at 6).
constexpr std::size_t Tiff = 6;
// The second entry of the first directory: past the 8-byte TIFF header, the 2-byte entry count and
// one 12-byte entry, its value lies 8 bytes in.
constexpr std::size_t PointerValue = Tiff + 8 + 2 + 12 + 8; // the EXIF IFD's offset
// The first directory takes 2 + 2 * 12 + 4 bytes after the header, so the EXIF directory starts at
// 38. Its count of entries and the entry's tag and type come before this field.
constexpr std::size_t DateCount = Tiff + 38 + 2 + 4;        // DateTimeOriginal's count
constexpr std::size_t DateType = Tiff + 38 + 2 + 2;
constexpr std::size_t DateText = Tiff + 56;

// Damage changes the finished block by fixed offsets and sets low bytes in place, which fits only
// little-endian blocks; the cases that use it all have BigEndian false.
struct TDateCase {
    const char* Name;
    std::string Date;
    bool BigEndian;
    std::function<void(TBytes&)> Damage; // may be empty
    std::string Expected;
};

// Expected is empty wherever no usable date can be read. TextOffsetOutside turns the text's offset
// from 56 into 240, and ExifIfdOutside sets the second byte of the directory's offset, moving it
// up by 0x7f00. CutInsideTheText leaves ten characters while the count still promises the full
// text.
const TDateCase DateCases[] = {
    {"Intel", "2019:07:14 16:05:09", false, nullptr, "2019:07:14 16:05:09"},
    {"Motorola", "2003:12:31 23:59:59", true, nullptr, "2003:12:31 23:59:59"},
    {"UnknownDateOfZeros", "0000:00:00 00:00:00", false, nullptr, ""},
    {"UnknownDateOfSpaces", "                   ", false, nullptr, ""},
    {"NotADate", "yesterday at noon..", false, nullptr, ""},
    {"TooShort", "2019:07:14", false, nullptr, ""},
    {"CutInsideTheText", "2019:07:14 16:05:09", false, [](TBytes& b) { b.resize(DateText + 10); },
     ""},
    {"TextOffsetOutside", "2019:07:14 16:05:09", false, [](TBytes& b) { b[DateCount + 4] = 0xf0; },
     ""},
    {"ExifIfdOutside", "2019:07:14 16:05:09", false, [](TBytes& b) { b[PointerValue + 1] = 0x7f; },
     ""},
    {"NotAscii", "2019:07:14 16:05:09", false, [](TBytes& b) { b[DateType] = 7; }, ""},
    {"CountTooSmall", "2019:07:14 16:05:09", false, [](TBytes& b) { b[DateCount] = 4; }, ""},
    {"NoSignature", "2019:07:14 16:05:09", false, [](TBytes& b) { b[0] = 'X'; }, ""},
};

class ExifDateTest : public testing::TestWithParam<TDateCase> {};

TEST_P(ExifDateTest, ReadsTheDateOrNothing) {
    const TDateCase& c = GetParam();
    TBytes block = ExifDateBlock(c.Date, c.BigEndian);
    // A std::function made from nullptr is empty, and calling it would throw.
    if (c.Damage)
        c.Damage(block);
    EXPECT_EQ(ExifDateTimeOriginal(block.data(), block.size()), c.Expected);
    // Every shorter block is read only inside its bytes.
    for (std::size_t n = 0; n < block.size(); ++n)
        ExifDateTimeOriginal(block.data(), n);
}

INSTANTIATE_TEST_SUITE_P(Blocks, ExifDateTest, testing::ValuesIn(DateCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ExifDate, TheOrientationBesideTheDateStillCounts) {
    const TBytes block = ExifDateBlock("2019:07:14 16:05:09", true, 6);
    EXPECT_EQ(ExifOrientation(block.data(), block.size()), 6);
    // A block with an orientation but no date must give an empty string, not an error.
    const TBytes plain = ExifBlock(3);
    EXPECT_EQ(ExifDateTimeOriginal(plain.data(), plain.size()), "");
}

TEST(PictureTaken, ComesFromTheExifBlockElseFromTheFilesTime) {
    TTempDir folder;
    const std::string dated = folder / "dated.jpg", undated = folder / "undated.jpg";
    WriteFile(dated, EncodeJpeg(QuadrantPicture(16, 8),
                                TJpegOptions().WithTakenAt("2019:07:14 16:05:09")));
    WriteFile(undated, EncodeJpeg(QuadrantPicture(16, 8)));
    const QDateTime modified(QDate(2011, 2, 3), QTime(4, 5, 6));
    QFile file(QString::fromStdString(undated));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Set after the contents are written, as writing would move the time again. Qt needs the file
    // open for this call.
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    // One object goes through all the steps, so each must replace the time left by the one before:
    // the undated file must not keep the dated one's, and an assigned picture has none.
    TPicture picture;
    EXPECT_FALSE(picture.Taken().isValid());
    picture.LoadFromFile(dated);
    EXPECT_EQ(picture.Taken(), QDateTime(QDate(2019, 7, 14), QTime(16, 5, 9)));
    picture.LoadFromFile(undated);
    EXPECT_EQ(picture.Taken(), modified);
    picture.Assign(QuadrantPicture(4, 4));
    EXPECT_FALSE(picture.Taken().isValid());
}

} // namespace
