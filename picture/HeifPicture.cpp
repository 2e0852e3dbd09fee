// HEIC/HEIF and AVIF pictures through libheif, which turns them upright (irot, imir) as it
// decodes. libheif cannot decode smaller: the pixel limit bounds the memory a picture takes.
#include "OtherPicture.h"

#include "Errors.h"

#include <libheif/heif.h>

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

class THeifPicture : public TOtherPicture {
public:
    THeifPicture(std::vector<unsigned char> bytes, std::string name)
        : Bytes_(std::move(bytes)), Name_(std::move(name)), Context_(heif_context_alloc()) {
        if (!Context_)
            throw EPictureError(Name_ + " error: out of memory");
        Check(heif_context_read_from_memory_without_copy(Context_.get(), Bytes_.data(),
                                                         Bytes_.size(), nullptr));
        heif_image_handle* handle = nullptr;
        Check(heif_context_get_primary_image_handle(Context_.get(), &handle));
        Handle_.reset(handle);
        Width_ = heif_image_handle_get_width(handle);
        Height_ = heif_image_handle_get_height(handle);
        if (Width_ <= 0 || Height_ <= 0)
            throw EPictureError(Name_ + " error: picture has no size");
        if (static_cast<long long>(Width_) * Height_ > MaxDecodedPixels)
            throw EPictureError(Name_ + " error: picture too large (" + std::to_string(Width_) +
                                " x " + std::to_string(Height_) + " pixels)");
        ReadProfile();
    }

    int Width() const override { return Width_; }
    int Height() const override { return Height_; }

protected:
    QImage Decode(QSize) override {
        heif_image* decoded = nullptr;
        Check(heif_decode_image(Handle_.get(), &decoded, heif_colorspace_RGB,
                                heif_chroma_interleaved_RGBA, nullptr));
        const std::unique_ptr<heif_image, THeifImageFree> image(decoded);
        int stride = 0;
        const uint8_t* plane =
            heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
        const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
        const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
        if (!plane || width <= 0 || height <= 0)
            throw EPictureError(Name_ + " error: no pixels decoded");
        QImage pixels(plane, width, height, stride, QImage::Format_RGBA8888);
        QImage result = pixels.convertToFormat(QImage::Format_RGB32);
        ToSrgbRgb32(result, Profile_);
        return result;
    }

private:
    void Check(const heif_error& error) const {
        if (error.code != heif_error_Ok)
            throw EPictureError(Name_ + " error: " + error.message);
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
    std::unique_ptr<heif_image_handle, THeifHandleFree> Handle_;
    std::vector<unsigned char> Profile_;
    int Width_ = 0;
    int Height_ = 0;
};

} // namespace

std::unique_ptr<TOtherPicture> OpenHeifPicture(std::vector<unsigned char> bytes,
                                               const std::string& name) {
    return std::make_unique<THeifPicture>(std::move(bytes), name);
}
