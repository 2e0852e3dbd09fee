#pragma once
// Pictures in the formats other than JPEG that the program shows when all formats are on: PNG
// and WebP through Qt's image readers (QtPicture.cpp), HEIC/HEIF and AVIF through libheif
// (HeifPicture.cpp where it is found, else HeifNone.cpp, which refuses them with a message).
// Each keeps the file's bytes; its pixels are decoded when first drawn, upright, turned into
// sRGB from an embedded ICC profile, and kept. Decoding reads memory only and may run on any
// thread.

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
    // size. A picture that cannot be decoded throws EPictureError once; later calls give grey.
    QImage Pixels(QSize size);

protected:
    // The whole picture, upright and in sRGB, decoded at no less than stored (device pixels)
    // where the format can decode smaller. Throws EPictureError naming the problem.
    virtual QImage Decode(QSize size) = 0;
    // True when a decode for size needs more pixels than the last one gave.
    virtual bool Covers(QSize decoded, QSize size) const;

private:
    QImage Decoded_;
    QImage Shown_;
    bool Failed_ = false;
};

// Pixels a decode that cannot shrink may hold: larger pictures fail with "<format> error:
// picture too large (W x H pixels)" before anything is decoded.
inline constexpr long long MaxDecodedPixels = 64LL * 1024 * 1024;

// Reads the header of a PNG or WebP file's bytes (format "png" or "webp"). Throws EPictureError
// when the bytes are not such a picture, its header cannot be read, or (for PNG, which cannot
// be decoded smaller) it holds more than MaxDecodedPixels.
std::unique_ptr<TOtherPicture> OpenQtPicture(std::vector<unsigned char> bytes,
                                             const std::string& format);

// Reads the primary picture of a HEIC, HEIF or AVIF file's bytes; name ("HEIF", "AVIF") starts
// its messages. Throws EPictureError when libheif cannot read it, the picture holds more than
// MaxDecodedPixels, or this build has no libheif.
std::unique_ptr<TOtherPicture> OpenHeifPicture(std::vector<unsigned char> bytes,
                                               const std::string& name);

// Turns image (any format) into Format_RGB32 in sRGB, from the ICC profile when there is one
// the colour step can read.
void ToSrgbRgb32(QImage& image, const std::vector<unsigned char>& iccProfile);
