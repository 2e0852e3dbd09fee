#pragma once
// PNG and WebP files made to order from Qt's writers, and the variants Qt does not write
// (interlaced and animated PNG, animated WebP), put together chunk by chunk; headers that lie
// about the size. No test framework: the fuzz targets' seed maker uses them too.

#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

using TBytes = std::vector<unsigned char>;

// The image in a format Qt writes ("png", "webp"); for WebP quality 100 is lossless. Empty
// when Qt cannot write it.
TBytes EncodeQt(const QImage& image, const char* format, int quality = 100);

// The image as an 8-bit RGB PNG interlaced by Adam7.
TBytes InterlacedPng(const QImage& image);
// An animated PNG: frames[0] is its default picture, the rest follow as further frames.
TBytes AnimatedPng(const std::vector<QImage>& frames);
// An animated WebP of lossless frames, each the size of the first.
TBytes AnimatedWebp(const std::vector<QImage>& frames);

// A black PNG of any size in little memory: RGB at depth bits a channel (8 or 16), its pixel
// data deflated by hand as runs of zeros (about 1.3 MB for 36 megapixels at 16 bits).
TBytes BlackPng(QSize size, int depth);

// The PNG with its header claiming size (the pixels stay as they were).
TBytes PngClaiming(TBytes png, QSize size);
// A still WebP put in an extended file whose canvas claims size.
TBytes WebpClaiming(const TBytes& webp, QSize size);

// The PNG's CRC-32 of size bytes.
std::uint32_t Crc32(const unsigned char* data, std::size_t size);
