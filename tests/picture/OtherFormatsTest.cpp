// PNG and WebP files, shown when all formats are on: size, pixels at the drawn size, the pixel
// limit for PNG, which cannot be decoded smaller, and damaged files.
#include "Errors.h"
#include "FormatWriters.h"
#include "JpegWriter.h"
#include "Picture.h"
#include "TestPictures.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TBytes Encode(const QImage& image, const char* format) {
    const TBytes bytes = EncodeQt(image, format);
    EXPECT_FALSE(bytes.empty()) << "Qt cannot write " << format;
    return bytes;
}

void PutU32(TBytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<unsigned char>(value >> shift));
}

// A PNG whose header claims width x height pixels; no pixel data follows.
TBytes PngHeader(std::uint32_t width, std::uint32_t height) {
    TBytes bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    PutU32(bytes, 13);
    const std::size_t type = bytes.size();
    bytes.insert(bytes.end(), {'I', 'H', 'D', 'R'});
    PutU32(bytes, width);
    PutU32(bytes, height);
    bytes.insert(bytes.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
    PutU32(bytes, Crc32(bytes.data() + type, bytes.size() - type));
    // An empty IDAT: the reader takes the header as read once the pixels begin.
    PutU32(bytes, 0);
    bytes.insert(bytes.end(), {'I', 'D', 'A', 'T'});
    PutU32(bytes, Crc32(bytes.data() + bytes.size() - 4, 4));
    PutU32(bytes, 0);
    bytes.insert(bytes.end(), {'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82});
    return bytes;
}

// The PNG's signature and header, then the start of a chunk claiming a gigabyte.
TBytes LongChunkAfterHeader(const TBytes& png) {
    TBytes bytes(png.begin(), png.begin() + 33);
    PutU32(bytes, 1u << 30);
    bytes.insert(bytes.end(), {'z', 'T', 'X', 't', 0, 0, 0, 0});
    return bytes;
}

// Whether this Qt reads and writes WebP (its image-formats plugin; the Windows SDK has none).
bool HasWebp() {
    return QImageReader::supportedImageFormats().contains("webp") &&
           QImageWriter::supportedImageFormats().contains("webp");
}

class OtherFormatsTest : public testing::Test {
protected:
    void ShowPlaceholder() { Picture_.Assign(QuadrantPicture(167, 79)); }
    void ExpectPlaceholder() {
        EXPECT_EQ(Picture_.Width(), 167);
        EXPECT_EQ(Picture_.Height(), 79);
    }

    TTempDir Folder_;
    TPicture Picture_;
};

struct TFormatCase {
    const char* Name;
    const char* Format;
};

const TFormatCase FormatCases[] = {
    {"a.png", "png"}, {"b.PNG", "png"}, {"c.webp", "webp"}, {"d.WebP", "webp"}};

TEST_F(OtherFormatsTest, PngAndWebpShowAtTheDrawnSize) {
    for (const TFormatCase& c : FormatCases) {
        if (std::string(c.Format) == "webp" && !HasWebp())
            continue; // WithoutTheWebpPluginWebpIsRefusedClearly
        const std::string path =
            Folder_.MakeFile(c.Name, Encode(QuadrantPicture(128, 64), c.Format));
        Picture_.LoadFromFile(path, true);
        EXPECT_EQ(Picture_.Width(), 128) << c.Name;
        EXPECT_EQ(Picture_.Height(), 64) << c.Name;
        for (const QSize size : {QSize(32, 16), QSize(128, 64), QSize(256, 128)}) {
            const QImage pixels = Picture_.Pixels(size);
            EXPECT_EQ(pixels.size(), size) << c.Name;
            EXPECT_EQ(pixels.format(), QImage::Format_RGB32) << c.Name;
            EXPECT_TRUE(HasQuadrants(pixels)) << c.Name;
        }
    }
}

TEST_F(OtherFormatsTest, OtherFormatsOnlyWithAllFormats) {
    for (const char* name : {"a.png", "b.webp", "c.heic", "d.heif", "e.avif"}) {
        ShowPlaceholder();
        const std::string path = Folder_.MakeFile(name, Encode(QuadrantPicture(64, 32), "png"));
        EXPECT_THROW(Picture_.LoadFromFile(path), EInvalidGraphic) << name;
        ExpectPlaceholder();
    }
}

TEST_F(OtherFormatsTest, PngBeyondThePixelLimitIsRefusedUnread) {
    ShowPlaceholder();
    try {
        Picture_.LoadFromFile(Folder_.MakeFile("huge.png", PngHeader(70000, 70000)), true);
        ADD_FAILURE() << "loaded";
    } catch (const EPictureError& e) {
        EXPECT_STREQ(e.what(), "PNG error: picture too large (70000 x 70000 pixels)");
    }
    ExpectPlaceholder();
    // Just within the limit the header is taken.
    EXPECT_NO_THROW(
        Picture_.LoadFromFile(Folder_.MakeFile("wide.png", PngHeader(65536, 1024)), true));
}

TEST_F(OtherFormatsTest, SixteenBitPngWithinThePixelLimitShows) {
    // 36 megapixels at 8 bytes a pixel as Qt reads it: more than Qt's own allocation limit.
    Picture_.LoadFromFile(Folder_.MakeFile("deep.png", BlackPng({6000, 6000}, 16)), true);
    const QImage pixels = Picture_.Pixels({340, 340});
    EXPECT_EQ(pixels.size(), QSize(340, 340));
    EXPECT_EQ(pixels.pixelColor(170, 170), QColor(Qt::black));
}

struct TDamageCase {
    const char* Name;
    TBytes Bytes;
    const char* Prefix; // how the message starts
};

TEST_F(OtherFormatsTest, WithoutTheWebpPluginWebpIsRefusedClearly) {
    if (HasWebp())
        GTEST_SKIP() << "this Qt reads WebP";
    ShowPlaceholder();
    try {
        Picture_.LoadFromFile(Folder_.MakeFile("a.webp", TBytes{'R', 'I', 'F', 'F'}), true);
        ADD_FAILURE() << "loaded";
    } catch (const EPictureError& e) {
        EXPECT_STREQ(e.what(), "WebP pictures are not supported in this build");
    }
    ExpectPlaceholder();
}

TEST_F(OtherFormatsTest, DamagedFilesGiveOneClearError) {
    const TBytes png = Encode(QuadrantPicture(128, 64), "png");
    std::vector<TDamageCase> cases = {
        {"text.png", TBytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}, "PNG error: not a PNG"},
        {"empty.png", TBytes{}, "PNG error: "},
        {"cut.png", TBytes(png.begin(), png.begin() + long(png.size() / 2)), "PNG error: "},
        // A text chunk after the header claiming a gigabyte, where the file ends.
        {"long-chunk.png", LongChunkAfterHeader(png),
         "PNG error: the zTXt chunk runs past the end of the file"},
    };
    if (HasWebp()) {
        const TBytes webp = Encode(QuadrantPicture(128, 64), "webp");
        cases.push_back(
            {"jpeg.webp", EncodeJpeg(QuadrantPicture(32, 32)), "WebP error: not a WebP"});
        cases.push_back({"cut.webp", TBytes(webp.begin(), webp.begin() + long(webp.size() / 2)),
                         "WebP error: "});
    }
    for (const TDamageCase& c : cases) {
        ShowPlaceholder();
        const std::string path = Folder_.MakeFile(c.Name, c.Bytes);
        std::string message;
        try {
            Picture_.LoadFromFile(path, true);
            // The header read; the damage shows when drawn, once.
            Picture_.Pixels({64, 32});
        } catch (const EPictureError& e) {
            message = e.what();
        }
        EXPECT_EQ(message.rfind(c.Prefix, 0), 0u) << c.Name << ": " << message;
        if (Picture_.Width() != 167) {
            EXPECT_NO_THROW(EXPECT_EQ(Picture_.Pixels({64, 32}).size(), QSize(64, 32))) << c.Name;
        }
    }
}

} // namespace

namespace {

// The PNG with an eXIf chunk recording the orientation put right after its header.
TBytes PngWithOrientation(const TBytes& png, int orientation) {
    const TBytes block = ExifBlock(orientation);
    TBytes chunk;
    PutU32(chunk, std::uint32_t(block.size() - 6));
    chunk.insert(chunk.end(), {'e', 'X', 'I', 'f'});
    chunk.insert(chunk.end(), block.begin() + 6, block.end()); // TIFF only, as PNG keeps it
    PutU32(chunk, Crc32(chunk.data() + 4, chunk.size() - 4));
    TBytes out = png;
    out.insert(out.begin() + 33, chunk.begin(), chunk.end()); // after the signature and IHDR
    return out;
}

// The WebP with an EXIF chunk recording the orientation after its picture.
TBytes WebpWithOrientation(const TBytes& webp, int orientation) {
    const TBytes block = ExifBlock(orientation);
    TBytes out = webp;
    out.insert(out.end(), {'E', 'X', 'I', 'F'});
    const auto length = std::uint32_t(block.size() - 6);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(length >> shift));
    out.insert(out.end(), block.begin() + 6, block.end());
    if (length & 1u)
        out.push_back(0);
    const auto riff = std::uint32_t(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + std::size_t(i)] = static_cast<unsigned char>(riff >> (8 * i));
    return out;
}

} // namespace

TEST_F(OtherFormatsTest, ExifOrientationStandsThePictureUpright) {
    // Stored turned a quarter to the left; orientation 6 turns it back.
    const QImage stored = QuadrantPicture(64, 128).transformed(QTransform().rotate(270));
    const struct {
        const char* Name;
        TBytes Bytes;
    } cases[] = {
        {"turned.png", PngWithOrientation(Encode(stored, "png"), 6)},
        {"turned.webp", HasWebp() ? WebpWithOrientation(Encode(stored, "webp"), 6) : TBytes()}};
    for (const auto& c : cases) {
        if (std::string(c.Name) == "turned.webp" && !HasWebp())
            continue; // WithoutTheWebpPluginWebpIsRefusedClearly
        Picture_.LoadFromFile(Folder_.MakeFile(c.Name, c.Bytes), true);
        EXPECT_EQ(Picture_.Width(), 64) << c.Name;
        EXPECT_EQ(Picture_.Height(), 128) << c.Name;
        for (const QSize size : {QSize(32, 64), QSize(64, 128)})
            EXPECT_TRUE(HasQuadrants(Picture_.Pixels(size))) << c.Name;
    }
}
