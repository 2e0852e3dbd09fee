/*
 * Checks the arithmetic that sizes and places the viewer's window: fitting a picture into a box,
 * the errors raised for zero sizes, and which work area edges a window touches. The tests share no
 * state; two of them run tables of cases.
 */
#include "Fitting.h"
#include "Errors.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    int W, H, BoxW, BoxH, WantW, WantH;
};

TEST(Fit, FillsTheBoxOnOneSideRoundingHalvesToEven) {
    // The last row has no minimum of one pixel: 1 x 1000 at height 255 is 0.255 wide, which rounds
    // to 0.
    const FitCase cases[] = {
        {167, 79, 340, 255, 340, 161},  // the placeholder in the default box
        {100, 50, 340, 255, 340, 170},  // smaller pictures are scaled up
        {301, 200, 600, 100, 150, 100}, // 150.5 goes to the even 150
        {303, 200, 600, 100, 152, 100}, // 151.5 goes to the even 152
        {4000, 3000, 340, 255, 340, 255}, {1, 1000, 340, 255, 0, 255},
    };
    for (const FitCase& c : cases) {
        const TFittedSize fit = FitToBox(c.W, c.H, c.BoxW, c.BoxH);
        EXPECT_EQ(fit.Width, c.WantW) << c.W << "x" << c.H;
        EXPECT_EQ(fit.Height, c.WantH) << c.W << "x" << c.H;
    }
}

TEST(Fit, FailsLikeTheFloatingPointUnit) {
    EXPECT_THROW(FitToBox(0, 0, 340, 255), EInvalidOp);
    EXPECT_THROW(FitToBox(100, 50, 340, 0), EZeroDivide);
    EXPECT_THROW(FitToBox(100, 50, 0, 255), EZeroDivide);
    // EXPECT_THROW checks only the type, so the call is repeated to compare the text; if nothing
    // were thrown, the check above would already have failed.
    try {
        FitToBox(0, 0, 340, 255);
    } catch (const EInvalidOp& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    try {
        FitToBox(100, 50, 340, 0);
    } catch (const EZeroDivide& e) {
        EXPECT_STREQ(e.what(), "Floating point division by zero");
    }
}

TEST(Fit, EdgesCountWhenOnOrBeyond) {
    // Right and bottom are coordinates, not sizes: a window at 940, 609 touches both, as 940 + 340
    // = 1280 and 609 + 161 = 770.
    const TWorkArea w{0, 0, 1280, 770};
    struct {
        int L, T, W, H;
        // Top comes before Left here, unlike L and T above.
        bool Top, Left, Bottom, Right;
    } cases[] = {
        {0, 0, 340, 161, true, true, false, false},
        {100, 100, 340, 161, false, false, false, false},
        {940, 609, 340, 161, false, false, true, true},
        {1000, 700, 340, 161, false, false, true, true}, // partly beyond
        {-10, -10, 340, 161, true, true, false, false},
        {0, 0, 340, 770, true, true, true, false}, // as tall as the work area
    };
    for (const auto& c : cases) {
        const TTouchedEdges e = TouchedEdges(c.L, c.T, c.W, c.H, w);
        EXPECT_EQ(e.Top, c.Top) << c.L << "," << c.T;
        EXPECT_EQ(e.Left, c.Left) << c.L << "," << c.T;
        EXPECT_EQ(e.Bottom, c.Bottom) << c.L << "," << c.T;
        EXPECT_EQ(e.Right, c.Right) << c.L << "," << c.T;
    }
}

} // namespace
