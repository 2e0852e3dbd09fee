// Fuzz target: a JPEG file's bytes through the picture as the viewer shows it: the header and
// EXIF orientation, the fit into a small box, and the scaled decode into it (then a second,
// larger size and a single pixel). Every failure must be EJpegError, and only once.
#include "Errors.h"
#include "Fitting.h"
#include "FuzzCheck.h"
#include "JpegPicture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Above a megapixel the header alone is checked: under the sanitizers a decode costs about a
// second per 15 megapixels even at 1/8, which would starve the search. The huge-header tests
// cover the large ones.
constexpr long long MaxDecodedPixels = 1LL << 20;

QSize Fitted(const TJpegPicture& picture, int boxWidth, int boxHeight) {
    const TFittedSize fit = FitToBox(picture.Width(), picture.Height(), boxWidth, boxHeight);
    // The window is never smaller than a pixel, and neither is what it draws.
    return {std::max(1, fit.Width), std::max(1, fit.Height)};
}

// The pixels at size; a data error may be thrown once, the size asked for comes back anyway.
void Draw(TJpegPicture& picture, QSize size, bool& failed) {
    QImage pixels;
    try {
        pixels = picture.Pixels(size);
    } catch (const EJpegError&) {
        FUZZ_CHECK(!failed);
        failed = true;
        pixels = picture.Pixels(size);
    }
    FUZZ_CHECK(pixels.size() == size);
    FUZZ_CHECK(pixels.format() == QImage::Format_RGB32);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    try {
        TJpegPicture picture(std::move(bytes));
        FUZZ_CHECK(picture.Orientation() >= 1 && picture.Orientation() <= 8);
        FUZZ_CHECK(picture.Width() >= 0 && picture.Height() >= 0);
        if (picture.Width() == 0 || picture.Height() == 0) {
            FUZZ_CHECK(size == 0);
            return 0;
        }
        if (static_cast<long long>(picture.Width()) * picture.Height() > MaxDecodedPixels)
            return 0;
        bool failed = false;
        Draw(picture, Fitted(picture, 96, 72), failed);
        Draw(picture, Fitted(picture, 200, 150), failed);
        Draw(picture, QSize(1, 1), failed);
    } catch (const EJpegError& e) {
        FUZZ_CHECK(e.Code > 0);
    }
    return 0;
}
