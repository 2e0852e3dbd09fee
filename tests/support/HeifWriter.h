#pragma once
// HEIC and AVIF files made to order with libheif's own encoders (x265 and aom in Debian's
// libheif). libheif 1.15 writes no grids, and through it Debian 12's aom aborts on 10 bits:
// those cannot be made here.

#include <QImage>
#include <QSize>

#include <libheif/heif.h>

#include <vector>

using TBytes = std::vector<unsigned char>;

struct THeifRecipe {
    heif_compression_format Format = heif_compression_HEVC;
    int BitDepth = 8;        // 8, or 10 for HDR (HEVC only)
    int ThumbnailBox = 0;    // a thumbnail fitted into this many pixels a side; 0 for none
    QImage ThumbnailPicture; // what the thumbnail shows; null for the picture itself
    QImage ImageBefore;      // a further image, stored ahead of the primary; null for none
    bool Fast = false;       // the encoder's fastest setting, for large pictures
};

// picture encoded as the recipe says; empty when libheif has no encoder for the format.
TBytes EncodeHeif(const QImage& picture, const THeifRecipe& recipe = {});

// The file with every image size property (ispe) claiming size.
TBytes HeifClaiming(TBytes heif, QSize size);
