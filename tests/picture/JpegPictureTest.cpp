/*
 * Encodes small synthetic pictures to JPEG in memory, often patches or cuts the bytes, and checks
 * what TJpegPicture reports, draws and throws for them. Expected results come from known quadrant
 * colours, from libjpeg's error codes, and from a plain libjpeg decode at 1/8 that must match
 * pixel for pixel. Byte edits go through the segment and scan finders, and their offsets count
 * from the marker's first byte. Several tests draw repeatedly from one picture object, since its
 * decode count, a released file and an error already thrown carry over, so the order of calls in
 * them is part of the check.
 */
#include "JpegPicture.h"
#include "Errors.h"
#include "JpegWriter.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QColor>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// The stored picture that, shown with the EXIF orientation, stands as upright does.
QImage StoredFor(const QImage& upright, int orientation) {
    // Orientations 5 to 8 exchange the sides: an upright picture of 64x32 is stored as 32x64. In
    // the cases below, ws and hs are the stored sides, so hs is the upright width there.
    const bool swap = orientation >= 5;
    const int ws = swap ? upright.height() : upright.width();
    const int hs = swap ? upright.width() : upright.height();
    QImage stored(ws, hs, QImage::Format_RGB32);
    for (int sy = 0; sy < hs; ++sy)
        for (int sx = 0; sx < ws; ++sx) {
            int dx = sx, dy = sy; // where the stored pixel shows when upright
            switch (orientation) {
            case 2:
                dx = ws - 1 - sx;
                break;
            case 3:
                dx = ws - 1 - sx;
                dy = hs - 1 - sy;
                break;
            case 4:
                dy = hs - 1 - sy;
                break;
            case 5:
                // Exchanging the coordinates mirrors the picture about the diagonal through its
                // top left corner; case 7 does the same about the other diagonal.
                dx = sy;
                dy = sx;
                break;
            case 6:
                // For an upright 64x32 the stored sides are 32x64, and the stored pixel 0,0 goes
                // to 63,0, the top right corner: showing the file turns it a quarter clockwise.
                // Case 8 sends the same pixel to 0,31, the bottom left, which is the turn the
                // other way.
                dx = hs - 1 - sy;
                dy = sx;
                break;
            case 7:
                dx = hs - 1 - sy;
                dy = ws - 1 - sx;
                break;
            case 8:
                dx = sy;
                dy = ws - 1 - sx;
                break;
            default:
                break;
            }
            stored.setPixel(sx, sy, upright.pixel(dx, dy));
        }
    return stored;
}

// A JPEG whose header claims another size; only the header is true to it.
TBytes WithClaimedSize(TBytes jpeg, int width, int height) {
    // Looks for the baseline frame header, so the bytes passed in must come from a baseline
    // encode. After the two marker bytes, two length bytes and the precision come height and then
    // width, high byte first: a width of 6000 is written as 0x17, 0x70.
    const TSegment sof = FindSegment(jpeg, 0xc0);
    jpeg[sof.Offset + 5] = static_cast<unsigned char>(height >> 8);
    jpeg[sof.Offset + 6] = static_cast<unsigned char>(height);
    jpeg[sof.Offset + 7] = static_cast<unsigned char>(width >> 8);
    jpeg[sof.Offset + 8] = static_cast<unsigned char>(width);
    return jpeg;
}

// Only constructs the picture and never draws it, so it sees the errors of reading the header. It
// returns -1 when nothing is thrown, and an exception of another type passes through and fails the
// test.
int JpegErrorCode(const TBytes& bytes) {
    try {
        TJpegPicture picture(bytes);
    } catch (const EJpegError& e) {
        EXPECT_EQ(e.what(), "JPEG error #" + std::to_string(e.Code));
        return e.Code;
    }
    return -1;
}

// --- Orientation -------------------------------------------------------------------------

class JpegOrientationTest : public testing::TestWithParam<int> {};

TEST_P(JpegOrientationTest, ShowsUprightAtEveryScale) {
    const int orientation = GetParam();
    // The sides differ, so a reader that turned the pixels but forgot to exchange width and height
    // would be caught.
    const QImage upright = QuadrantPicture(64, 32);
    TJpegPicture picture(
        EncodeJpeg(StoredFor(upright, orientation), TJpegOptions().WithOrientation(orientation)));
    EXPECT_EQ(picture.Orientation(), orientation);
    EXPECT_EQ(picture.Width(), 64);
    EXPECT_EQ(picture.Height(), 32);
    // Full size, half size (DCT 4/8), and a size below 1/8 that is reduced as rows arrive.
    for (QSize size : {QSize(64, 32), QSize(32, 16), QSize(4, 2)}) {
        const QImage pixels = picture.Pixels(size);
        EXPECT_EQ(pixels.size(), size);
        EXPECT_TRUE(HasQuadrants(pixels)) << size.width() << "x" << size.height();
    }
}

// Range leaves out its end, so this runs orientations 1 to 8.
INSTANTIATE_TEST_SUITE_P(Exif, JpegOrientationTest, testing::Range(1, 9), [](const auto& info) {
    return "Orientation" + std::to_string(info.param);
});

TEST(JpegOrientation, NoExifBlockMeansAsStored) {
    TJpegPicture picture(EncodeJpeg(QuadrantPicture(64, 32)));
    EXPECT_EQ(picture.Orientation(), 1);
    EXPECT_EQ(picture.Width(), 64);
    EXPECT_TRUE(HasQuadrants(picture.Pixels({64, 32})));
}

// --- Colour spaces and codings ----------------------------------------------------------

struct TCodingCase {
    const char* Name;
    TJpegOptions Options;
};

const TCodingCase CodingCases[] = {
    {"Baseline", TJpegOptions()},
    {"Progressive", TJpegOptions().WithProgressive()},
    {"Arithmetic", TJpegOptions().WithArithmetic()},
    {"ArithmeticProgressive", TJpegOptions().WithArithmetic().WithProgressive()},
    {"Grey", TJpegOptions().WithColour(TJpegColour::Grey)},
    {"GreyProgressive", TJpegOptions().WithColour(TJpegColour::Grey).WithProgressive()},
    {"CmykAdobe", TJpegOptions().WithColour(TJpegColour::Cmyk)},
    {"CmykPlain", TJpegOptions().WithColour(TJpegColour::Cmyk).Plain()},
    {"Ycck", TJpegOptions().WithColour(TJpegColour::Ycck)},
    {"YcckProgressive", TJpegOptions().WithColour(TJpegColour::Ycck).WithProgressive()},
};

class JpegCodingTest : public testing::TestWithParam<TCodingCase> {};

TEST_P(JpegCodingTest, ShowsTheColours) {
    const TJpegOptions& options = GetParam().Options;
    TJpegPicture picture(EncodeJpeg(QuadrantPicture(96, 64), options));
    EXPECT_EQ(picture.Width(), 96);
    EXPECT_EQ(picture.Height(), 64);
    // A grey file has lost its hues, so the quadrants are then compared in their grey form.
    const bool grey = options.Colour == TJpegColour::Grey;
    EXPECT_TRUE(HasQuadrants(picture.Pixels({96, 64}), grey));
    EXPECT_TRUE(HasQuadrants(picture.Pixels({24, 16}), grey));
    EXPECT_TRUE(HasQuadrants(picture.Pixels({12, 8}), grey)); // 1/8: progressive files read in part
}

INSTANTIATE_TEST_SUITE_P(Files, JpegCodingTest, testing::ValuesIn(CodingCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Scale and size ---------------------------------------------------------------------

struct TScaleCase {
    // Width and Height are the sides as stored, before the orientation is applied, while Box is
    // measured on the upright picture.
    int Width, Height, Orientation;
    QSize Box;
    // The numerator of libjpeg's scale in eighths: 3 means 3/8 and 8 the full size.
    int Scale;
};

// Both sides must cover the box. For 6000x4000 into 1620x1080, 2/8 gives 1500x1000, which is too
// small, and 3/8 gives 2250x1500. For 17x9, 1/8 is 3x2 after rounding up, so a 3x3 box needs 2/8,
// which is 5x3. With orientation 6 the stored 480x640 stands as 640x480, and a 240x320 box needs
// 6/8 for its height.
const TScaleCase ScaleCases[] = {
    {6000, 4000, 1, {340, 227}, 1},   // 24 MP into the default box
    {6000, 4000, 1, {1620, 1080}, 3}, // 24 MP into a full-HD box
    {640, 480, 1, {640, 480}, 8},
    {640, 480, 1, {320, 240}, 4},
    {640, 480, 1, {321, 240}, 5}, // one column more than half needs the next step
    {100, 50, 1, {340, 170}, 8},  // enlarged: nothing bigger to decode
    {17, 9, 1, {3, 2}, 1},        // libjpeg rounds scaled sides up
    {17, 9, 1, {3, 3}, 2},
    {480, 640, 6, {320, 240}, 4}, // stored on its side: the box turns with it
    {480, 640, 6, {240, 320}, 6},
    {65000, 65000, 1, {340, 340}, 1},
};

class JpegScaleTest : public testing::TestWithParam<TScaleCase> {};

TEST_P(JpegScaleTest, SmallestScaleThatCovers) {
    const TScaleCase& c = GetParam();
    const TBytes tiny =
        EncodeJpeg(QuadrantPicture(32, 32),
                   TJpegOptions().WithOrientation(c.Orientation == 1 ? 0 : c.Orientation));
    // The file holds only 32x32 pixels behind the claimed size. That does no harm, because
    // ScaleFor works from the header and nothing is drawn here.
    const TJpegPicture picture(WithClaimedSize(tiny, c.Width, c.Height));
    EXPECT_EQ(picture.ScaleFor(c.Box), c.Scale);
}

INSTANTIATE_TEST_SUITE_P(Boxes, JpegScaleTest, testing::ValuesIn(ScaleCases));

TEST(JpegHeader, GivesTheSizeWithoutDecoding) {
    for (QSize size : {QSize(1, 1), QSize(17, 9), QSize(9, 17), QSize(640, 480), QSize(1000, 1),
                       QSize(3, 700)}) {
        const TJpegPicture picture(EncodeJpeg(QuadrantPicture(size.width(), size.height())));
        EXPECT_EQ(QSize(picture.Width(), picture.Height()), size);
        // The size has to be known before the first drawing, so a decode in the constructor would
        // fail here.
        EXPECT_EQ(picture.DecodeCount(), 0);
    }
}

// Covers reducing, enlarging and, with 64x64, a change of the picture's proportions: the caller's
// size is met exactly and is not fitted to the aspect ratio.
TEST(JpegPixels, ExactlyTheSizeAskedFor) {
    TJpegPicture picture(EncodeJpeg(QuadrantPicture(64, 32)));
    for (QSize size :
         {QSize(64, 32), QSize(32, 16), QSize(100, 50), QSize(7, 3), QSize(1, 1), QSize(64, 64)}) {
        const QImage pixels = picture.Pixels(size);
        EXPECT_EQ(pixels.size(), size);
        EXPECT_EQ(pixels.format(), QImage::Format_RGB32);
    }
    // A size without area gives a null picture and no exception.
    EXPECT_TRUE(picture.Pixels({0, 10}).isNull());
}

TEST(JpegPixels, DecodesAgainOnlyForALargerSize) {
    TJpegPicture picture(EncodeJpeg(QuadrantPicture(640, 480)));
    EXPECT_EQ(picture.DecodeCount(), 0); // loading reads the header only
    // Needs 2/8 of 640x480, which is the first decode. The repeat and the smaller 100x75 must be
    // met from the pixels already held.
    picture.Pixels({160, 120});
    picture.Pixels({160, 120});
    picture.Pixels({100, 75});
    EXPECT_EQ(picture.DecodeCount(), 1);
    // This needs 4/8, more than is held, and so brings the second decode.
    picture.Pixels({320, 240});
    EXPECT_EQ(picture.DecodeCount(), 2);
    // Still no decode: the larger pixels held since the last call cover it. The next line asks for
    // more than the full 640x480, which takes the third decode, and after that there is nothing
    // larger to read.
    picture.Pixels({160, 120});
    picture.Pixels({1280, 960});
    picture.Pixels({2000, 1500}); // beyond the full picture: enlarged from it
    EXPECT_EQ(picture.DecodeCount(), 3);
}

TEST(JpegPixels, WithoutTheFileALargerSizeIsStretchedAndSaysSo) {
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive);
        TJpegOptions options;
        if (progressive)
            options = options.WithProgressive();
        TJpegPicture picture(EncodeJpeg(QuadrantPicture(640, 480), options));
        // Draws at 1/8 before the file is released, so these 80x60 pixels are what the later calls
        // have to work from.
        const QImage drawn = picture.Pixels({80, 60});
        picture.ReleaseFile();
        // The size already drawn must come back identical without the file.
        EXPECT_EQ(picture.Pixels({80, 60}), drawn);
        picture.Pixels({40, 30});
        // Must be asked before the larger request: equal and smaller sizes lose nothing, and only
        // stretching may set the flag.
        EXPECT_FALSE(picture.Coarse());
        // Also with a progressive file's scans left unread: their check reads the file again.
        const QImage larger = picture.Pixels({320, 240});
        EXPECT_EQ(larger.size(), QSize(320, 240));
        EXPECT_TRUE(picture.Coarse());
        // The check is wanted only for the progressive file, where a 1/8 drawing can leave scans
        // unread; the baseline file expects false.
        EXPECT_EQ(picture.TakeRestCheck(), progressive);
        EXPECT_EQ(picture.DecodeCount(), 1);
        // The same colour where a quadrant's inside lies.
        const QColor was = drawn.pixelColor(10, 10), is = larger.pixelColor(40, 40);
        // The sizes differ by a factor of 4, so 10,10 in the small picture and 40,40 in the large
        // one are the same place, inside the top left quadrant. The limit is on the sum over the
        // three channels.
        EXPECT_LE(std::abs(was.red() - is.red()) + std::abs(was.green() - is.green()) +
                      std::abs(was.blue() - is.blue()),
                  6);
    }
}

TEST(JpegPixels, HugeHeaderIsReducedToTheBox) {
    const TBytes tiny = EncodeJpeg(QuadrantPicture(32, 32));
    // Even at 1/8 the claimed picture is 8125x8125, far above the box, so the rest of the
    // reduction happens after libjpeg's own scaling.
    TJpegPicture picture(WithClaimedSize(tiny, 65000, 65000));
    EXPECT_EQ(picture.Width(), 65000);
    // The data ends long before the claimed rows; libjpeg mends that with grey.
    const QImage pixels = picture.Pixels({340, 340});
    EXPECT_EQ(pixels.size(), QSize(340, 340));
}

TEST(JpegPixels, EmptyFileIsAnEmptyPicture) {
    // No bytes at all is a valid, empty picture and does not throw; a single byte is already an
    // error, as the OneByte case below shows.
    TJpegPicture picture(TBytes{});
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
    EXPECT_TRUE(picture.Pixels({10, 10}).isNull());
}

// --- Damaged files ----------------------------------------------------------------------

TEST(JpegDamage, HeaderCutAnywhereIsAnError) {
    // The orientation adds an EXIF block, so the cuts also fall inside that.
    const TBytes jpeg = EncodeJpeg(QuadrantPicture(64, 32), TJpegOptions().WithOrientation(6));
    const TSegment sos = FindSegment(jpeg, 0xda);
    // Starts at 1 because an empty file is not an error, and stops one byte short of the end of
    // the scan header, from where on the header is complete and reading it would succeed.
    for (std::size_t cut = 1; cut < sos.Offset + sos.Length; ++cut) {
        const TBytes head(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(cut));
        // JpegErrorCode gives -1 if nothing was thrown, so a cut that goes unnoticed fails this
        // too.
        EXPECT_GT(JpegErrorCode(head), 0) << "cut after " << cut << " bytes";
    }
}

TEST(JpegDamage, DataCutShowsWhatArrived) {
    const TBytes jpeg = EncodeJpeg(QuadrantPicture(256, 256));
    const TSegment sos = FindSegment(jpeg, 0xda);
    const std::size_t dataStart = sos.Offset + sos.Length;
    // Keeps a third of the compressed data. A baseline file stores its blocks row by row, so the
    // rows near the top are there and those near the bottom are not.
    const TBytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(
                                                      dataStart + (jpeg.size() - dataStart) / 3));
    TJpegPicture picture(cut);
    const QImage pixels = picture.Pixels({256, 256});
    EXPECT_TRUE(Near(pixels.pixelColor(64, 32), Quadrant[0][0]));
    // The mid grey that libjpeg leaves where no data came, at a place deep in the lower right
    // quadrant.
    EXPECT_TRUE(Near(pixels.pixelColor(192, 224), QColor(128, 128, 128)));
}

QByteArray PngBytes() {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QuadrantPicture(32, 32).save(&buffer, "PNG");
    return png;
}

// Changes one byte of the frame header, counted from the marker's 0xff: 1 is the marker code
// itself, 4 the sample precision, 12 the quantisation table number of the first component. The
// segment is looked up before the write, so changing the marker code works as well.
TBytes Patched(std::size_t offsetInSof, unsigned char value, unsigned char marker = 0xc0) {
    TBytes jpeg = EncodeJpeg(QuadrantPicture(32, 32));
    jpeg[FindSegment(jpeg, marker).Offset + offsetInSof] = value;
    return jpeg;
}

struct THeaderErrorCase {
    const char* Name;
    TBytes Bytes;
    int Code;
};

std::vector<THeaderErrorCase> HeaderErrorCases() {
    const QByteArray png = PngBytes();
    const std::string text = "These are not the pixels you are looking for.\n";
    // The sizes sit around libjpeg's limit of 65500 a side: 65535 is refused here, while 65000
    // passes in the tests above. SoiOnly is a proper start with nothing after it, so the complaint
    // is about the missing image and not about the file type.
    return {
        {"Png", TBytes(png.begin(), png.end()), JERR_NO_SOI},
        {"Text", TBytes(text.begin(), text.end()), JERR_NO_SOI},
        {"OneByte", TBytes{0xff}, JERR_NO_SOI},
        {"SoiOnly", TBytes{0xff, 0xd8}, JERR_NO_IMAGE},
        {"TwelveBit", Patched(4, 12), JERR_BAD_PRECISION},
        {"Lossless", Patched(1, 0xc3), JERR_SOF_UNSUPPORTED},
        {"TooBig", WithClaimedSize(EncodeJpeg(QuadrantPicture(32, 32)), 65535, 65535),
         JERR_IMAGE_TOO_BIG},
        {"NoRows", WithClaimedSize(EncodeJpeg(QuadrantPicture(32, 32)), 32, 0), JERR_EMPTY_IMAGE},
    };
}

class JpegHeaderErrorTest : public testing::TestWithParam<THeaderErrorCase> {};

TEST_P(JpegHeaderErrorTest, ThrowsTheLibraryCode) {
    // The error must come from the constructor, since JpegErrorCode asks for no pixels.
    EXPECT_EQ(JpegErrorCode(GetParam().Bytes), GetParam().Code);
}

INSTANTIATE_TEST_SUITE_P(Files, JpegHeaderErrorTest, testing::ValuesIn(HeaderErrorCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(JpegDamage, DecodeErrorIsThrownOnce) {
    // The header names a quantisation table the file never defines; libjpeg finds out only
    // when it starts decoding.
    TJpegPicture picture(Patched(12, 3));
    // The constructor accepts the file, as the table number is not followed up while the header is
    // read.
    EXPECT_EQ(picture.Width(), 32);
    try {
        picture.Pixels({32, 32});
        ADD_FAILURE() << "no error";
    } catch (const EJpegError& e) {
        EXPECT_EQ(e.Code, JERR_NO_QUANT_TABLE);
    }
    // After the error was reported once, each size asked for is served without throwing, so a
    // window that redraws does not meet the same error again.
    for (QSize size : {QSize(32, 32), QSize(64, 64), QSize(8, 8)}) {
        QImage pixels;
        EXPECT_NO_THROW(pixels = picture.Pixels(size));
        EXPECT_EQ(pixels.size(), size);
    }
    // The failed attempt counts as the one decode. The larger 64x64 does not start another,
    // although it would for an undamaged file.
    EXPECT_EQ(picture.DecodeCount(), 1);
}

// --- Progressive files at 1/8 -------------------------------------------------------------

// libjpeg's plain decode at 1/8: every scan read before any row comes out, default settings.
QImage PlainEighth(const TBytes& jpeg) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr err{};
    // The error manager has to be in place before the decompressor is created, because creation
    // can already report errors. The standard manager ends the whole process on a fatal error, so
    // this helper may only be given files that libjpeg can decode, cut or not.
    info.err = jpeg_std_error(&err);
    err.output_message = [](j_common_ptr) {}; // a cut file warns; the test says what it expects
    jpeg_create_decompress(&info);
    // libjpeg reads straight from this memory without copying it, so the bytes must stay alive
    // until the decompressor is destroyed.
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    // Scale and output colour are set between reading the header, which fills in the defaults, and
    // starting the decode, which fixes them.
    info.scale_num = 1;
    info.scale_denom = 8;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // The output sides are final only after the start. They are rounded up: 389x261 gives 49x33.
    QImage out(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    std::vector<unsigned char> row(std::size_t(info.output_width) * 3);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on.
        const int y = int(info.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
    }
    jpeg_destroy_decompress(&info);
    return out;
}

// Compares exactly, with no tolerance. A failure reports the number of differing pixels and the
// place and colours of the first, in row order.
testing::AssertionResult SamePixels(const QImage& got, const QImage& want) {
    if (got.size() != want.size())
        return testing::AssertionFailure() << "size " << got.width() << "x" << got.height();
    // Counted up inside the condition below, after the comparison, so it rises only for differing
    // pixels and the text is built just for the first of them.
    int differ = 0;
    QString first;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y) && differ++ == 0)
                first = QString("%1,%2 is %3, not %4")
                            .arg(x)
                            .arg(y)
                            .arg(got.pixelColor(x, y).name(), want.pixelColor(x, y).name());
    if (differ == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << differ << " pixels differ; " << first.toStdString();
}

// Scans over the luma (0) and chroma (1, 2) components; DC scans may hold several.
TJpegScan Dc(std::vector<int> components, int ah, int al) {
    // The pair ah, al gives the successive approximation: 0,1 sends the values without their
    // lowest bit, 1,0 adds that bit later, and 0,0 sends them whole at once. The zeros before it
    // limit the scan to coefficient 0, the DC term.
    return {std::move(components), 0, 0, ah, al};
}
// Takes a single component because a progressive AC scan may not interleave several. The range ss
// to se lies within 1 to 63.
TJpegScan Ac(int component, int ss, int se, int ah, int al) {
    return {{component}, ss, se, ah, al};
}

struct TEighthCase {
    const char* Name;
    TJpegOptions Options;
};

const TEighthCase EighthCases[] = {
    // libjpeg's own order: the DC terms are complete after the luma's first bits, the chroma
    // after its refinement; the luma's last bit comes last.
    {"SimpleProgression", TJpegOptions().WithProgressive()},
    {"SimpleProgressionFullChroma", TJpegOptions().WithProgressive().WithFullChroma()},
    {"SimpleProgressionGrey", TJpegOptions().WithProgressive().WithColour(TJpegColour::Grey)},
    {"SimpleProgressionArithmetic", TJpegOptions().WithProgressive().WithArithmetic()},
    {"SimpleProgressionRestarts", TJpegOptions().WithProgressive().WithRestartRows(1)},
    // The DC terms in two successive-approximation scans, the second after every AC scan.
    {"DcRefinedLast",
     TJpegOptions().WithScans({Dc({0, 1, 2}, 0, 1), Ac(0, 1, 63, 0, 0), Ac(1, 1, 63, 0, 0),
                               Ac(2, 1, 63, 0, 0), Dc({0, 1, 2}, 1, 0)})},
    // DC a component at a time; chroma refined last, after the luma is complete.
    {"ChromaRefinedLast",
     TJpegOptions().WithScans({Dc({0}, 0, 1), Dc({1}, 0, 1), Dc({2}, 0, 1), Ac(0, 1, 5, 0, 1),
                               Dc({0, 1, 2}, 1, 0), Ac(1, 1, 63, 0, 1), Ac(2, 1, 63, 0, 1),
                               Ac(0, 6, 63, 0, 1), Ac(0, 1, 63, 1, 0), Ac(1, 1, 63, 1, 0),
                               Ac(2, 1, 63, 1, 0)})},
    // Luma complete before anything else arrives for the chroma.
    {"LumaFirst", TJpegOptions().WithScans({Dc({0}, 0, 0), Ac(0, 1, 63, 0, 0), Dc({1, 2}, 0, 0),
                                            Ac(1, 1, 63, 0, 0), Ac(2, 1, 63, 0, 0)})},
};

class JpegEighthTest : public testing::TestWithParam<TEighthCase> {
protected:
    // Sides that are not whole MCUs, so the edge blocks are there too.
    TBytes Encoded() const { return EncodeJpeg(DetailedPicture(389, 261), GetParam().Options); }
};

TEST_P(JpegEighthTest, EqualsAFullDecode) {
    const TBytes jpeg = Encoded();
    const QImage full = PlainEighth(jpeg);
    TJpegPicture picture(jpeg);
    // The plain decode's size must be one that the picture decodes at 1/8 too. Then no resampling
    // comes in between, and the pixels can be compared exactly.
    ASSERT_EQ(picture.ScaleFor(full.size()), 1);
    EXPECT_TRUE(SamePixels(picture.Pixels(full.size()), full));
}

TEST_P(JpegEighthTest, CutFileShowsWhatAPlainDecodeShows) {
    const TBytes jpeg = Encoded();
    // Cuts each scan after 1/4, 1/2 and 3/4 of its data: a scan with data from 1000 to 1400 is cut
    // at 1100, 1200 and 1300. The cuts stay out of the tables between scans, where libjpeg can
    // raise a fatal error that PlainEighth would not survive.
    for (const TScanPlace& scan : FindScans(jpeg))
        for (std::size_t quarter = 1; quarter <= 3; ++quarter) {
            const TBytes cut(jpeg.begin(),
                             jpeg.begin() + static_cast<std::ptrdiff_t>(
                                                scan.Data + (scan.End - scan.Data) * quarter / 4));
            // Here the standard is the plain decode of the same cut file, so the picture must fill
            // in missing data just as libjpeg does.
            const QImage plain = PlainEighth(cut);
            TJpegPicture picture(cut);
            QImage pixels;
            EXPECT_NO_THROW(pixels = picture.Pixels(plain.size()));
            EXPECT_TRUE(SamePixels(pixels, plain))
                << "cut after " << cut.size() << " of " << jpeg.size() << " bytes";
        }
}

INSTANTIATE_TEST_SUITE_P(Scans, JpegEighthTest, testing::ValuesIn(EighthCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(JpegEighth, CutInTheLastScanLacksNothing) {
    // libjpeg's order ends with the luma's last bit, which no 1/8 pixel reads.
    const TBytes jpeg = EncodeJpeg(DetailedPicture(389, 261), TJpegOptions().WithProgressive());
    const TScanPlace last = FindScans(jpeg).back();
    // Makes sure that the encoder's scan order is the one this test relies on. Counted from the
    // scan marker, byte 4 is the number of components and byte 5 the first one's id.
    ASSERT_EQ(jpeg[last.Header + 4], 1); // one component: the luma
    ASSERT_EQ(jpeg[last.Header + 5], 1);
    TJpegPicture picture(TBytes(
        jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>((last.Data + last.End) / 2)));
    // Decoded from the whole file and not from the cut one, which is what shows that nothing is
    // lacking.
    const QImage full = PlainEighth(jpeg);
    QImage pixels;
    EXPECT_NO_THROW(pixels = picture.Pixels(full.size()));
    EXPECT_TRUE(SamePixels(pixels, full));
}

// TopOnly means the lower part stays grey, Everything that all four quadrants show, and Error that
// the first drawing throws.
enum class TCutShows { TopOnly, Everything, Error };

struct TCutCase {
    const char* Name;
    int Scan;    // libjpeg's order: DC, luma 1-5, chroma, chroma, luma 6-63, luma, DC, ...
    bool InData; // halfway through the scan's data, or through the tables before its header
    TCutShows Shows;
};

// At 1/8 a quadrant picture depends on the DC terms. Cutting the first DC scan loses the lower
// rows, while a cut in the DC refinement costs only the lowest bit of some of them, which is
// within the colour tolerance.
const TCutCase CutCases[] = {
    {"InTheDcScan", 0, true, TCutShows::TopOnly},
    {"InTheFirstLumaAcScan", 1, true, TCutShows::Everything},
    {"InTheDcRefinement", 6, true, TCutShows::Everything},
    // libjpeg reads the end it puts in as part of the table.
    {"InTheTablesOfTheFirstChromaScan", 2, false, TCutShows::Error},
};

class JpegEighthCutTest : public testing::TestWithParam<TCutCase> {};

TEST_P(JpegEighthCutTest, ShowsWhatArrived) {
    const TCutCase& c = GetParam();
    const TBytes jpeg = EncodeJpeg(QuadrantPicture(256, 256), TJpegOptions().WithProgressive());
    const std::vector<TScanPlace> scans = FindScans(jpeg);
    const TScanPlace& scan = scans[std::size_t(c.Scan)];
    // A cut in the tables goes halfway between the end of the previous scan and this scan's
    // header, so such a case needs a scan number of at least 1.
    const std::size_t cut = c.InData ? (scan.Data + scan.End) / 2
                                     : (scans[std::size_t(c.Scan) - 1].End + scan.Header) / 2;
    TJpegPicture picture(TBytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(cut)));
    QImage pixels;
    // The first drawing must throw and the second must not. What is left is the grey picture.
    if (c.Shows == TCutShows::Error) {
        EXPECT_THROW(picture.Pixels({32, 32}), EJpegError);
        EXPECT_NO_THROW(pixels = picture.Pixels({32, 32}));
        // Every scan is read before any row comes out.
        EXPECT_EQ(pixels.pixel(16, 4), 0xff808080u);
        return;
    }
    EXPECT_NO_THROW(pixels = picture.Pixels({32, 32}));
    ASSERT_EQ(pixels.size(), QSize(32, 32));
    // At 32x32 a quadrant is 16 pixels wide, so 8,4 and 24,4 lie in the two upper ones. Row 4
    // stands for rows 32 to 39 of 256, well before a cut halfway through the scan.
    EXPECT_TRUE(Near(pixels.pixelColor(8, 4), Quadrant[0][0]));
    EXPECT_TRUE(Near(pixels.pixelColor(24, 4), Quadrant[0][1]));
    if (c.Shows == TCutShows::TopOnly)
        EXPECT_TRUE(Near(pixels.pixelColor(16, 30), QColor(128, 128, 128)));
    else
        EXPECT_TRUE(HasQuadrants(pixels));
    // A larger size asks for more of the cut file than the 1/8 drawing did, and must not throw
    // either.
    EXPECT_NO_THROW(picture.Pixels({256, 256}));
}

INSTANTIATE_TEST_SUITE_P(Progressive, JpegEighthCutTest, testing::ValuesIn(CutCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(JpegEighth, ErrorInALaterScanIsThrownOnce) {
    TBytes jpeg = EncodeJpeg(QuadrantPicture(256, 256), TJpegOptions().WithProgressive());
    // The first chroma AC scan, which a 1/8 picture of 4:2:0 colour reads, names an AC table
    // the file never defines.
    const std::size_t chroma = FindScans(jpeg)[2].Header;
    // Checks, before the byte is patched, that this scan holds one component and that it is not
    // the luma.
    ASSERT_EQ(jpeg[chroma + 4], 1);
    ASSERT_NE(jpeg[chroma + 5], 1);
    // The byte after the component id holds the DC table number in its high half and the AC table
    // number in its low half, so this names AC table 3.
    jpeg[chroma + 6] = 0x03;
    TJpegPicture picture(jpeg);
    try {
        picture.Pixels({32, 32});
        ADD_FAILURE() << "no error";
    } catch (const EJpegError& e) {
        EXPECT_EQ(e.Code, JERR_NO_HUFF_TABLE);
    }
    // The sizes equal, exceed and fall below the failed one, and each is answered with a grey
    // picture instead of a second exception.
    for (QSize size : {QSize(32, 32), QSize(256, 256), QSize(8, 8)}) {
        QImage pixels;
        EXPECT_NO_THROW(pixels = picture.Pixels(size));
        ASSERT_EQ(pixels.size(), size);
        // No row had come out when the error came.
        EXPECT_EQ(pixels.pixel(size.width() / 4, size.height() / 4), 0xff808080u);
    }
    // The request for 256x256 must not have started a new decode of a file already known to fail.
    EXPECT_EQ(picture.DecodeCount(), 1);
}

} // namespace
