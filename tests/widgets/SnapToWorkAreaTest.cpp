/*
 * Checks where SnapToWorkArea puts a window of a given size near the borders of a work area. A
 * table of cases is run through one parameterized test, which copies each row's settings into
 * fresh options and compares the returned position with the row's. The work area reaches the
 * function through a callback, so no real screen is needed and a separate test can tell whether it
 * was asked for at all.
 */
#include "SnapToWorkArea.h"
#include "ViewerOptions.h"

#include <gtest/gtest.h>

namespace {

struct SnapCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters and digits.
    const char* Name;
    int X, Y, Cx, Cy;
    int StickAt;
    bool Left, Right, Top, Bottom;
    int WantX, WantY;
};

// A 1024 x 738 work area starting at (0, 30), as under a panel at the top.
const TWorkArea Work{0, 30, 1024, 768};

class SnapTest : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapTest, LandsWhereTheRuleSays) {
    const SnapCase& c = GetParam();
    // StickyViewer is left at its default, and the rows that expect a snap depend on that being
    // on.
    TViewerOptions options;
    options.StickAt = c.StickAt;
    options.StickAtLeft = c.Left;
    options.StickAtRight = c.Right;
    options.StickAtTop = c.Top;
    options.StickAtBottom = c.Bottom;
    const TWindowPos pos = SnapToWorkArea(c.X, c.Y, c.Cx, c.Cy, &options, [] { return Work; });
    EXPECT_EQ(pos.X, c.WantX);
    EXPECT_EQ(pos.Y, c.WantY);
}

const bool On = true, Off = false;

// The 20 and 21 rows pin the limit as inclusive. On the right, 904 + 100 = 1004 reaches 1024 - 20
// and lands on 924, while 903 + 100 = 1003 stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapTest,
    ::testing::Values(
        SnapCase{"left20Snaps", 20, 300, 100, 100, 20, On, On, On, On, 0, 300},
        SnapCase{"left21Stays", 21, 300, 100, 100, 20, On, On, On, On, 21, 300},
        SnapCase{"right20Snaps", 1024 - 100 - 20, 300, 100, 100, 20, On, On, On, On, 924, 300},
        SnapCase{"right21Stays", 1024 - 100 - 21, 300, 100, 100, 20, On, On, On, On, 903, 300},
        SnapCase{"top20Snaps", 300, 50, 100, 100, 20, On, On, On, On, 300, 30},
        SnapCase{"bottom20Snaps", 300, 768 - 100 - 20, 100, 100, 20, On, On, On, On, 300, 668},
        SnapCase{"distanceZeroOnlyOnTouch", 1, 300, 100, 100, 0, On, On, On, On, 1, 300},
        SnapCase{"distanceZeroTouching", 0, 300, 100, 100, 0, On, On, On, On, 0, 300},
        SnapCase{"distanceZeroBeyond", -5, 300, 100, 100, 0, On, On, On, On, 0, 300},
        // Left fires, then right sees the window on the left edge: 1010 + 0 >= 1004.
        SnapCase{"wideWindowEndsRight", 5, 300, 1010, 100, 20, On, On, On, On, 14, 300},
        SnapCase{"narrowerStaysLeft", 5, 300, 970, 100, 20, On, On, On, On, 0, 300},
        SnapCase{"widerThanWorkArea", 300, 300, 1100, 100, 20, On, On, On, On, -76, 300},
        SnapCase{"tallerThanWorkArea", 300, 300, 100, 800, 20, On, On, On, On, 300, -32},
        // Only the top enabled: the clamp still pushes the window in from the left.
        SnapCase{"clampAfterTopOnly", -40, 40, 100, 100, 20, Off, Off, On, Off, 0, 30},
        // No test fired: the window stays outside the work area.
        SnapCase{"noEdgeNoClamp", -40, 300, 100, 100, 20, Off, Off, On, Off, -40, 300},
        SnapCase{"farBeyondRightPulledBack", 5000, 300, 100, 100, 20, On, On, On, On, 924, 300},
        SnapCase{"negativeDistanceActsAsZero", -3, 300, 100, 100, -5, On, On, On, On, 0, 300}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Snap, OffOrWithoutSettingsChangesNothingAndReadsNoWorkArea) {
    bool read = false;
    auto workArea = [&] {
        read = true;
        return Work;
    };
    TViewerOptions options;
    // The position lies 5 pixels from both the left and the top edge, so staying at (5, 35) is
    // down to the switch.
    options.StickyViewer = false;
    EXPECT_EQ(SnapToWorkArea(5, 35, 100, 100, &options, workArea), (TWindowPos{5, 35}));
    EXPECT_EQ(SnapToWorkArea(5, 35, 100, 100, nullptr, workArea), (TWindowPos{5, 35}));
    EXPECT_FALSE(read);
}

} // namespace
