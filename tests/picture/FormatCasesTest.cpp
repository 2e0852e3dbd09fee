// Each kind of PNG, WebP, HEIC and AVIF file the program meets, made here with Qt's writers and
// libheif's encoders: whole, it shows at every drawn size; cut short, or with a header claiming
// 8000 x 8000 pixels, it fails with one message naming its format, then shows grey at the drawn
// size.
#include "Errors.h"
#include "FormatWriters.h"
#include "Picture.h"
#include "TestPictures.h"
#include "TestSupport.h"

#ifdef GLIMMORA_HEIF_WRITER
#include "HeifWriter.h"
#endif

#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

const QSize Claimed(8000, 8000);

struct TFormatCase {
    std::string Name; // the test's name and the file's, with its extension
    std::function<TBytes()> Make;
    std::string Prefix;     // how its messages start
    bool Grey = false;      // a grey picture: its quadrants are grey
    bool CanvasMay = false; // an animation's canvas may be larger than its frames
};

void PrintTo(const TFormatCase& c, std::ostream* out) {
    *out << c.Name;
}

QImage WithAlpha(QImage picture) {
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    // Half see-through in the middle: the colours under it stay.
    for (int y = picture.height() / 3; y < 2 * picture.height() / 3; ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, (picture.pixel(x, y) & 0x00ffffff) | 0x80000000);
    return picture;
}

const QImage Plain = QuadrantPicture(128, 64);

// Plain in 8-bit grey by the weights the checks use (Qt's own conversion weighs otherwise).
QImage GreyPlain() {
    QImage grey(Plain.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.scanLine(y)[x] = uchar(qGray(Plain.pixel(x, y)));
    return grey;
}

bool HasWebp() {
    return QImageReader::supportedImageFormats().contains("webp") &&
           QImageWriter::supportedImageFormats().contains("webp");
}

std::vector<TFormatCase> Cases() {
    QImage blank(Plain.size(), QImage::Format_RGB32);
    blank.fill(Qt::darkCyan);
    std::vector<TFormatCase> cases = {
        {"rgb.png", [] { return EncodeQt(Plain, "png"); }, "PNG error: "},
        {"deep.png",
         [] { return EncodeQt(WithAlpha(Plain).convertToFormat(QImage::Format_RGBA64), "png"); },
         "PNG error: "},
        {"alpha.png", [] { return EncodeQt(WithAlpha(Plain), "png"); }, "PNG error: "},
        {"grey.png", [] { return EncodeQt(GreyPlain(), "png"); }, "PNG error: ", true},
        {"palette.png",
         [] { return EncodeQt(Plain.convertToFormat(QImage::Format_Indexed8), "png"); },
         "PNG error: "},
        {"interlaced.png", [] { return InterlacedPng(Plain); }, "PNG error: "},
        {"animated.png",
         [blank] {
             return AnimatedPng({Plain, blank});
         },
         "PNG error: "},
    };
    if (HasWebp()) { // WithoutTheWebpPluginWebpIsRefusedClearly
        cases.push_back(
            {"lossless.webp", [] { return EncodeQt(Plain, "webp", 100); }, "WebP error: "});
        cases.push_back({"lossy.webp", [] { return EncodeQt(Plain, "webp", 80); }, "WebP error: "});
        cases.push_back(
            {"alpha.webp", [] { return EncodeQt(WithAlpha(Plain), "webp", 100); }, "WebP error: "});
        cases.push_back({"animated.webp",
                         [blank] {
                             return AnimatedWebp({Plain, blank});
                         },
                         "WebP error: ", false, true});
    }
#ifdef GLIMMORA_HEIF_WRITER
    auto heif = [](THeifRecipe recipe) { return [recipe] { return EncodeHeif(Plain, recipe); }; };
    // Debian 12's aom, through libheif 1.15, aborts on a 10-bit picture: 10 bits are HEVC's.
    THeifRecipe hevc, deep, thumbnail, several, avif;
    deep.BitDepth = 10;
    thumbnail.ThumbnailBox = 32;
    several.ImageBefore = blank;
    avif.Format = heif_compression_AV1;
    cases.push_back({"plain.heic", heif(hevc), "HEIF error: "});
    cases.push_back({"thumbnail.heic", heif(thumbnail), "HEIF error: "});
    cases.push_back({"several.heif", heif(several), "HEIF error: "});
    cases.push_back({"plain.avif", heif(avif), "AVIF error: "});
    cases.push_back({"deep.heic", heif(deep), "HEIF error: "});
#endif
    return cases;
}

// The bytes with the header claiming Claimed, in the file's own way.
TBytes Lying(const std::string& name, const TBytes& bytes) {
    const std::string ext = name.substr(name.rfind('.') + 1);
    if (ext == "png")
        return PngClaiming(bytes, Claimed);
    if (ext == "webp")
        return WebpClaiming(bytes, Claimed);
#ifdef GLIMMORA_HEIF_WRITER
    return HeifClaiming(bytes, Claimed);
#else
    return bytes;
#endif
}

class FormatCasesTest : public testing::TestWithParam<TFormatCase> {
protected:
    void SetUp() override {
        Bytes_ = GetParam().Make();
        ASSERT_FALSE(Bytes_.empty()) << "this build cannot write " << GetParam().Name;
        Picture_.Assign(QuadrantPicture(167, 79));
    }

    // Loads bytes and draws them at size; the message of the one failure, empty for none.
    std::string LoadAndDraw(const TBytes& bytes, QSize size) {
        try {
            Picture_.LoadFromFile(Folder_.MakeFile(GetParam().Name, bytes), true);
            Picture_.Pixels(size);
        } catch (const EPictureError& e) {
            return e.what();
        }
        return {};
    }

    // After a failure the picture draws without another error: grey at the size drawn.
    void ExpectGreyAfterwards(QSize size) {
        QImage pixels;
        EXPECT_NO_THROW(pixels = Picture_.Pixels(size));
        EXPECT_EQ(pixels.size(), size);
        if (Picture_.Width() != 167) { // the file's header read: its pixels failed
            EXPECT_EQ(pixels.pixelColor(size.width() / 2, size.height() / 2), QColor(Qt::gray));
        }
    }

    TTempDir Folder_;
    TPicture Picture_;
    TBytes Bytes_;
};

TEST_P(FormatCasesTest, ShowsAtEveryDrawnSize) {
    const TFormatCase& c = GetParam();
    EXPECT_EQ(LoadAndDraw(Bytes_, {32, 16}), "");
    EXPECT_EQ(Picture_.Width(), 128);
    EXPECT_EQ(Picture_.Height(), 64);
    for (const QSize size : {QSize(32, 16), QSize(100, 50), QSize(128, 64), QSize(256, 128)}) {
        const QImage pixels = Picture_.Pixels(size);
        EXPECT_EQ(pixels.size(), size);
        EXPECT_EQ(pixels.format(), QImage::Format_RGB32);
        EXPECT_TRUE(HasQuadrants(pixels, c.Grey)) << size.width() << " x " << size.height();
    }
}

TEST_P(FormatCasesTest, CutShortFailsOnceThenShowsGrey) {
    const TBytes cut(Bytes_.begin(), Bytes_.begin() + long(Bytes_.size() / 2));
    const std::string message = LoadAndDraw(cut, {64, 32});
    EXPECT_EQ(message.rfind(GetParam().Prefix, 0), 0u) << message;
    EXPECT_GT(message.size(), GetParam().Prefix.size());
    ExpectGreyAfterwards({64, 32});
}

TEST_P(FormatCasesTest, HeaderClaimingMoreFailsOnceThenShowsGrey) {
    const TFormatCase& c = GetParam();
    const std::string message = LoadAndDraw(Lying(c.Name, Bytes_), {100, 100});
    if (c.CanvasMay && message.empty()) {
        // A larger canvas is the animation's own: its first frame shows in a corner.
        EXPECT_EQ(Picture_.Width(), Claimed.width());
        return;
    }
    EXPECT_EQ(message.rfind(c.Prefix, 0), 0u) << message;
    ExpectGreyAfterwards({100, 100});
}

INSTANTIATE_TEST_SUITE_P(Files, FormatCasesTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TFormatCase>& info) {
                             std::string name = info.param.Name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

} // namespace
