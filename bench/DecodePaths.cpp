/*
 * Takes one file to the size that fits a box in three ways, so that their costs can be compared.
 * FittedSize sets the target for all three. The floor path and the coefficient count both open the
 * JPEG with TPlainDecoder, which has already read the header once it is constructed. The
 * coefficient count stops there and decodes nothing.
 */
#include "DecodePaths.h"

#include "Picture.h"

#include <QString>

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

// The larger of the two ratios wins, so neither side overflows the box. For 6000 x 4000 in 340 x
// 255 the ratios are 17.65 and 15.69, which gives 340 x 227. All sides must be positive, as they
// end up as divisors.
QSize FittedSize(QSize picture, QSize box) {
    const double scale =
        std::max(double(picture.height()) / box.height(), double(picture.width()) / box.width());
    return QSize(int(std::nearbyint(picture.width() / scale)),
                 int(std::nearbyint(picture.height() / scale)));
}

QImage ProgramPath(TPicture& picture, const std::string& path, QSize box) {
    picture.LoadFromFile(path, true);
    return picture.Pixels(FittedSize(QSize(picture.Width(), picture.Height()), box));
}

namespace {

struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// A libjpeg decompressor reading a file as djpeg does. The benchmark's files are its own, so
// libjpeg's default error handling (a message and exit) is enough.
class TPlainDecoder {
public:
    explicit TPlainDecoder(const std::string& path) : File_(std::fopen(path.c_str(), "rb")) {
        if (!File_)
            throw std::runtime_error("cannot open " + path);
        // libjpeg reports errors through err even while it creates the decompressor, so this must
        // come first.
        Info.err = jpeg_std_error(&Err_);
        jpeg_create_decompress(&Info);
        jpeg_stdio_src(&Info, File_.get());
        jpeg_read_header(&Info, TRUE);
    }
    ~TPlainDecoder() { jpeg_destroy_decompress(&Info); }
    // Info points to Err_ in the same object, so a copy would share the original's error handler
    // and libjpeg state.
    TPlainDecoder(const TPlainDecoder&) = delete;
    TPlainDecoder& operator=(const TPlainDecoder&) = delete;

    jpeg_decompress_struct Info{};

private:
    jpeg_error_mgr Err_{};
    std::unique_ptr<std::FILE, TFileCloser> File_;
};

} // namespace

int FloorPath(const std::string& path, QSize box) {
    TPlainDecoder jpeg(path);
    const QSize fitted =
        FittedSize(QSize(int(jpeg.Info.image_width), int(jpeg.Info.image_height)), box);
    jpeg.Info.scale_denom = 8;
    // Tries 1/8, 2/8 and so on until both sides cover the target. A 1632 x 1224 file for 340 x 255
    // gives 204 x 153 at 1/8, which is too small, then 408 x 306 at 2/8, so 2 is returned. If
    // nothing smaller covers it, the loop ends at 8, the full size.
    for (jpeg.Info.scale_num = 1; jpeg.Info.scale_num < 8; ++jpeg.Info.scale_num) {
        jpeg_calc_output_dimensions(&jpeg.Info);
        if (int(jpeg.Info.output_width) >= fitted.width() &&
            int(jpeg.Info.output_height) >= fitted.height())
            break;
    }
    jpeg_start_decompress(&jpeg.Info);
    std::vector<unsigned char> row(std::size_t(jpeg.Info.output_width) *
                                   jpeg.Info.output_components);
    JSAMPROW rows[1] = {row.data()};
    // Every row has to be read, since jpeg_finish_decompress treats unread rows as an error.
    while (jpeg.Info.output_scanline < jpeg.Info.output_height)
        jpeg_read_scanlines(&jpeg.Info, rows, 1);
    jpeg_finish_decompress(&jpeg.Info);
    return int(jpeg.Info.scale_num);
}

QImage NaivePath(const std::string& path, QSize box) {
    const QImage full(QString::fromStdString(path));
    if (full.isNull())
        return {};
    // FittedSize has already kept the proportions, so the scale can take its size exactly.
    return full.scaled(FittedSize(full.size(), box), Qt::IgnoreAspectRatio,
                       Qt::SmoothTransformation);
}

long long CoefficientBufferBytes(const std::string& path) {
    TPlainDecoder jpeg(path);
    long long bytes = 0;
    for (int c = 0; c < jpeg.Info.num_components; ++c) {
        const jpeg_component_info& comp = jpeg.Info.comp_info[c];
        // Each component's blocks, padded to whole MCUs as libjpeg allocates them.
        const long long h = comp.h_samp_factor, v = comp.v_samp_factor;
        const long long w = (comp.width_in_blocks + h - 1) / h * h;
        // For example, 3000 pixel rows make 375 rows of blocks, and a vertical factor of 2 pads
        // them to 376.
        const long long rows = (comp.height_in_blocks + v - 1) / v * v;
        bytes += w * rows * DCTSIZE2 * long(sizeof(JCOEF));
    }
    return bytes;
}
