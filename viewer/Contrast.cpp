/*
 * Both public functions rest on relative luminance: each sRGB channel is made linear, then
 * weighted and summed. ReadableOn measures its candidates with ContrastRatio, stepping from the
 * colour towards white or black until one reaches the ratio asked for.
 */
#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

// A channel of sRGB (0..1) as linear light.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& c) {
    const QColor rgb = c.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

// Interpolates the sRGB values as they are, not linear light. Alpha is not carried over: the
// result is opaque.
QColor Mix(const QColor& from, const QColor& to, double share) {
    const auto channel = [share](float a, float b) { return a + (b - a) * share; };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()));
}

// Steps from the colour to white or black; twenty keep the hue where a small move suffices.
constexpr int MixSteps = 20;

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter: white and
    // black give 1.05 / 0.05 = 21 either way.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& colour, const QColor& background, double least) {
    const QColor rgb = colour.toRgb();
    const QColor target =
        ContrastRatio(Qt::white, background) > ContrastRatio(Qt::black, background)
            ? QColor(Qt::white)
            : QColor(Qt::black);
    // Step 0 tries the colour itself and step 19 goes 95% of the way; the target is returned
    // untested.
    for (int step = 0; step < MixSteps; ++step) {
        const QColor mixed = Mix(rgb, target, double(step) / MixSteps);
        if (ContrastRatio(mixed, background) >= least)
            return mixed;
    }
    return target;
}
