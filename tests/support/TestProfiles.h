#pragma once
// ICC profiles made to order with Little CMS, so each colour test states what its colours mean.

#include <vector>

using TBytes = std::vector<unsigned char>;

// Chromaticities (CIE xy) of an RGB space's primaries; the white is D65 in every case here.
struct TPrimaries {
    double Rx, Ry, Gx, Gy, Bx, By;
};

extern const TPrimaries SrgbPrimaries;
extern const TPrimaries AdobeRgbPrimaries;
extern const TPrimaries DisplayP3Primaries;
// sRGB with the red and blue primaries trading places: what the file calls red shows blue.
extern const TPrimaries SwappedPrimaries;

// An RGB matrix/TRC profile with a pure power curve, or the sRGB curve when gamma is 0.
TBytes RgbProfile(const TPrimaries& primaries, double gamma);
// A grey profile with a pure power curve, D50 white.
TBytes GreyProfile(double gamma);
// A CMYK profile (0 no ink) of a LUT: its colours are those of the usual naive formula with the
// red and blue of the result trading places, so a picture shown through it differs from one
// shown by the formula.
TBytes CmykProfile();
