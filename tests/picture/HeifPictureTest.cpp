// HEIC and AVIF files, made here with libheif's encoders (x265 and aom in Debian's libheif),
// shown when all formats are on; damaged ones give one clear error.
#include "Errors.h"
#include "JpegWriter.h"
#include "Picture.h"
#include "TestPictures.h"
#include "TestSupport.h"

#include <libheif/heif.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

heif_error AppendBytes(heif_context*, const void* data, size_t size, void* userdata) {
    auto* bytes = static_cast<TBytes*>(userdata);
    const auto* p = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), p, p + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// The picture encoded as HEIC (HEVC) or AVIF (AV1); empty when libheif has no such encoder.
TBytes EncodeHeif(const QImage& picture, heif_compression_format format) {
    TBytes bytes;
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    if (heif_context_get_encoder_for_format(context, format, &encoder).code != heif_error_Ok) {
        heif_context_free(context);
        return bytes;
    }
    heif_encoder_set_lossy_quality(encoder, 95);
    heif_image* image = nullptr;
    heif_image_create(picture.width(), picture.height(), heif_colorspace_RGB,
                      heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, picture.width(), picture.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + y * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    EXPECT_EQ(heif_context_encode_image(context, image, encoder, nullptr, nullptr).code,
              heif_error_Ok);
    heif_writer writer{1, AppendBytes};
    EXPECT_EQ(heif_context_write(context, &writer, &bytes).code, heif_error_Ok);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return bytes;
}

struct THeifCase {
    const char* Name;
    heif_compression_format Format;
    const char* Prefix; // how a damaged file's message starts
};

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
        const TBytes damaged[] = {TBytes{'n', 'o', 'p', 'e'}, EncodeJpeg(QuadrantPicture(32, 32)),
                                  TBytes(good.begin(), good.begin() + long(good.size() / 2))};
        for (const TBytes& bytes : damaged) {
            TPicture picture;
            picture.Assign(QuadrantPicture(167, 79));
            std::string message;
            try {
                picture.LoadFromFile(folder.MakeFile(c.Name, bytes), true);
                picture.Pixels({64, 32});
            } catch (const EPictureError& e) {
                message = e.what();
            }
            EXPECT_EQ(message.rfind(c.Prefix, 0), 0u) << c.Name << ": " << message;
            EXPECT_NO_THROW(picture.Pixels({64, 32})) << c.Name;
        }
    }
}

} // namespace
