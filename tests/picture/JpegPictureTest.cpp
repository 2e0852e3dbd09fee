#include "Errors.h"
#include "JpegPicture.h"
#include "JpegWriter.h"
#include "TestPictures.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// The stored picture that, shown with the EXIF orientation, stands as upright does.
QImage StoredFor(const QImage& upright, int orientation) {
    const bool swap = orientation >= 5;
    const int ws = swap ? upright.height() : upright.width();
    const int hs = swap ? upright.width() : upright.height();
    QImage stored(ws, hs, QImage::Format_RGB32);
    for (int sy = 0; sy < hs; ++sy)
        for (int sx = 0; sx < ws; ++sx) {
            int dx = sx, dy = sy;   // where the stored pixel shows when upright
            switch (orientation) {
            case 2: dx = ws - 1 - sx; break;
            case 3: dx = ws - 1 - sx; dy = hs - 1 - sy; break;
            case 4: dy = hs - 1 - sy; break;
            case 5: dx = sy; dy = sx; break;
            case 6: dx = hs - 1 - sy; dy = sx; break;
            case 7: dx = hs - 1 - sy; dy = ws - 1 - sx; break;
            case 8: dx = sy; dy = ws - 1 - sx; break;
            default: break;
            }
            stored.setPixel(sx, sy, upright.pixel(dx, dy));
        }
    return stored;
}

// A JPEG whose header claims another size; only the header is true to it.
TBytes WithClaimedSize(TBytes jpeg, int width, int height) {
    const TSegment sof = FindSegment(jpeg, 0xc0);
    jpeg[sof.Offset + 5] = static_cast<unsigned char>(height >> 8);
    jpeg[sof.Offset + 6] = static_cast<unsigned char>(height);
    jpeg[sof.Offset + 7] = static_cast<unsigned char>(width >> 8);
    jpeg[sof.Offset + 8] = static_cast<unsigned char>(width);
    return jpeg;
}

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
    const QImage upright = QuadrantPicture(64, 32);
    TJpegPicture picture(EncodeJpeg(StoredFor(upright, orientation), TJpegOptions().WithOrientation(orientation)));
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

INSTANTIATE_TEST_SUITE_P(Exif, JpegOrientationTest, testing::Range(1, 9),
                         [](const auto& info) { return "Orientation" + std::to_string(info.param); });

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
    const bool grey = options.Colour == TJpegColour::Grey;
    EXPECT_TRUE(HasQuadrants(picture.Pixels({96, 64}), grey));
    EXPECT_TRUE(HasQuadrants(picture.Pixels({24, 16}), grey));
}

INSTANTIATE_TEST_SUITE_P(Files, JpegCodingTest, testing::ValuesIn(CodingCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Scale and size ---------------------------------------------------------------------

struct TScaleCase {
    int Width, Height, Orientation;
    QSize Box;
    int Scale;
};

const TScaleCase ScaleCases[] = {
    {6000, 4000, 1, {340, 227}, 1},     // 24 MP into the default box
    {6000, 4000, 1, {1620, 1080}, 3},   // 24 MP into a full-HD box
    {640, 480, 1, {640, 480}, 8},
    {640, 480, 1, {320, 240}, 4},
    {640, 480, 1, {321, 240}, 5},       // one column more than half needs the next step
    {100, 50, 1, {340, 170}, 8},        // enlarged: nothing bigger to decode
    {17, 9, 1, {3, 2}, 1},              // libjpeg rounds scaled sides up
    {17, 9, 1, {3, 3}, 2},
    {480, 640, 6, {320, 240}, 4},       // stored on its side: the box turns with it
    {480, 640, 6, {240, 320}, 6},
    {65000, 65000, 1, {340, 340}, 1},
};

class JpegScaleTest : public testing::TestWithParam<TScaleCase> {};

TEST_P(JpegScaleTest, SmallestScaleThatCovers) {
    const TScaleCase& c = GetParam();
    const TBytes tiny = EncodeJpeg(QuadrantPicture(32, 32), TJpegOptions().WithOrientation(c.Orientation == 1 ? 0 : c.Orientation));
    const TJpegPicture picture(WithClaimedSize(tiny, c.Width, c.Height));
    EXPECT_EQ(picture.ScaleFor(c.Box), c.Scale);
}

INSTANTIATE_TEST_SUITE_P(Boxes, JpegScaleTest, testing::ValuesIn(ScaleCases));

TEST(JpegHeader, GivesTheSizeWithoutDecoding) {
    for (QSize size : {QSize(1, 1), QSize(17, 9), QSize(9, 17), QSize(640, 480), QSize(1000, 1), QSize(3, 700)}) {
        const TJpegPicture picture(EncodeJpeg(QuadrantPicture(size.width(), size.height())));
        EXPECT_EQ(QSize(picture.Width(), picture.Height()), size);
        EXPECT_EQ(picture.DecodeCount(), 0);
    }
}

TEST(JpegPixels, ExactlyTheSizeAskedFor) {
    TJpegPicture picture(EncodeJpeg(QuadrantPicture(64, 32)));
    for (QSize size : {QSize(64, 32), QSize(32, 16), QSize(100, 50), QSize(7, 3), QSize(1, 1), QSize(64, 64)}) {
        const QImage pixels = picture.Pixels(size);
        EXPECT_EQ(pixels.size(), size);
        EXPECT_EQ(pixels.format(), QImage::Format_RGB32);
    }
    EXPECT_TRUE(picture.Pixels({0, 10}).isNull());
}

TEST(JpegPixels, DecodesAgainOnlyForALargerSize) {
    TJpegPicture picture(EncodeJpeg(QuadrantPicture(640, 480)));
    EXPECT_EQ(picture.DecodeCount(), 0);   // loading reads the header only
    picture.Pixels({160, 120});
    picture.Pixels({160, 120});
    picture.Pixels({100, 75});
    EXPECT_EQ(picture.DecodeCount(), 1);
    picture.Pixels({320, 240});
    EXPECT_EQ(picture.DecodeCount(), 2);
    picture.Pixels({160, 120});
    picture.Pixels({1280, 960});
    picture.Pixels({2000, 1500});          // beyond the full picture: enlarged from it
    EXPECT_EQ(picture.DecodeCount(), 3);
}

TEST(JpegPixels, HugeHeaderIsReducedToTheBox) {
    const TBytes tiny = EncodeJpeg(QuadrantPicture(32, 32));
    TJpegPicture picture(WithClaimedSize(tiny, 65000, 65000));
    EXPECT_EQ(picture.Width(), 65000);
    // The data ends long before the claimed rows; libjpeg mends that with grey.
    const QImage pixels = picture.Pixels({340, 340});
    EXPECT_EQ(pixels.size(), QSize(340, 340));
}

TEST(JpegPixels, EmptyFileIsAnEmptyPicture) {
    TJpegPicture picture(TBytes{});
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
    EXPECT_TRUE(picture.Pixels({10, 10}).isNull());
}

// --- Damaged files ----------------------------------------------------------------------

TEST(JpegDamage, HeaderCutAnywhereIsAnError) {
    const TBytes jpeg = EncodeJpeg(QuadrantPicture(64, 32), TJpegOptions().WithOrientation(6));
    const TSegment sos = FindSegment(jpeg, 0xda);
    for (std::size_t cut = 1; cut < sos.Offset + sos.Length; ++cut) {
        const TBytes head(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_GT(JpegErrorCode(head), 0) << "cut after " << cut << " bytes";
    }
}

TEST(JpegDamage, DataCutShowsWhatArrived) {
    const TBytes jpeg = EncodeJpeg(QuadrantPicture(256, 256));
    const TSegment sos = FindSegment(jpeg, 0xda);
    const std::size_t dataStart = sos.Offset + sos.Length;
    const TBytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(dataStart + (jpeg.size() - dataStart) / 3));
    TJpegPicture picture(cut);
    const QImage pixels = picture.Pixels({256, 256});
    EXPECT_TRUE(Near(pixels.pixelColor(64, 32), Quadrant[0][0]));
    EXPECT_TRUE(Near(pixels.pixelColor(192, 224), QColor(128, 128, 128)));
}

QByteArray PngBytes() {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QuadrantPicture(32, 32).save(&buffer, "PNG");
    return png;
}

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
    return {
        {"Png", TBytes(png.begin(), png.end()), JERR_NO_SOI},
        {"Text", TBytes(text.begin(), text.end()), JERR_NO_SOI},
        {"OneByte", TBytes{0xff}, JERR_NO_SOI},
        {"SoiOnly", TBytes{0xff, 0xd8}, JERR_NO_IMAGE},
        {"TwelveBit", Patched(4, 12), JERR_BAD_PRECISION},
        {"Lossless", Patched(1, 0xc3), JERR_SOF_UNSUPPORTED},
        {"TooBig", WithClaimedSize(EncodeJpeg(QuadrantPicture(32, 32)), 65535, 65535), JERR_IMAGE_TOO_BIG},
        {"NoRows", WithClaimedSize(EncodeJpeg(QuadrantPicture(32, 32)), 32, 0), JERR_EMPTY_IMAGE},
    };
}

class JpegHeaderErrorTest : public testing::TestWithParam<THeaderErrorCase> {};

TEST_P(JpegHeaderErrorTest, ThrowsTheLibraryCode) {
    EXPECT_EQ(JpegErrorCode(GetParam().Bytes), GetParam().Code);
}

INSTANTIATE_TEST_SUITE_P(Files, JpegHeaderErrorTest, testing::ValuesIn(HeaderErrorCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(JpegDamage, DecodeErrorIsThrownOnce) {
    // The header names a quantisation table the file never defines; libjpeg finds out only
    // when it starts decoding.
    TJpegPicture picture(Patched(12, 3));
    EXPECT_EQ(picture.Width(), 32);
    try {
        picture.Pixels({32, 32});
        ADD_FAILURE() << "no error";
    } catch (const EJpegError& e) {
        EXPECT_EQ(e.Code, JERR_NO_QUANT_TABLE);
    }
    for (QSize size : {QSize(32, 32), QSize(64, 64), QSize(8, 8)}) {
        QImage pixels;
        EXPECT_NO_THROW(pixels = picture.Pixels(size));
        EXPECT_EQ(pixels.size(), size);
    }
    EXPECT_EQ(picture.DecodeCount(), 1);
}

} // namespace
