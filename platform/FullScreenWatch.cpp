/*
 * Stores the covered state and signals only changes, never repeats.
 */
#include "FullScreenWatch.h"

void TFullScreenWatch::SetCovered(bool covered) {
    if (covered == Covered_)
        return;
    Covered_ = covered;
    emit CoveredChanged(covered);
}
