// Several monitors: each rule works on the work area of the monitor the viewer is on.
#include "ViewerFixture.h"

#include "WorkArea.h"

namespace {

TEST(WorkAreaFor, TheMonitorHoldingTheCentreElseTheNearest) {
    const std::vector<TWorkArea> pair{{0, 0, 1280, 770}, {1280, 100, 2560, 870}};
    const struct {
        const char* Name;
        int Left, Top, Width, Height;
        TWorkArea Expected;
    } cases[] = {
        {"InsideTheFirst", 100, 100, 340, 255, pair[0]},
        {"InsideTheSecond", 1800, 300, 340, 255, pair[1]},
        {"AcrossTheEdgeCentreLeft", 1100, 300, 340, 255, pair[0]},  // centre 1270
        {"AcrossTheEdgeCentreRight", 1120, 300, 340, 255, pair[1]}, // centre 1290
        {"AboveTheSecondNearestIsTheSecond", 2000, -500, 340, 255, pair[1]},
        {"FarRightOfEverything", 9000, 400, 340, 255, pair[1]},
        {"FarLeftOfEverything", -9000, 400, 340, 255, pair[0]},
        {"BelowTheFirstIsNearerTheFirst", 200, 2000, 340, 255, pair[0]},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkAreaFor(pair, c.Left, c.Top, c.Width, c.Height), c.Expected) << c.Name;
    EXPECT_EQ(WorkAreaFor({}, 0, 0, 10, 10), TWorkArea{});
}

class MonitorsTest : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        MoreMonitors = {{1280, 0, 2560, 770}}; // a second monitor to the right
    }
};

TEST_F(MonitorsTest, APlaceOnTheSecondMonitorIsKept) {
    Settings([](TViewerOptions& o) {
        o.ViewerLeft = 1800;
        o.ViewerTop = 200;
    });
    TViewer& viewer = Start();
    EXPECT_EQ(viewer.Left(), 1800);
    EXPECT_EQ(viewer.Top(), 200);
    EXPECT_EQ(viewer.WorkArea(), MoreMonitors[0]);
}

TEST_F(MonitorsTest, SnapsToTheEdgesBetweenMonitors) {
    TViewer& viewer = Start();
    viewer.SetBounds(1295, 300, 340, 255); // 15 px right of the edge, on the right monitor
    EXPECT_EQ(viewer.Left(), 1280);
    viewer.SetBounds(1280 - 340 - 15, 300, 340, 255); // 15 px short of it, on the left one
    EXPECT_EQ(viewer.Left(), 1280 - 340);
    viewer.SetBounds(2560 - 340 - 10, 300, 340, 255); // the right monitor's far edge
    EXPECT_EQ(viewer.Left(), 2560 - 340);
}

TEST_F(MonitorsTest, FittingKeepsTheEdgesOfTheMonitorItIsOn) {
    const std::string tall = MakePicture("tall.jpg", 100, 400);
    TViewer& viewer = Start();
    viewer.SetBounds(2560 - 340, 770 - 161, 340, 161); // bottom-right corner of the right one
    Show(tall);
    EXPECT_EQ(Bounds(), QRect(2560 - 64, 770 - 255, 64, 255));
}

TEST_F(MonitorsTest, APlaceOnAMonitorThatIsGoneIsPulledOntoTheNearest) {
    Settings([](TViewerOptions& o) {
        o.ViewerLeft = 1800;
        o.ViewerTop = 200;
    });
    MoreMonitors.clear();
    TViewer& viewer = Start();
    EXPECT_EQ(viewer.Left(), 1280 - viewer.Width());
    EXPECT_EQ(viewer.Top(), 200);
}

} // namespace
