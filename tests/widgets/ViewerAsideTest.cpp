// The frame steps aside: a locked screen holds the show, a full-screen program and quiet hours
// hide the frame as well; it comes back, its show running again, once none of them holds. The
// user may show it meanwhile, and it stays.
#include "Timer.h"
#include "ViewerFixture.h"

#include <QTimer>

namespace {

class ViewerAsideTest : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        MakePicture("a.jpg", 100, 255);
        Settings([this](TViewerOptions& o) { Listed(o); });
    }
    void Listed(TViewerOptions& o) const {
        o.Directories.Add(PictureFolder());
        o.TimerDelay = 60000;
        o.PauseOnHover = false; // the offscreen pointer may rest on the window
    }
    bool Running() const { return Viewer_->Timer1->Running(); }
};

using TAside = TViewer::TAside;

TEST_F(ViewerAsideTest, EachReasonHoldsTheShowAndThoseThatHideBringTheFrameBack) {
    const struct {
        const char* Name;
        TAside Reason;
        bool Hides;
    } rows[] = {{"screen locked", TAside::ScreenLocked, false},
                {"full-screen program", TAside::FullScreen, true},
                {"quiet hours", TAside::QuietHours, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TViewer& viewer = Start();
        viewer.show();
        ASSERT_TRUE(Running());
        viewer.SetAside(row.Reason, true);
        EXPECT_FALSE(Running());
        EXPECT_EQ(viewer.isVisible(), !row.Hides);
        viewer.SetAside(row.Reason, false);
        EXPECT_TRUE(viewer.isVisible());
        EXPECT_TRUE(Running());
    }
}

TEST_F(ViewerAsideTest, TheFrameComesBackOnlyOnceNoReasonHoldsAndNotWhenTheUserHidIt) {
    TViewer& viewer = Start();
    viewer.show();
    viewer.SetAside(TAside::FullScreen, true);
    viewer.SetAside(TAside::ScreenLocked, true);
    viewer.SetAside(TAside::FullScreen, false);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_FALSE(Running()); // still locked
    viewer.SetAside(TAside::ScreenLocked, false);
    EXPECT_TRUE(Running());
    // Hidden by the user, the frame is not shown by a reason's end.
    viewer.aShowExecute();
    ASSERT_FALSE(viewer.isVisible());
    viewer.SetAside(TAside::QuietHours, true);
    viewer.SetAside(TAside::QuietHours, false);
    EXPECT_FALSE(viewer.isVisible());
}

TEST_F(ViewerAsideTest, ShownByTheUserTheFrameStaysAndRunsUntilTheReasonComesAgain) {
    TViewer& viewer = Start();
    viewer.show();
    viewer.SetAside(TAside::QuietHours, true);
    ASSERT_FALSE(viewer.isVisible());
    viewer.aShowExecute();
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_TRUE(Running());
    // The quiet hours end and come again the next day: the frame steps aside again.
    viewer.SetAside(TAside::QuietHours, false);
    viewer.SetAside(TAside::QuietHours, true);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_FALSE(Running());
}

TEST_F(ViewerAsideTest, TheSwitchDecidesWhetherAFullScreenProgramPutsTheFrameAside) {
    TViewer& viewer = Start();
    viewer.show();
    ASSERT_TRUE(viewer.aStepAside->isChecked()); // on by default
    viewer.FullScreenCovered(true);
    EXPECT_FALSE(viewer.isVisible());
    // Switched off while covered: the frame comes back, and the setting is saved.
    viewer.aStepAside->trigger();
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_TRUE(Running());
    EXPECT_FALSE(SavedSettings()->StepAsideFullScreen);
    // On again while still covered: aside again.
    viewer.aStepAside->trigger();
    EXPECT_FALSE(viewer.isVisible());
    viewer.FullScreenCovered(false);
    EXPECT_TRUE(viewer.isVisible());
}

class QuietHoursTest : public ViewerAsideTest {
protected:
    void SetUp() override {
        ViewerAsideTest::SetUp();
        Settings([this](TViewerOptions& o) {
            Listed(o);
            o.QuietFrom = 10 * 60;
            o.QuietTo = 11 * 60;
        });
    }
    // The viewer's clock set to that time of a day, and the quiet hours checked at it.
    void At(int day, int hour, int minute, int second = 0) {
        const QDateTime now(QDate(2026, 3, day), QTime(hour, minute, second));
        Viewer_->Now = [now] { return now; };
        Viewer_->CheckQuietHours();
    }
    // The one timer waiting for the quiet hours' change, in milliseconds; -1 for none.
    int ChangeDue() const {
        for (const QTimer* timer : Viewer_->findChildren<QTimer*>())
            if (timer->isSingleShot() && timer->isActive() && timer->interval() > 1000 &&
                timer->parent() == Viewer_.get())
                return timer->interval();
        return -1;
    }
};

TEST_F(QuietHoursTest, TheFrameStepsAsideForThemAndComesBackByItself) {
    TViewer& viewer = Start();
    At(2, 9, 59, 30);
    viewer.ShowAtStart();
    ASSERT_TRUE(viewer.isVisible());
    EXPECT_EQ(ChangeDue(), 30000); // no timer ticking meanwhile, one for the change
    At(2, 10, 0);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_FALSE(Running());
    EXPECT_EQ(ChangeDue(), 3600000);
    At(2, 11, 0);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_TRUE(Running());
}

TEST_F(QuietHoursTest, ShowBringsTheFrameBackUntilTheNextQuietHours) {
    TViewer& viewer = Start();
    At(2, 10, 30);
    viewer.ShowAtStart(); // started in quiet hours: not shown
    EXPECT_FALSE(viewer.isVisible());
    viewer.aShowExecute();
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_TRUE(Running());
    At(2, 10, 45);
    EXPECT_TRUE(viewer.isVisible());
    At(2, 11, 0);
    At(3, 10, 0);
    EXPECT_FALSE(viewer.isVisible());
}

TEST_F(QuietHoursTest, NoneSetNoTimerWaits) {
    Settings([this](TViewerOptions& o) { Listed(o); });
    TViewer& viewer = Start();
    At(2, 10, 30);
    viewer.ShowAtStart();
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(ChangeDue(), -1);
}

} // namespace
