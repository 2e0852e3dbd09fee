// Without a colour engine every picture is drawn as if its pixels were sRGB.
#include "Colour.h"

std::shared_ptr<const TColourConversion> ConversionFrom(const std::vector<unsigned char>&,
                                                        TColourModel) {
    return nullptr;
}
