/*
 * Scales a picture to a box by dividing both its sides by one common ratio, and compares a
 * window's sides with those of the work area.
 */
#include "Fitting.h"

#include "Errors.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Division that fails the way the floating-point unit reports it: 0/0 is an invalid
// operation, anything else over zero a division by zero.
double Divide(double a, double b) {
    if (b == 0.0) {
        if (a == 0.0)
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return a / b;
}

int RoundHalfEven(double v) {
    // Clamped before the cast, since converting a double outside the range of int is undefined.
    const double limit = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::nearbyint(v), -limit, limit));
}

} // namespace

TFittedSize FitToBox(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight) {
    const double h = pictureHeight, w = pictureWidth;
    const double heightRatio = Divide(h, boxHeight);
    const double widthRatio = Divide(w, boxWidth);
    // The larger ratio belongs to the tighter side: 400 by 300 in a box of 200 by 100 gives 2 and
    // 3, so the result is 133 by 100. A ratio below 1 enlarges.
    const double scale = std::max(heightRatio, widthRatio);
    TFittedSize fit;
    fit.Height = RoundHalfEven(Divide(h, scale));
    fit.Width = RoundHalfEven(Divide(w, scale));
    return fit;
}

TTouchedEdges TouchedEdges(int left, int top, int width, int height, const TWorkArea& w) {
    TTouchedEdges e;
    e.Top = top <= w.Top;
    e.Left = left <= w.Left;
    e.Bottom = static_cast<long long>(top) >= static_cast<long long>(w.Bottom) - height;
    e.Right = static_cast<long long>(left) >= static_cast<long long>(w.Right) - width;
    return e;
}
