// HEIC/HEIF and AVIF pictures through libheif, which turns them upright (irot, imir) as it
// decodes. libheif (1.15) cannot decode smaller: a thumbnail the file carries is decoded when it
// covers the drawn size, else the whole picture, shrunk at once as its rows are read, so only
// libheif's own copy is ever at full size.
#include "OtherPicture.h"

#include "AreaScaler.h"
#include "Errors.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct THeifContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct THeifHandleFree {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct THeifImageFree {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
struct THeifOptionsFree {
    void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
using THandle = std::unique_ptr<heif_image_handle, THeifHandleFree>;

// The longest side libheif may make (see THeifPicture).
constexpr int MaxHeifSide = 16384;

// Thumbnails looked at for a small decode; files carry one, rarely two.
constexpr int MaxThumbnails = 4;

std::string SizeText(QSize size) {
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

// One row of 8-bit interleaved RGB into Format_RGB32.
void RgbToRgb32(const uint8_t* in, int width, unsigned char* out) {
    for (int x = 0; x < width; ++x, in += 3, out += 4) {
        const QRgb pixel = qRgb(in[0], in[1], in[2]);
        std::memcpy(out, &pixel, sizeof pixel);
    }
}

class THeifPicture : public TOtherPicture {
public:
    THeifPicture(std::vector<unsigned char> bytes, std::string name)
        : Bytes_(std::move(bytes)), Name_(std::move(name)), Context_(heif_context_alloc()) {
        if (!Context_)
            throw EPictureError(Name_ + " error: out of memory");
        // libheif 1.15 makes a grid's picture at the size the grid describes, not the size the
        // file's header gives: only this cap on each side keeps a few bytes from asking for
        // gigabytes. HEVC and AV1 code no wider picture; a larger one must be a grid.
        heif_context_set_maximum_image_size_limit(Context_.get(), MaxHeifSide);
        Check(heif_context_read_from_memory_without_copy(Context_.get(), Bytes_.data(),
                                                         Bytes_.size(), nullptr));
        heif_image_handle* handle = nullptr;
        Check(heif_context_get_primary_image_handle(Context_.get(), &handle));
        Handle_.reset(handle);
        Width_ = heif_image_handle_get_width(handle);
        Height_ = heif_image_handle_get_height(handle);
        if (Width_ <= 0 || Height_ <= 0)
            throw EPictureError(Name_ + " error: picture has no size");
        // Deeper than 8 bits libheif works in 16 bits a channel before it gives 8.
        const int depth = heif_image_handle_get_luma_bits_per_pixel(handle) > 8 ? 8 : 4;
        CheckDecodedSize(Name_, Width_, Height_, depth);
        ReadProfile();
    }

    int Width() const override { return Width_; }
    int Height() const override { return Height_; }

protected:
    QImage Decode(QSize size) override {
        const THandle thumbnail = CoveringThumbnail(size);
        const std::unique_ptr<heif_decoding_options, THeifOptionsFree> options(
            heif_decoding_options_alloc());
        options->convert_hdr_to_8bit = 1;
        heif_image* decoded = nullptr;
        Check(heif_decode_image(thumbnail ? thumbnail.get() : Handle_.get(), &decoded,
                                heif_colorspace_RGB, heif_chroma_interleaved_RGB, options.get()));
        const std::unique_ptr<heif_image, THeifImageFree> image(decoded);
        int stride = 0;
        const uint8_t* plane =
            heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
        const QSize source(heif_image_get_width(image.get(), heif_channel_interleaved),
                           heif_image_get_height(image.get(), heif_channel_interleaved));
        if (!plane || source.isEmpty() ||
            heif_image_get_bits_per_pixel(image.get(), heif_channel_interleaved) != 24)
            throw EPictureError(Name_ + " error: no pixels decoded");
        // libheif gives what the coded picture holds, whatever the header said.
        const heif_image_handle* decodedHandle = thumbnail ? thumbnail.get() : Handle_.get();
        const QSize claimed(heif_image_handle_get_width(decodedHandle),
                            heif_image_handle_get_height(decodedHandle));
        if (source != claimed)
            throw EPictureError(Name_ + " error: the picture holds " + SizeText(source) +
                                " pixels, its header says " + SizeText(claimed));
        TAreaScaler scaler(source, size.boundedTo(source));
        if (!scaler.Valid())
            throw EPictureError(Name_ + " error: out of memory");
        unsigned char* rows[16];
        for (int y = 0; !scaler.Done();) {
            const int n = scaler.Rows(rows, 16);
            for (int i = 0; i < n; ++i)
                RgbToRgb32(plane + std::ptrdiff_t(y + i) * stride, source.width(), rows[i]);
            scaler.Take(n);
            y += n;
        }
        QImage result = scaler.Result();
        ToSrgbRgb32(result, Profile_);
        return result;
    }

private:
    void Check(const heif_error& error) const {
        if (error.code != heif_error_Ok)
            throw EPictureError(Name_ + " error: " + error.message);
    }

    // The smallest thumbnail that covers size with the picture's proportions; null for none.
    THandle CoveringThumbnail(QSize size) const {
        heif_item_id ids[MaxThumbnails];
        const int count =
            heif_image_handle_get_list_of_thumbnail_IDs(Handle_.get(), ids, MaxThumbnails);
        THandle best;
        for (int i = 0; i < count; ++i) {
            heif_image_handle* thumbnail = nullptr;
            if (heif_image_handle_get_thumbnail(Handle_.get(), ids[i], &thumbnail).code !=
                heif_error_Ok)
                continue;
            THandle candidate(thumbnail);
            const long long w = heif_image_handle_get_width(thumbnail);
            const long long h = heif_image_handle_get_height(thumbnail);
            // A thumbnail turned otherwise than its picture, or cropped, is no stand-in.
            const bool same = std::llabs(w * Height_ - h * Width_) <= std::max(Width_, Height_);
            if (same && w >= size.width() && h >= size.height() && w < Width_ &&
                (!best || w < heif_image_handle_get_width(best.get())))
                best = std::move(candidate);
        }
        return best;
    }

    void ReadProfile() {
        const heif_color_profile_type type =
            heif_image_handle_get_color_profile_type(Handle_.get());
        // nclx, or no profile: taken as sRGB.
        if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
            return;
        Profile_.resize(heif_image_handle_get_raw_color_profile_size(Handle_.get()));
        if (Profile_.empty() ||
            heif_image_handle_get_raw_color_profile(Handle_.get(), Profile_.data()).code !=
                heif_error_Ok)
            Profile_.clear();
    }

    std::vector<unsigned char> Bytes_; // read by the context without a copy
    std::string Name_;
    std::unique_ptr<heif_context, THeifContextFree> Context_;
    THandle Handle_;
    std::vector<unsigned char> Profile_;
    int Width_ = 0;
    int Height_ = 0;
};

} // namespace

std::unique_ptr<TOtherPicture> OpenHeifPicture(std::vector<unsigned char> bytes,
                                               const std::string& name) {
    return std::make_unique<THeifPicture>(std::move(bytes), name);
}
