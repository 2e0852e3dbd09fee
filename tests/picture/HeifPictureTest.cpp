// HEIC and AVIF files, made here with libheif's encoders (x265 and aom in Debian's libheif),
// shown when all formats are on; damaged ones give one clear error.
#include "Errors.h"
#include "HeifWriter.h"
#include "JpegWriter.h"
#include "Picture.h"
#include "TestPictures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Keeps the recipe's defaults for everything but the format. The result may be empty when libheif
// lacks the encoder, which HeicAndAvifShowUpright reports.
TBytes EncodeHeif(const QImage& picture, heif_compression_format format) {
    THeifRecipe recipe;
    recipe.Format = format;
    return EncodeHeif(picture, recipe);
}

struct THeifCase {
    const char* Name;
    heif_compression_format Format;
    const char* Prefix; // how a damaged file's message starts
};

// The capitals in b.HEIF check that the extension's case does not matter.
const THeifCase HeifCases[] = {{"a.heic", heif_compression_HEVC, "HEIF error: "},
                               {"b.HEIF", heif_compression_HEVC, "HEIF error: "},
                               {"c.avif", heif_compression_AV1, "AVIF error: "}};

TEST(HeifPictureTest, HeicAndAvifShowUpright) {
    TTempDir folder;
    for (const THeifCase& c : HeifCases) {
        const TBytes bytes = EncodeHeif(QuadrantPicture(128, 64), c.Format);
        if (bytes.empty()) {
            ADD_FAILURE() << "libheif has no encoder for " << c.Name;
            continue;
        }
        TPicture picture;
        picture.LoadFromFile(folder.MakeFile(c.Name, bytes), true);
        EXPECT_EQ(picture.Width(), 128) << c.Name;
        EXPECT_EQ(picture.Height(), 64) << c.Name;
        const QImage pixels = picture.Pixels({64, 32});
        EXPECT_EQ(pixels.size(), QSize(64, 32)) << c.Name;
        EXPECT_TRUE(HasQuadrants(pixels)) << c.Name;
    }
}

TEST(HeifPictureTest, DamagedFilesGiveOneClearError) {
    TTempDir folder;
    for (const THeifCase& c : HeifCases) {
        const TBytes good = EncodeHeif(QuadrantPicture(128, 64), c.Format);
        // Bytes that are no picture, a whole JPEG under a HEIF or AVIF name, and the first half of
        // a good file. The JPEG too must fail with the prefix that belongs to the name.
        const TBytes damaged[] = {TBytes{'n', 'o', 'p', 'e'}, EncodeJpeg(QuadrantPicture(32, 32)),
                                  TBytes(good.begin(), good.begin() + long(good.size() / 2))};
        for (const TBytes& bytes : damaged) {
            TPicture picture;
            picture.Assign(QuadrantPicture(167, 79));
            std::string message;
            try {
                picture.LoadFromFile(folder.MakeFile(c.Name, bytes), true);
                // The error may come from the load or only from decoding here, so both calls share
                // one try.
                picture.Pixels({64, 32});
            } catch (const EPictureError& e) {
                message = e.what();
            }
            // Finds the prefix only at position 0. Without an exception the message is empty and
            // this check fails as well.
            EXPECT_EQ(message.rfind(c.Prefix, 0), 0u) << c.Name << ": " << message;
            // The failure is reported once; a later draw must succeed.
            EXPECT_NO_THROW(picture.Pixels({64, 32})) << c.Name;
        }
    }
}

} // namespace

namespace {

// A 2:1 picture in a box of 64 gives a 64 x 32 thumbnail. It covers 64 x 32 and 48 x 24, but 65 x
// 32 is one pixel too wide and needs the main picture. The sizes grow on the same object, so the
// thumbnail decoded earlier must not be reused for the larger ones.
TEST(HeifPictureTest, AThumbnailThatCoversTheDrawnSizeIsDecodedInstead) {
    // The thumbnail shows other colours, so the pixels say which was decoded.
    QImage orange(128, 64, QImage::Format_RGB32);
    orange.fill(QColor(240, 140, 20));
    THeifRecipe recipe;
    recipe.ThumbnailBox = 64;
    recipe.ThumbnailPicture = orange;
    TTempDir folder;
    TPicture picture;
    picture.LoadFromFile(folder.MakeFile("t.heic", EncodeHeif(QuadrantPicture(128, 64), recipe)),
                         true);
    EXPECT_TRUE(Near(picture.Pixels({64, 32}).pixelColor(10, 10), orange.pixelColor(0, 0)));
    EXPECT_TRUE(Near(picture.Pixels({48, 24}).pixelColor(10, 10), orange.pixelColor(0, 0)));
    EXPECT_TRUE(HasQuadrants(picture.Pixels({65, 32})));
    EXPECT_TRUE(HasQuadrants(picture.Pixels({128, 64})));
}

} // namespace
