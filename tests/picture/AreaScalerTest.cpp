/*
 * Shrinks pictures with TAreaScaler and compares the result with area averages reached in other
 * ways. Each source picture is computed from a function of x and y, copied by Shrink into row
 * buffers the scaler hands out, and read back from its result. Small cases are checked against
 * averages worked out by hand, larger noisy pictures against a slow floating-point average. Both
 * allow one level of rounding, while flat colours and the grey of missing rows must match exactly.
 */
#include "AreaScaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace {

// Feeds a source picture through the scaler a few rows at a time, as libjpeg does.
QImage Shrink(const QImage& source, QSize target, int rowsToFeed = -1) {
    TAreaScaler scaler(source.size(), target);
    EXPECT_TRUE(scaler.Valid());
    int fed = 0;
    // A negative rowsToFeed means the whole picture; a smaller count ends the feed early, and
    // Result is then taken with rows still missing.
    const int limit = rowsToFeed < 0 ? source.height() : rowsToFeed;
    while (!scaler.Done() && fed < limit) {
        unsigned char* rows[3];
        // The limit may fall inside a batch: with four rows to feed and three offered each time,
        // three are copied, then one. Without the cap a whole picture would be read past its last
        // row.
        const int n = std::min(scaler.Rows(rows, 3), limit - fed);
        for (int i = 0; i < n; ++i)
            std::memcpy(rows[i], source.constScanLine(fed + i), std::size_t(source.width()) * 4);
        scaler.Take(n);
        fed += n;
    }
    return scaler.Result();
}

// Calls pixel row by row from the top, left to right, once for each position.
// MatchesThePlainAreaAverage passes a function that keeps state, so its pictures depend on this
// order.
QImage Picture(QSize size, const std::function<QRgb(int x, int y)>& pixel) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, pixel(x, y));
    return image;
}

QRgb Grey(int level) {
    return qRgb(level, level, level);
}

// At and Expected run in parallel: the test indexes Expected by the positions in At, so both need
// the same length.
struct TScaleCase {
    const char* Name;
    QSize Source, Target;
    std::function<QRgb(int, int)> Pixel;
    std::vector<QPoint> At;    // target pixels to check
    std::vector<int> Expected; // their grey level (red channel)
};

const TScaleCase ScaleCases[] = {
    {"Same",
     {4, 3},
     {4, 3},
     [](int x, int y) { return Grey(10 * x + 50 * y); },
     {{0, 0}, {3, 2}},
     {0, 130}},
    {"HalfChecker",
     {4, 2},
     {2, 1},
     [](int x, int y) { return Grey((x + y) % 2 ? 200 : 0); },
     {{0, 0}, {1, 0}},
     {100, 100}},
    // Three columns into two: each target pixel takes one and a half source pixels.
    {"ThreeIntoTwo",
     {3, 1},
     {2, 1},
     [](int x, int) { return Grey(90 * x); },
     {{0, 0}, {1, 0}},
     {30, 150}},
    {"ThreeRowsIntoTwo",
     {1, 3},
     {1, 2},
     [](int, int y) { return Grey(90 * y); },
     {{0, 0}, {0, 1}},
     {30, 150}},
    {"FiveIntoTwo",
     {5, 1},
     {2, 1},
     [](int x, int) { return Grey(50 * x); },
     {{0, 0}, {1, 0}},
     {40, 160}},
    {"RampIntoOne",
     {1000, 1},
     {1, 1},
     [](int x, int) { return Grey(x * 255 / 999); },
     {{0, 0}},
     {127}},
    {"StripesIntoOne",
     {7, 5},
     {1, 1},
     [](int x, int) { return Grey(x % 2 ? 255 : 0); },
     {{0, 0}},
     {109}},
};

class AreaScalerTest : public testing::TestWithParam<TScaleCase> {};

TEST_P(AreaScalerTest, AveragesTheCoveredArea) {
    const TScaleCase& c = GetParam();
    const QImage result = Shrink(Picture(c.Source, c.Pixel), c.Target);
    // Stops here on a wrong size, since the positions below could lie outside the result.
    ASSERT_EQ(result.size(), c.Target);
    for (std::size_t i = 0; i < c.At.size(); ++i)
        EXPECT_NEAR(qRed(result.pixel(c.At[i])), c.Expected[i], 1)
            << c.At[i].x() << "," << c.At[i].y();
}

INSTANTIATE_TEST_SUITE_P(Sizes, AreaScalerTest, testing::ValuesIn(ScaleCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The plain definition: each target pixel the mean of the source area under it.
QImage ReferenceShrink(const QImage& source, QSize target) {
    const double sx = double(source.width()) / target.width(),
                 sy = double(source.height()) / target.height();
    QImage out(target, QImage::Format_RGB32);
    for (int ty = 0; ty < target.height(); ++ty)
        for (int tx = 0; tx < target.width(); ++tx) {
            double sum[3] = {0, 0, 0};
            // Starts at the source pixel that holds the area's edge, even when only part of it is
            // covered. The checks against the source's size keep a product rounded slightly
            // upwards from reaching one pixel too far.
            for (int y = int(ty * sy); y < source.height() && y < (ty + 1) * sy; ++y)
                for (int x = int(tx * sx); x < source.width() && x < (tx + 1) * sx; ++x) {
                    // Covered width times covered height. For three columns into two, target 1
                    // spans 1.5 to 3: column 1 counts 0.5 and column 2 counts 1.
                    const double w =
                        (std::min(x + 1.0, (tx + 1) * sx) - std::max(double(x), tx * sx)) *
                        (std::min(y + 1.0, (ty + 1) * sy) - std::max(double(y), ty * sy));
                    const QRgb p = source.pixel(x, y);
                    sum[0] += qRed(p) * w;
                    sum[1] += qGreen(p) * w;
                    sum[2] += qBlue(p) * w;
                }
            // The weights of one target pixel add up to this area, so dividing by it gives the
            // mean; the 0.5 rounds to the nearest level.
            const double area = sx * sy;
            out.setPixel(
                tx, ty,
                qRgb(int(sum[0] / area + 0.5), int(sum[1] / area + 0.5), int(sum[2] / area + 0.5)));
        }
    return out;
}

TEST(AreaScaler, MatchesThePlainAreaAverage) {
    // Ratios that take every path: just below 1:1, two source pixels a target pixel, up to
    // three, up to five, and hundreds.
    const std::pair<QSize, QSize> sizes[] = {{{301, 7}, {300, 7}},
                                             {{163, 122}, {144, 108}},
                                             {{100, 60}, {50, 30}},
                                             {{70, 10}, {20, 3}},
                                             {{1000, 3}, {1, 1}}};
    // A fixed seed gives the same noise on each run; it lives outside the loop, so each picture
    // continues the sequence.
    unsigned seed = 12345;
    for (const auto& [source, target] : sizes) {
        const QImage picture = Picture(source, [&](int, int) {
            seed = seed * 1103515245 + 12345;
            return QRgb(0xff000000 | (seed >> 8));
        });
        const QImage got = Shrink(picture, target), want = ReferenceShrink(picture, target);
        int worst = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worst, 1) << source.width() << "x" << source.height() << " into "
                            << target.width() << "x" << target.height();
    }
}

TEST(AreaScaler, FlatColourStaysExactAtAnyRatio) {
    const QRgb colour = qRgb(17, 130, 250);
    for (QSize source : {QSize(7, 5), QSize(641, 479), QSize(8125, 3)})
        for (QSize target : {QSize(3, 2), QSize(340, 1), QSize(1, 1)}) {
            // Limits each side on its own, so the scaler is never asked to enlarge: 340 x 1 for a
            // 7 x 5 source becomes 7 x 1.
            const QImage result =
                Shrink(Picture(source, [&](int, int) { return colour; }), target.boundedTo(source));
            for (QPoint p : {QPoint(0, 0), QPoint(result.width() - 1, result.height() - 1)})
                EXPECT_EQ(result.pixel(p), colour) << source.width() << "x" << source.height();
        }
}

TEST(AreaScaler, RowsThatNeverCameAreGrey) {
    const QImage white = Picture({8, 8}, [](int, int) { return qRgb(255, 255, 255); });
    // Four of eight rows are fed. At 8 x 8 they fill target rows 0 to 3, at 4 x 4 rows 0 and 1, so
    // the last row has no source data in either case.
    for (QSize target : {QSize(8, 8), QSize(4, 4)}) {
        const QImage result = Shrink(white, target, 4);
        EXPECT_EQ(result.pixel(0, 0), qRgb(255, 255, 255));
        EXPECT_EQ(result.pixel(0, target.height() - 1), qRgb(128, 128, 128));
    }
}

} // namespace
