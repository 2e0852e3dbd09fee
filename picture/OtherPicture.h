#pragma once
// Pictures in the formats other than JPEG that the program shows when all formats are on: PNG
// and WebP through Qt's image readers (QtPicture.cpp), HEIC/HEIF and AVIF through libheif
// (HeifPicture.cpp where it is found, else HeifNone.cpp, which refuses them with a message).
// Each keeps the file's bytes; its pixels are decoded when first drawn, as near the drawn size
// as the format allows and shrunk to it at once, upright, turned into sRGB from an embedded ICC
// profile, and kept at that size. Decoding reads memory only and may run on any thread.

#include <QImage>
#include <QSize>

#include <memory>
#include <string>
#include <vector>

class TOtherPicture {
public:
    virtual ~TOtherPicture() = default;

    // Size in pixels, upright.
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // The picture stretched to size (upright device pixels) as Format_RGB32; null for an empty
    // size. A picture that cannot be decoded throws EPictureError once; from then on it is grey
    // at the size asked for.
    QImage Pixels(QSize size);

protected:
    // The picture, upright and in sRGB as Format_RGB32, at size (device pixels) or, when the
    // picture is smaller on a side, at its own size on that side. Throws EPictureError naming
    // the problem.
    virtual QImage Decode(QSize size) = 0;

private:
    bool Covers(QSize size) const;

    QImage Decoded_; // the last decode, at most the drawn size
    QImage Shown_;
    bool Failed_ = false;
};

// The most pixels a picture may have, and the most bytes its whole decode may take (64
// megapixels at 16 bits a channel with alpha: the widest a reader here decodes to).
inline constexpr long long MaxDecodedPixels = 64LL * 1024 * 1024;
inline constexpr long long MaxDecodedBytes = MaxDecodedPixels * 8;

// Throws EPictureError "<name> error: picture too large (W x H pixels)" when the picture has
// more than MaxDecodedPixels or its whole decode at bytesPerPixel exceeds MaxDecodedBytes.
void CheckDecodedSize(const std::string& name, int width, int height, int bytesPerPixel);

// image (any format) shrunk to size, or to its own size on a side where it is smaller.
QImage ShrunkTo(const QImage& image, QSize size);

// Reads the header of a PNG or WebP file's bytes (format "png" or "webp"). Throws EPictureError
// when the bytes are not such a picture, its header cannot be read, or CheckDecodedSize
// refuses it. Of an animated file the first frame is shown.
std::unique_ptr<TOtherPicture> OpenQtPicture(std::vector<unsigned char> bytes,
                                             const std::string& format);

// Reads the primary picture of a HEIC, HEIF or AVIF file's bytes; name ("HEIF", "AVIF") starts
// its messages. Throws EPictureError when libheif cannot read it, CheckDecodedSize refuses it,
// or this build has no libheif.
std::unique_ptr<TOtherPicture> OpenHeifPicture(std::vector<unsigned char> bytes,
                                               const std::string& name);

// Turns image (any format) into Format_RGB32 in sRGB, from the ICC profile when there is one
// the colour step can read.
void ToSrgbRgb32(QImage& image, const std::vector<unsigned char>& iccProfile);
