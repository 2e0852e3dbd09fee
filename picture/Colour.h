#pragma once
// Turning a picture's pixels from the colours its embedded ICC profile describes into sRGB,
// the colours the screen is taken to show. Built with Little CMS where it is found
// (ColourLcms.cpp), and without it (ColourNone.cpp) every picture is drawn as if sRGB.

#include <QImage>

#include <memory>
#include <vector>

// How the decoded pixels hold their colour, each in one 32-bit pixel of a QImage.
enum class TColourModel {
    Rgb,  // Format_RGB32
    Grey, // Format_RGB32 with red, green and blue alike
    Cmyk, // the bytes C, M, Y, K in memory order, inverted as Adobe writes them (0 is full ink)
};

class TColourConversion {
public:
    virtual ~TColourConversion() = default;
    // Converts image's pixels in place into sRGB; it leaves as Format_RGB32 whatever it came in.
    virtual void Apply(QImage& image) const = 0;
};

// The conversion from the ICC profile's colours for pixels of the model; nullptr when there is
// no profile, it cannot be read, it describes another colour model, or no colour engine is
// built in. Safe from any thread; pictures with the same profile share one conversion.
std::shared_ptr<const TColourConversion> ConversionFrom(const std::vector<unsigned char>& profile,
                                                        TColourModel model);

// Turns inverted CMYK pixels (TColourModel::Cmyk) into Format_RGB32 by the usual formula, for
// pictures without a profile.
void NaiveCmykToRgb(QImage& image);
