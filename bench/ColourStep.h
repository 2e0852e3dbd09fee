#pragma once
// The cost of turning a picture drawn at the default box into sRGB through its profile.

#include <string>
#include <vector>

struct TColourStepCost {
    std::string Case;
    double Ms = 0;   // the best CPU time of one conversion of 340 x 255 pixels
    double Make = 0; // making the conversion from the profile, once per profile (cached after)
};

// Adobe RGB (matrix and curves), Display P3 and CMYK through a LUT profile, at 340 x 255. Empty
// when the program has no colour engine.
std::vector<TColourStepCost> MeasureColourStep();
