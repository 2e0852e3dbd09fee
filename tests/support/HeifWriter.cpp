/*
 * Encodes pictures as HEIC or AVIF bytes in memory through libheif, and rewrites the size that
 * finished files claim. EncodeHeif holds one context and one encoder and passes each picture
 * through Encode, which converts it with HeifImage; AppendBytes then gathers the written file.
 * Order matters: the optional earlier image goes in before the primary, and the thumbnail needs
 * the primary's handle. HeifClaiming works on plain bytes without libheif.
 */
#include "HeifWriter.h"

#include <cstring>
#include <string>

namespace {

// libheif hands over the file through this callback; userdata is the TBytes given to
// heif_context_write. Appending keeps the result right however many pieces arrive.
heif_error AppendBytes(heif_context*, const void* data, size_t size, void* userdata) {
    auto* bytes = static_cast<TBytes*>(userdata);
    const auto* p = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), p, p + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// picture as libheif's interleaved RGB at 8 bits, or 16-bit little-endian holding depth bits.
heif_image* HeifImage(const QImage& picture, int depth) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_image* image = nullptr;
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                      depth > 8 ? heif_chroma_interleaved_RRGGBB_LE : heif_chroma_interleaved_RGB,
                      &image);
    heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), depth);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* in = rgb.constScanLine(y);
        // libheif may pad its rows, so each one is found by the stride, not by three bytes a
        // pixel.
        uint8_t* out = plane + y * stride;
        if (depth == 8) {
            std::memcpy(out, in, size_t(rgb.width()) * 3);
            continue;
        }
        for (int i = 0; i < rgb.width() * 3; ++i) {
            // The top bits are repeated at the low end so that full white stays full: at 10 bits
            // 255 becomes 1020 | 3 = 1023, and 128 becomes 512 | 2 = 514.
            const unsigned wide = unsigned(in[i]) << (depth - 8) | unsigned(in[i]) >> (16 - depth);
            out[2 * i] = uint8_t(wide);
            out[2 * i + 1] = uint8_t(wide >> 8);
        }
    }
    return image;
}

// The libheif image is released whether or not encoding worked. A null handle means the caller has
// no further use for the encoded image; otherwise the caller must release it.
bool Encode(heif_context* context, heif_encoder* encoder, const QImage& picture, int depth,
            heif_image_handle** handle) {
    heif_image* image = HeifImage(picture, depth);
    const bool ok =
        heif_context_encode_image(context, image, encoder, nullptr, handle).code == heif_error_Ok;
    heif_image_release(image);
    return ok;
}

} // namespace

TBytes EncodeHeif(const QImage& picture, const THeifRecipe& recipe) {
    TBytes bytes;
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    if (heif_context_get_encoder_for_format(context, recipe.Format, &encoder).code !=
        heif_error_Ok) {
        heif_context_free(context);
        return bytes;
    }
    heif_encoder_set_lossy_quality(encoder, 95);
    if (recipe.Fast) // aom's and x265's own names; the other encoder ignores each
        heif_encoder_set_parameter(encoder,
                                   recipe.Format == heif_compression_AV1 ? "speed" : "preset",
                                   recipe.Format == heif_compression_AV1 ? "9" : "ultrafast");
    bool ok = true;
    if (!recipe.ImageBefore.isNull())
        ok = Encode(context, encoder, recipe.ImageBefore, recipe.BitDepth, nullptr);
    heif_image_handle* primary = nullptr;
    ok = ok && Encode(context, encoder, picture, recipe.BitDepth, &primary);
    // With another image stored ahead, the picture is the second one, so it has to be named
    // primary explicitly.
    if (ok && !recipe.ImageBefore.isNull())
        ok = heif_context_set_primary_image(context, primary).code == heif_error_Ok;
    // A substitute thumbnail is first stretched to the picture's size, so the thumbnail keeps the
    // picture's proportions and differs only in content.
    if (ok && recipe.ThumbnailBox > 0) {
        heif_image* thumbnail = HeifImage(recipe.ThumbnailPicture.isNull()
                                              ? picture
                                              : recipe.ThumbnailPicture.scaled(picture.size()),
                                          recipe.BitDepth);
        ok = heif_context_encode_thumbnail(context, thumbnail, primary, encoder, nullptr,
                                           recipe.ThumbnailBox, nullptr)
                 .code == heif_error_Ok;
        heif_image_release(thumbnail);
    }
    heif_writer writer{1, AppendBytes};
    // Clearing also drops bytes that a failed write had already appended, so callers get a whole
    // file or nothing.
    if (!ok || heif_context_write(context, &writer, &bytes).code != heif_error_Ok)
        bytes.clear();
    if (primary)
        heif_image_handle_release(primary);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return bytes;
}

// Here at points to the box type, so width starts 8 bytes on and height 12. A width of 70000 is
// written as 00 01 11 70. The file keeps its length, so no other offset moves.
TBytes HeifClaiming(TBytes heif, QSize size) {
    // An ispe box: size, "ispe", version and flags, then width and height, big-endian.
    for (std::size_t at = 4; at + 16 <= heif.size(); ++at) {
        if (std::memcmp(heif.data() + at, "ispe", 4) != 0)
            continue;
        for (int i = 0; i < 4; ++i) {
            heif[at + 8 + std::size_t(i)] =
                static_cast<unsigned char>(size.width() >> (24 - 8 * i));
            heif[at + 12 + std::size_t(i)] =
                static_cast<unsigned char>(size.height() >> (24 - 8 * i));
        }
    }
    return heif;
}
