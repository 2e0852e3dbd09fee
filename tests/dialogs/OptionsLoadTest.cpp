// Loading the dialog from the settings: each control whose value changes applies it, and only
// those do.
#include "DialogFixture.h"
#include "Timer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

namespace {

using OptionsLoadTest = DialogFixture;

// The last two arguments of this QRect constructor are width and height, not the right and bottom
// edges.
QRect Bounds(const TViewer& v) {
    return {v.Left(), v.Top(), v.Width(), v.Height()};
}

// The track bar has 1000 steps for 255 strengths. Loading rounds to the nearest step, 154 * 1000 /
// 255 = 603.9 giving 604, and the way back, 604 * 255 div 1000, gives 154 again, so the default
// strength survives the load.
TEST_F(OptionsLoadTest, DefaultSettingsMoveTheTrackBarButKeepTheViewerAsStartUpSetIt) {
    TOptions& options = Start();
    // Taken after start-up and before the load, so a difference could only come from the load.
    const QRect before = Bounds(*Viewer_);
    options.LoadFromOptions();

    EXPECT_EQ(options.tbTrans->value(), 604);
    EXPECT_EQ(Current().TransparencyValue, 154);
    EXPECT_EQ(Viewer_->AlphaBlendValue(), 154);
    EXPECT_EQ(options.cbTrans->text(), QStringLiteral("&Transparency (60%)"));
    EXPECT_EQ(Bounds(*Viewer_), before);
    EXPECT_EQ(options.seTime->Text(), QStringLiteral("10"));
    EXPECT_EQ(Viewer_->Timer1->Interval(), 10000);
    EXPECT_TRUE(Viewer_->Timer1->Running());
    // The two limits are the height and width of the work area, which the fixture supplies through
    // Work.
    EXPECT_EQ(options.seHeight->MaxValue(), 770);
    EXPECT_EQ(options.seWidth->MaxValue(), 1280);
    EXPECT_EQ(options.lbPictureCount->text(), QStringLiteral("Pictures: 0"));
    EXPECT_EQ(options.eStickAt->toolTip(),
              QStringLiteral("Snap to edge when window is within 20 pixels of the edge"));
    EXPECT_TRUE(Errors.empty());
}

TEST_F(OptionsLoadTest, TransparencyValueGoesThroughTheTrackBarsPositions) {
    struct Row {
        int stored;
        int position;
        int rewritten; // position * 255 div 1000
    };
    // Strengths outside 0..255 stop at the track bar's nearer end, however far out they are.
    const Row rows[] = {{7, 27, 6},         {154, 604, 154},        {0, 0, 0},
                        {255, 1000, 255},   {128, 502, 128},        {256, 1000, 255},
                        {0x1FF, 1000, 255}, {600000001, 1000, 255}, {2147483647, 1000, 255},
                        {-1, 0, 0},         {-600000000, 0, 0},     {-2147483647 - 1, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        Settings([&](TViewerOptions& o) { o.TransparencyValue = row.stored; });
        TOptions& options = Start();
        options.LoadFromOptions();
        EXPECT_EQ(options.tbTrans->value(), row.position);
        EXPECT_EQ(Current().TransparencyValue, row.rewritten);
        EXPECT_EQ(Viewer_->AlphaBlendValue(), row.rewritten);
        // Closing saves, so the rewritten strength also replaces the stored one.
        options.close();
        EXPECT_EQ(SavedSettings()->TransparencyValue, row.rewritten);
    }
}

// The box holds whole seconds, with the remainder dropped. 2500 shows as 2; that changes the box,
// so its handler writes 2 * 1000 = 2000 back. 10500 shows as 10, which the box already held, so no
// handler runs and the odd 500 stays. 500 shows as 0 and stops the slides.
TEST_F(OptionsLoadTest, TimerDelayLoadsAsWholeSecondsAndIsRewrittenOnlyWhenTheBoxChanges) {
    struct Row {
        int stored;
        const char* box;
        int delay;    // TimerDelay after the load
        bool running; // slides coming
    };
    const Row rows[] = {
        {10500, "10", 10500, true}, // the box already shows 10: nothing runs
        {2500, "2", 2000, true},
        {500, "0", 0, false},
        {0, "0", 0, false},
        {-3000, "-3", 0, false},
        {2147483647, "2147483", 2147483000, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        Settings([&](TViewerOptions& o) { o.TimerDelay = row.stored; });
        TOptions& options = Start();
        options.LoadFromOptions();
        EXPECT_EQ(options.seTime->Text(), QLatin1String(row.box));
        EXPECT_EQ(Current().TimerDelay, row.delay);
        // For 10500 the interval can only come from start-up, because the load leaves the timer
        // alone.
        EXPECT_EQ(Viewer_->Timer1->Interval(), row.delay);
        EXPECT_EQ(Viewer_->Timer1->Running(), row.running);
    }
}

// A negative number is raised to 0 without an error box; only text that is no number brings one
// up.
TEST_F(OptionsLoadTest, NegativeSnapDistanceLoadsAsZeroWithItsHint) {
    Settings([](TViewerOptions& o) { o.StickAt = -5; });
    TOptions& options = Start();
    options.LoadFromOptions();
    EXPECT_EQ(options.eStickAt->text(), QStringLiteral("0"));
    EXPECT_EQ(Current().StickAt, 0);
    EXPECT_EQ(options.eStickAt->toolTip(),
              QStringLiteral("Snap to edge when window is within 0 pixels of the edge"));
    EXPECT_TRUE(StickAtErrors.empty());
}

TEST_F(OptionsLoadTest, SizesAreLimitedToTheWorkAreaKeepingTheViewersBottomAndRightEdges) {
    Settings([](TViewerOptions& o) {
        o.StickyViewer = false;
        // Both sizes lie outside the limits: 2000 is above the work area's height of 770, and 5 is
        // below the minimum of 10.
        o.ViewerHeight = 2000;
        o.ViewerWidth = 5;
        o.ViewerTop = 100;
        o.ViewerLeft = 300;
    });
    TOptions& options = Start();
    // The edges are measured on the viewer itself, so the test holds wherever start-up puts it. A
    // bottom of 2100, for example, would need a top of 1330 at height 770.
    const int bottom = Viewer_->Top() + Viewer_->Height();
    const int right = Viewer_->Left() + Viewer_->Width();
    options.LoadFromOptions();

    EXPECT_EQ(options.seHeight->Text(), QStringLiteral("770"));
    EXPECT_EQ(Current().ViewerHeight, 770);
    EXPECT_EQ(Viewer_->Height(), 770);
    EXPECT_EQ(Viewer_->Top() + Viewer_->Height(), bottom);
    EXPECT_EQ(options.seWidth->Text(), QStringLiteral("10"));
    EXPECT_EQ(Current().ViewerWidth, 10);
    EXPECT_EQ(Viewer_->Width(), 10);
    EXPECT_EQ(Viewer_->Left() + Viewer_->Width(), right);
}

TEST_F(OptionsLoadTest, AShrunkWorkAreaLimitsTheSizesAtTheNextLoad) {
    TOptions& options = Start();
    options.LoadFromOptions();
    // The work area is read at each load and not kept from the first one, so the second load finds
    // smaller limits, 200 high and 300 wide, and brings the sizes down to them.
    Work = {0, 0, 300, 200};
    options.LoadFromOptions();
    EXPECT_EQ(Current().ViewerHeight, 200);
    EXPECT_EQ(Current().ViewerWidth, 300);
    EXPECT_EQ(options.seHeight->MaxValue(), 200);
}

// Loading a switch that is off must run its handler, or the controls that depend on it would stay
// enabled although their feature is not in use.
TEST_F(OptionsLoadTest, SwitchesOffDisableTheirControls) {
    Settings([](TViewerOptions& o) {
        o.Transparency = false;
        o.StickyViewer = false;
    });
    TOptions& options = Start();
    options.LoadFromOptions();

    EXPECT_FALSE(options.cbTrans->isChecked());
    EXPECT_FALSE(options.tbTrans->isEnabled());
    EXPECT_FALSE(Viewer_->AlphaBlend());
    EXPECT_FALSE(options.cbSticky->isChecked());
    for (QWidget* control : std::initializer_list<QWidget*>{
             options.eStickAt, options.cbTop, options.cbLeft, options.cbRight, options.cbBottom})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(options.lbStickAt->isEnabled());
    EXPECT_TRUE(options.cbTop->isChecked()); // disabled, not cleared
}

TEST_F(OptionsLoadTest, ControlsThatAlreadyShowTheirSettingRunNothing) {
    TOptions& options = Start();
    options.LoadFromOptions();
    // Changed behind the dialog's back: a second load leaves them alone because no control's
    // value changes.
    Viewer_->SetAlphaBlendValue(10);
    Viewer_->Timer1->SetInterval(1234);
    Viewer_->SetBounds(100, 100, 50, 60);
    options.LoadFromOptions();
    // A load that applied every setting again would put back 154 here and an interval of 10000
    // below.
    EXPECT_EQ(Viewer_->AlphaBlendValue(), 10);
    EXPECT_EQ(Viewer_->Timer1->Interval(), 1234);
    EXPECT_EQ(Bounds(*Viewer_), QRect(100, 100, 50, 60));
}

TEST_F(OptionsLoadTest, ListsTheFoldersAndCountsThePictures) {
    const std::string a = MakeFolder("a", 2);
    const std::string b = MakeFolder("b", 3);
    Settings([&](TViewerOptions& o) {
        // Added b first, yet a is listed first: the list is in order of path, not of adding.
        o.AddDirectory(b);
        o.AddDirectory(a);
    });
    TOptions& options = Start();
    options.LoadFromOptions();
    ASSERT_EQ(options.lbFolders->count(), 2);
    EXPECT_EQ(options.lbFolders->item(0)->text().toStdString(), a);
    EXPECT_EQ(options.lbFolders->item(1)->text().toStdString(), b);
    EXPECT_EQ(options.lbPictureCount->text(), QStringLiteral("Pictures: 5"));
}

} // namespace

namespace {

// Settings that could not be read leave the viewer in its own place and size; the first load
// meets controls that already show the defaults and so moves nothing.
TEST_F(OptionsLoadTest, UnreadableSettingsLeaveTheViewerWhereTheFormPutIt) {
#ifdef _WIN32
    GTEST_SKIP() << "the settings are the registry on Windows: no settings file to damage";
#endif
    // Written before Start, because start-up reads the settings; the one error checked below is
    // already there before the dialog loads anything.
    WriteFile(SettingsPath, "garbage\n");
    TOptions& options = Start();
    ASSERT_EQ(Errors.size(), 1u);
    options.LoadFromOptions();
    EXPECT_EQ(Bounds(*Viewer_), QRect(242, 303, 332, 209));
}

} // namespace
