/*
 * Decodes a JPEG held in memory to the size asked for and keeps the result for later calls. The
 * constructor reads the header, profile and EXIF data; Pixels then reuses the kept image or calls
 * Decode, and Finish stretches and turns what Decode left. Decoding works in the stored
 * orientation, callers in the upright one, and StoredSize converts between them. After a failure
 * no further decode is tried, and what was decoded so far keeps being shown.
 */
#include "JpegPicture.h"

#include "AreaScaler.h"
#include "Colour.h"
#include "Errors.h"
#include "Exif.h"
#include "JpegSession.h"
#include "ProgressiveScans.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr QRgb Grey = 0xff808080;

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE RgbOut = JCS_EXT_BGRA; // the byte order of Format_RGB32
#else
constexpr J_COLOR_SPACE RgbOut = JCS_EXT_ARGB;
#endif

// libjpeg can turn YCCK into CMYK but not into RGB, so both take the CMYK path.
bool IsCmyk(const jpeg_decompress_struct& info) {
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

TColourModel ModelOf(const jpeg_decompress_struct& info) {
    if (IsCmyk(info))
        return TColourModel::Cmyk;
    return info.jpeg_color_space == JCS_GRAYSCALE ? TColourModel::Grey : TColourModel::Rgb;
}

} // namespace

TJpegPicture::TJpegPicture(std::vector<unsigned char> bytes)
    : Bytes_(std::make_shared<const std::vector<unsigned char>>(std::move(bytes))) {
    if (Bytes_->empty())
        return;
    TJpegSession jpeg(Bytes_->data(), Bytes_->size());
    jpeg.Run([&] {
        // Must come before the header is read, as libjpeg drops these markers unless told to keep
        // them. APP1 holds EXIF, APP2 the pieces of the ICC profile.
        jpeg_save_markers(&jpeg.Info, JPEG_APP0 + 1, 0xffff);
        jpeg_save_markers(&jpeg.Info, JPEG_APP0 + 2, 0xffff);
        jpeg_read_header(&jpeg.Info, TRUE);
    });
    // A header cut short reads as complete once libjpeg mends the end, but nothing follows it.
    if (jpeg.RanOut())
        throw EJpegError(JWRN_JPEG_EOF);
    // Without a known colour space libjpeg can convert nothing; say so now rather than at the
    // first paint, so the picture on screen stays.
    if (jpeg.Info.jpeg_color_space == JCS_UNKNOWN)
        throw EJpegError(JERR_CONVERSION_NOTIMPL);
    StoredWidth_ = int(jpeg.Info.image_width);
    StoredHeight_ = int(jpeg.Info.image_height);
    Model_ = ModelOf(jpeg.Info);
    ReadProfile(jpeg);
    // APP1 also carries XMP; the first EXIF block is the camera's.
    for (jpeg_saved_marker_ptr m = jpeg.Info.marker_list; m != nullptr; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
            std::memcmp(m->data, "Exif\0", 6) == 0) {
            Orientation_ = ExifOrientation(m->data, m->data_length);
            TakenAt_ = ExifDateTimeOriginal(m->data, m->data_length);
            break;
        }
    }
}

void TJpegPicture::ReadProfile(TJpegSession& jpeg) {
    JOCTET* profile = nullptr;
    unsigned int length = 0;
    // A profile whose pieces do not fit together is no profile: the pixels show as sRGB.
    try {
        jpeg.Run([&] {
            if (!jpeg_read_icc_profile(&jpeg.Info, &profile, &length))
                length = 0;
        });
    } catch (const EJpegError&) {
        length = 0;
    }
    if (profile != nullptr) {
        Profile_.assign(profile, profile + length);
        // libjpeg allocates the profile with malloc and leaves freeing it to the caller.
        std::free(profile);
    }
}

// With no conversion to apply, RGB and grey pixels stay as they are, but CMYK ones still hold inks
// and need the plain formula.
void TJpegPicture::ToSrgb(QImage& image) const {
    if (const auto conversion = ConversionFrom(Profile_, Model_))
        conversion->Apply(image);
    else if (Model_ == TColourModel::Cmyk)
        NaiveCmykToRgb(image);
}

bool TJpegPicture::TakeRestCheck() {
    const bool wanted = RestUnread_ && !Failed_;
    // Cleared whatever the answer, so a second call gives false until another partial decode.
    RestUnread_ = false;
    return wanted;
}

void TJpegPicture::ReleaseFile() {
    Bytes_.reset();
}

bool TJpegPicture::RestChecked(int code) {
    if (code == 0 || Failed_)
        return false;
    // Stops Pixels from decoding again, so the error is not also thrown later.
    Failed_ = true;
    return true;
}

int TJpegPicture::Width() const {
    return OrientationSwapsSides(Orientation_) ? StoredHeight_ : StoredWidth_;
}
int TJpegPicture::Height() const {
    return OrientationSwapsSides(Orientation_) ? StoredWidth_ : StoredHeight_;
}

// Swapping the sides undoes itself, so this also turns a stored size into an upright one.
QSize TJpegPicture::StoredSize(QSize upright) const {
    return OrientationSwapsSides(Orientation_) ? upright.transposed() : upright;
}

// For a stored 4000 x 3000 and an upright request of 1200 x 900 without a turn, 2/8 gives 1000 x
// 750, too small, and 3/8 gives 1500 x 1125, so the result is 3.
int TJpegPicture::ScaleFor(QSize size) const {
    const QSize stored = StoredSize(size);
    for (int m = 1; m < 8; ++m) {
        // libjpeg's own rounding of a scaled side: up.
        const long long w = (static_cast<long long>(StoredWidth_) * m + 7) / 8;
        const long long h = (static_cast<long long>(StoredHeight_) * m + 7) / 8;
        if (w >= stored.width() && h >= stored.height())
            return m;
    }
    return 8;
}

bool TJpegPicture::DecodedCovers(QSize stored) const {
    if (Decoded_.isNull())
        return false;
    // A full decode counts as covering even a larger size, since decoding again could add no
    // detail.
    return DecodedFull_ ||
           (Decoded_.width() >= stored.width() && Decoded_.height() >= stored.height());
}

QImage TJpegPicture::Pixels(QSize size) {
    if (StoredWidth_ == 0 || StoredHeight_ == 0 || size.isEmpty())
        return {};
    // Coarse_ is left alone here, as it was set when Shown_ was made.
    if (!Shown_.isNull() && Shown_.size() == size)
        return Shown_;
    const QSize stored = StoredSize(size);
    Coarse_ = !Failed_ && !DecodedCovers(stored) && !Bytes_;
    if (!Failed_ && !DecodedCovers(stored) && Bytes_) {
        try {
            Decode(stored);
        } catch (const EJpegError&) {
            Failed_ = true;
            // Filled before the error goes on, so the next call at this size returns it without
            // throwing.
            Shown_ = Finish(size);
            throw;
        }
    }
    Shown_ = Finish(size);
    return Shown_;
}

QImage TJpegPicture::Finish(QSize size) const {
    if (Decoded_.isNull()) {
        QImage blank(size, QImage::Format_RGB32);
        blank.fill(Grey);
        return blank;
    }
    // Scaling happens before the turn, so the target must have its sides in stored order.
    const QSize stored = StoredSize(size);
    const QImage scaled = Decoded_.size() == stored ? Decoded_
                                                    : Decoded_.scaled(stored, Qt::IgnoreAspectRatio,
                                                                      Qt::SmoothTransformation);
    return Upright(scaled, Orientation_);
}

void TJpegPicture::Decode(QSize stored) {
    ++DecodeCount_;
    RestUnread_ = false;
    // The old images go first, which frees their memory and keeps stale pixels from being shown if
    // this decode fails.
    Decoded_ = QImage();
    Shown_ = QImage();
    DecodedFull_ = false;
    // ScaleFor expects an upright size and converts it back itself.
    const int scale = ScaleFor(StoredSize(stored));
    TJpegSession jpeg(Bytes_->data(), Bytes_->size());
    jpeg.Info.mem->max_memory_to_use = MaxLibjpegMemory;
    // Declared outside the run so that the handler below can still take the rows that arrived
    // before an error.
    std::unique_ptr<TAreaScaler> scaler;
    std::vector<unsigned char> scans;
    try {
        jpeg.Run([&] {
            jpeg_read_header(&jpeg.Info, TRUE);
            // CMYK is shrunk as CMYK and turned into colours at the size drawn.
            jpeg.Info.out_color_space = IsCmyk(jpeg.Info) ? JCS_CMYK : RgbOut;
            jpeg.Info.scale_num = unsigned(scale);
            jpeg.Info.scale_denom = 8;
            // At 1/8 a progressive file's pixels settle long before its last scan.
            const bool early = scale == 1 && jpeg.Info.progressive_mode;
            RestUnread_ = early;
            jpeg.Info.buffered_image = early ? TRUE : FALSE;
            jpeg_calc_output_dimensions(&jpeg.Info);
            // Shrink to the size asked for as the rows come; what must grow is grown later.
            const QSize source(int(jpeg.Info.output_width), int(jpeg.Info.output_height));
            // Each side is limited separately and never grows: 1500 x 1125 asked to fill 2000 x
            // 900 becomes 1500 x 900, and Finish stretches the width.
            const QSize target = source.boundedTo(stored);
            scaler = std::make_unique<TAreaScaler>(source, target);
            if (!scaler->Valid())
                ERREXIT(&jpeg.Info, JERR_OUT_OF_MEMORY);
            DecodedFull_ = scale == 8 && target == source;
            jpeg_start_decompress(&jpeg.Info);
            if (early)
                StartOutputWhenSettled(jpeg, scans);
            JSAMPROW rows[16];
            while (!scaler->Done()) {
                const int n = scaler->Rows(rows, 16);
                const int read = int(jpeg_read_scanlines(&jpeg.Info, rows, JDIMENSION(n)));
                // Without progress the loop would never end, so no rows counts as an error.
                if (read == 0)
                    ERREXIT(&jpeg.Info, JERR_INPUT_EOF);
                // libjpeg may deliver fewer rows than offered, so only those read are counted.
                scaler->Take(read);
            }
        });
    } catch (const EJpegError&) {
        // An error in the header comes before there is a scaler; Decoded_ then stays null and
        // Finish paints grey.
        if (scaler && scaler->Valid()) {
            Decoded_ = scaler->Result();
            ToSrgb(Decoded_);
        }
        // May have been set before the error, but a partly filled image must not count as the full
        // picture.
        DecodedFull_ = false;
        throw;
    }
    Decoded_ = scaler->Result();
    ToSrgb(Decoded_);
}
