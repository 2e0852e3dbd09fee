// Without a colour engine there is no colour step to time.
#include "ColourStep.h"

std::vector<TColourStepCost> MeasureColourStep() {
    return {};
}
