/*
 * Makes a colour conversion from each of three profiles and times two things: the making, done
 * once, and the applying to a small picture, done fifty times. A profile that yields no conversion
 * gives a case with an empty name, and an empty name in the first case empties the whole list.
 */
#include "ColourStep.h"

#include "BenchTiming.h"
#include "Colour.h"
#include "TestProfiles.h"

#include <QImage>

namespace {

TColourStepCost Measure(const std::string& name, const TBytes& profile, TColourModel model) {
    TColourStepCost cost{name};
    std::shared_ptr<const TColourConversion> conversion;
    cost.Make = Time([&] { conversion = ConversionFrom(profile, model); }).Cpu;
    if (!conversion)
        return {};
    QImage pixels(340, 255, QImage::Format_RGB32);
    std::vector<TTiming> runs;
    for (int i = 0; i < 50; ++i) {
        // Refilled before each run and outside the timing, so every run starts from the same
        // pixels whatever Apply left in them.
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                reinterpret_cast<QRgb*>(pixels.scanLine(y))[x] = qRgb(x, y, (x * y) & 255);
        runs.push_back(Time([&] { conversion->Apply(pixels); }));
    }
    cost.Ms = Best(runs).Wall;
    return cost;
}

} // namespace

std::vector<TColourStepCost> MeasureColourStep() {
    std::vector<TColourStepCost> costs = {
        Measure("Adobe RGB", RgbProfile(AdobeRgbPrimaries, 563.0 / 256), TColourModel::Rgb),
        Measure("Display P3", RgbProfile(DisplayP3Primaries, 0), TColourModel::Rgb),
        Measure("CMYK (LUT)", CmykProfile(), TColourModel::Cmyk),
    };
    if (costs.front().Case.empty())
        return {};
    return costs;
}
