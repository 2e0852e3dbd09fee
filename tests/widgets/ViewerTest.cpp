/*
 * Drives a viewer window through the fixture and checks what a user would notice: its bounds, the
 * application title, the reported errors and the slide show's timer. Most window tests prepare
 * settings and picture files first, then call Start(), then show paths directly or send key, wheel
 * and mouse events. Settings come before Start() because the started viewer is what they are
 * checked on. The step and drag fixtures add helpers that turn one gesture into the events Qt
 * would deliver. The ErrorText and Timer tests need no window, and the second Timer test replaces
 * the clock so that no real time has to pass.
 */
#include "Errors.h"
#include "Timer.h"
#include "ViewerFixture.h"

#include <cstdint>

#include <QFile>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QTest>
#include <QTimerEvent>
#include <QWheelEvent>

namespace {

using ViewerTest = ViewerFixture;

// The name of the shown file goes into the application's title; the window's own title is a
// separate string, which the first test checks through windowTitle().
QString Title() {
    return Application->Title;
}

TEST_F(ViewerTest, FirstStartShowsThePlaceholderAtTheWorkAreasTopLeft) {
    Work = {0, 30, 1280, 800};
    TViewer& viewer = Start();
    viewer.show();
    EXPECT_EQ(Bounds(), QRect(0, 30, 340, 161));
    EXPECT_EQ(Title(), QStringLiteral("Glimmora Viewer - "));
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(viewer.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(viewer.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Glimmora Viewer"));
}

TEST_F(ViewerTest, SettingsAreAppliedThroughSnapping) {
    Settings([](TViewerOptions& o) {
        o.ViewerLeft = 15; // within 20 of the left edge
        o.ViewerTop = 300;
        o.Transparency = true;
        o.TransparencyValue = 0x1FF; // limited to 255
    });
    TViewer& viewer = Start();
    EXPECT_EQ(viewer.Left(), 0);
    EXPECT_EQ(viewer.Top(), 300);
    EXPECT_EQ(viewer.AlphaBlendValue(), 255);
}

// Keeping only the low byte would turn 0x100 into 0, an invisible window, where 255 is wanted. The
// last row is the smallest int, written as a subtraction because 2147483648 does not fit an int
// literal.
TEST_F(ViewerTest, AStrengthOutside0To255IsLimitedNotWrapped) {
    const struct {
        int stored;
        int alpha;
    } rows[] = {{0x100, 255}, {600000001, 255}, {-1, 0}, {-600000000, 0}, {-2147483647 - 1, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        Settings([&](TViewerOptions& o) {
            o.Transparency = true;
            o.TransparencyValue = row.stored;
        });
        TViewer& viewer = Start();
        EXPECT_EQ(viewer.AlphaBlendValue(), row.alpha);
        EXPECT_DOUBLE_EQ(viewer.windowOpacity(), row.alpha / 255.0);
    }
}

// The window starts in the bottom right corner, so each change of size must move its left and top
// sides instead. In the 340 x 255 box the pictures become 340 x 85, 64 x 255 and 340 x 227. The
// corner must hold with snapping off too, so it can't be a by-product of snapping. The size check
// after the loop relies on small.jpg being shown last.
TEST_F(ViewerTest, WindowOnTheBottomRightStaysThereFromPictureToPicture) {
    for (const bool snapping : {true, false}) {
        SCOPED_TRACE(snapping);
        const std::string pictures[] = {MakePicture("wide.jpg", 400, 100),
                                        MakePicture("tall.jpg", 100, 400),
                                        MakePicture("small.jpg", 30, 20)};
        Settings([snapping](TViewerOptions& o) { o.StickyViewer = snapping; });
        TViewer& viewer = Start();
        viewer.SetBounds(Work.Right - 340, Work.Bottom - 161, 340, 161);
        for (const std::string& path : pictures) {
            Show(path);
            EXPECT_EQ(viewer.Left() + viewer.Width(), Work.Right) << path;
            EXPECT_EQ(viewer.Top() + viewer.Height(), Work.Bottom) << path;
        }
        EXPECT_EQ(Bounds().size(), QSize(340, 227)); // 30 x 20 scaled up into 340 x 255
    }
}

// 100 x 400 is scaled by 255 / 400 to 63.75 x 255, and the width is rounded to 64.
TEST_F(ViewerTest, WindowTouchingNoEdgeKeepsItsTopLeft) {
    const std::string tall = MakePicture("tall.jpg", 100, 400);
    TViewer& viewer = Start();
    viewer.SetBounds(300, 200, 340, 161);
    Show(tall);
    EXPECT_EQ(Bounds(), QRect(300, 200, 64, 255));
}

// A window of full height touches the top and the bottom at once, and the bottom wins: 400 x 100
// becomes 340 x 85, so the top moves to Work.Bottom - 85.
TEST_F(ViewerTest, WindowAsTallAsTheWorkAreaEndsBottomAligned) {
    const std::string wide = MakePicture("wide.jpg", 400, 100);
    Settings([](TViewerOptions& o) { o.StickyViewer = false; });
    TViewer& viewer = Start();
    viewer.SetBounds(300, 0, 340, Work.Bottom);
    Show(wide);
    EXPECT_EQ(Bounds(), QRect(300, Work.Bottom - 85, 340, 85));
}

// Unlike a file that exists but can't be decoded, which leaves the title alone, a missing file
// still puts its name into the title.
TEST_F(ViewerTest, MissingFileKeepsThePictureButNamesIt) {
    const std::string wide = MakePicture("wide.jpg", 400, 100);
    Start();
    Show(wide);
    const QRect before = Bounds();
    Show(PictureFolder() + PathDelim + "gone.jpg");
    EXPECT_EQ(Bounds(), before);
    EXPECT_EQ(Title(), QStringLiteral("Glimmora Viewer - gone.jpg"));
}

TEST_F(ViewerTest, PictureThatFailsToLoadChangesNothing) {
    const std::string wide = MakePicture("wide.jpg", 400, 100);
    const QString bad = QString::fromStdString(PictureFolder() + "/bad.jpg");
    const QString notes = QString::fromStdString(PictureFolder() + "/notes.txt");
    // Both files hold the same text, so only the extension decides the failure: .jpg gets as far
    // as the JPEG decoder, .txt is turned away by its name. Each QFile closes at the end of its
    // round, which puts the text on disk before Show reads it.
    for (const QString& path : {bad, notes}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no picture at all");
    }

    TViewer& viewer = Start();
    viewer.SetBounds(300, 200, 10, 10);
    Show(wide);
    const QRect before = Bounds();
    const QString title = Title();
    Show(bad.toStdString());
    Show(notes.toStdString());
    // Has to be an ASSERT: the lines below index Errors and would read past its end if a report
    // were absent.
    ASSERT_EQ(Errors.size(), 2u);
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // error number open.
    EXPECT_EQ(Errors[0].rfind("JPEG error #", 0), 0u) << Errors[0];
    EXPECT_EQ(Errors[1], "Unknown picture file extension (.txt)");
    EXPECT_EQ(Bounds(), before);
    EXPECT_EQ(Title(), title);
}

TEST_F(ViewerTest, ZeroSideOfTheBoxFailsWithoutResizing) {
    Settings([](TViewerOptions& o) { o.ViewerHeight = 0; });
    TViewer& viewer = Start();
    viewer.SetBounds(300, 200, 50, 40);
    // Called directly rather than through an event, so the exception reaches the test instead of
    // being reported. The unchanged bounds show that the division fails before the window is
    // resized.
    EXPECT_THROW(viewer.ShowPicture(std::string()), EZeroDivide);
    EXPECT_EQ(Bounds(), QRect(300, 200, 50, 40));
}

// The title has 18 + 60 + 17 = 95 characters and the tip 63, so the cut must come out of the
// middle: both the program's name and the end of the file name survive. A title that fits comes
// back unchanged.
TEST_F(ViewerTest, TipKeepsTheEndOfALongFileName) {
    const QString title = QStringLiteral("Glimmora Viewer - ") + QString(60, QLatin1Char('a')) +
                          QStringLiteral("_holiday_0042.jpg");
    const QString tip = TViewer::TipFor(title);
    EXPECT_EQ(tip.size(), 63);
    EXPECT_TRUE(tip.startsWith(QStringLiteral("Glimmora Viewer - ")));
    EXPECT_TRUE(tip.endsWith(QStringLiteral("_holiday_0042.jpg")));
    EXPECT_EQ(TViewer::TipFor(QStringLiteral("Glimmora Viewer - a.jpg")),
              QStringLiteral("Glimmora Viewer - a.jpg"));
}

// The comparison is by character code: "3" and "t" lie above the full stop and get one, while the
// quotation mark lies below it and the full stop equals it, so neither does. Empty text has no
// last character and must come back empty.
TEST(ErrorText, FullStopOnlyAfterCharactersSortingAfterIt) {
    EXPECT_EQ(TApplication::ErrorText(QStringLiteral("JPEG error #53")),
              QStringLiteral("JPEG error #53."));
    EXPECT_EQ(TApplication::ErrorText(QStringLiteral("File not found")),
              QStringLiteral("File not found."));
    EXPECT_EQ(TApplication::ErrorText(QStringLiteral("Cannot open file \"/a\". x\"")),
              QStringLiteral("Cannot open file \"/a\". x\""));
    EXPECT_EQ(TApplication::ErrorText(QStringLiteral("Done.")), QStringLiteral("Done."));
    EXPECT_EQ(TApplication::ErrorText(QString()), QString());
}

// Pictures of distinct widths, so the window's width tells which one is shown.
class ViewerStepTest : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        // Heights 255 in the default box: widths 100, 200, 300 tell A, B, C apart.
        MakePicture("a.jpg", 100, 255);
        MakePicture("b.jpg", 200, 255);
        MakePicture("c.jpg", 300, 255);
        Settings([this](TViewerOptions& o) {
            o.Directories.Add(PictureFolder());
            // Steps in catalogue order make the history predictable; the long delay below keeps
            // the slide show's own steps from mixing with those the test sends.
            o.RandomImages = false;
            o.TimerDelay = 60000;
        });
    }

    std::vector<int> Widths() const { return ShownWidths; }

    // Appends the width after every key, also when the key changed nothing, so the index in
    // ShownWidths is the index of the key press.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(Viewer_.get(), key, mods);
        WaitForPicture();
        ShownWidths.push_back(Viewer_->Width());
    }

    // Qt counts 120 units to a wheel notch, negative towards the user. The pixel delta is left
    // empty, so only the angle can cause a step. No width is recorded here.
    void Wheel(int delta) {
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Viewer_.get(), &event);
        WaitForPicture();
    }

    std::vector<int> ShownWidths;
};

// The catalogue's order is the file system's; map widths to the order found.
TEST_F(ViewerStepTest, ArrowKeysWalkTheHistory) {
    TViewer& viewer = Start();
    const auto& pictures = viewer.ViewerPictures->Pictures;
    ASSERT_EQ(pictures.size(), 3u);
    // With the catalogue numbered 0 to 2, the keys show 1, 2, 0 (wrapping round), back to 2, back
    // to 1, still 1, then forward to 2. The last Right moves along the history instead of adding
    // to it, so seven keys leave three entries.
    Key(Qt::Key_Right);
    Key(Qt::Key_Up);
    Key(Qt::Key_Right);
    Key(Qt::Key_Left);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    const auto& history = viewer.ViewerPictures->History;
    ASSERT_EQ(history.size(), 3u);
    // Next from a fresh start takes the second picture of the catalogue.
    EXPECT_EQ(history[0], pictures[1]);
    EXPECT_EQ(history[1], pictures[2]);
    EXPECT_EQ(history[2], pictures[0]);
    const std::vector<int> w = Widths();
    EXPECT_EQ(w[3], w[1]);
    EXPECT_EQ(w[4], w[0]);
    EXPECT_EQ(w[5], w[0]); // the oldest entry stays
    EXPECT_EQ(w[6], w[1]);
    EXPECT_TRUE(viewer.Timer1->Running());
}

TEST_F(ViewerStepTest, RPicksAtRandomWithAnyModifier) {
    TViewer& viewer = Start();
    Key(Qt::Key_R);
    Key(Qt::Key_R, Qt::ShiftModifier);
    Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(viewer.ViewerPictures->History.size(), 3u);
    // A key without a meaning here must leave the history as it was.
    Key(Qt::Key_Space);
    EXPECT_EQ(viewer.ViewerPictures->History.size(), 3u);
}

TEST_F(ViewerStepTest, WheelStepsPerNotchKeepingTheRemainder) {
    TViewer& viewer = Start();
    Wheel(-240); // two notches towards the user: two steps forward
    EXPECT_EQ(viewer.ViewerPictures->History.size(), 2u);
    // Three turns of 40 make up one notch of 120: the first two only add to the remainder, and the
    // third completes the step.
    Wheel(-40);
    Wheel(-40);
    EXPECT_EQ(viewer.ViewerPictures->History.size(), 2u);
    Wheel(-40);
    EXPECT_EQ(viewer.ViewerPictures->History.size(), 3u);
    Wheel(120); // one notch away: back one
    // Positions count from 0: three entries put the viewer at 2, and one step back gives 1.
    EXPECT_EQ(viewer.ViewerPictures->HistoryPos, 1);
}

TEST_F(ViewerStepTest, KeyWhosePictureFailsLeavesTheSlideShowStopped) {
    TViewer& viewer = Start();
    // The file is spoilt after Start(), when the catalogue already lists it. Entry 1 is chosen
    // because the first Right from a fresh start goes there.
    QFile bad(QString::fromStdString(viewer.ViewerPictures->Pictures[1]));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("broken");
    bad.close();
    EXPECT_TRUE(viewer.Timer1->Running());
    Key(Qt::Key_Right); // the second picture: broken
    EXPECT_EQ(Errors.size(), 1u);
    EXPECT_FALSE(viewer.Timer1->Running());
    // The next picture is intact, and showing it sets the slide show going again.
    Key(Qt::Key_Right);
    EXPECT_TRUE(viewer.Timer1->Running());
}

TEST_F(ViewerStepTest, FailedTickIsReportedAndTheSlideShowGoesOn) {
    TViewer& viewer = Start();
    for (const std::string& path : viewer.ViewerPictures->Pictures) {
        QFile bad(QString::fromStdString(path));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write("broken");
    }
    viewer.Timer1->SetInterval(1);
    // One error would only prove that a tick failed; the second proves that the timer went on
    // after it. Every file is broken, so it does not matter which pictures come up.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Errors.size() >= 2; }, 5000));
    EXPECT_TRUE(viewer.Timer1->Running());
}

class ViewerDragTest : public ViewerFixture {
protected:
    // The position within the window stays at (10, 10) throughout, so a drag can be followed only
    // by the global position. A move carries no button of its own, just the ones held.
    void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint global) {
        QMouseEvent event(type, QPointF(10, 10), QPointF(global), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(Viewer_.get(), &event);
    }

    // Multiplying before dividing makes the fourth step land exactly on start + by, the point of
    // the release, whatever rounding the earlier steps had.
    void Drag(Qt::MouseButton button, QPoint by) {
        const QPoint start(500, 500);
        Send(QEvent::MouseButtonPress, button, button, start);
        // Several steps, as a hand moves the mouse.
        for (int i = 1; i <= 4; ++i)
            Send(QEvent::MouseMove, Qt::NoButton, button, start + by * i / 4);
        Send(QEvent::MouseButtonRelease, button, Qt::NoButton, start + by);
    }
};

TEST_F(ViewerDragTest, LeftDragMovesAndSnapsAtTwentyPixels) {
    TViewer& viewer = Start();
    viewer.SetBounds(400, 300, 340, 161);
    // 400 - 380 = 20 still snaps to the edge, while 400 - 379 = 21 below does not: the limit
    // itself is included.
    Drag(Qt::LeftButton, QPoint(-380, 0)); // left side 20 px inside the work area
    EXPECT_EQ(Bounds(), QRect(0, 300, 340, 161));
    viewer.SetBounds(400, 300, 340, 161);
    Drag(Qt::LeftButton, QPoint(-379, 0)); // 21 px
    EXPECT_EQ(Bounds(), QRect(21, 300, 340, 161));
}

TEST_F(ViewerDragTest, RightAndMiddlePressesNeverMove) {
    TViewer& viewer = Start();
    viewer.SetBounds(400, 300, 340, 161);
    Drag(Qt::RightButton, QPoint(-100, 50));
    Drag(Qt::MiddleButton, QPoint(-100, 50));
    EXPECT_EQ(Bounds(), QRect(400, 300, 340, 161));
}

TEST(Timer, TicksOnlyWhenEnabledWithAnInterval) {
    TTimer timer;
    EXPECT_FALSE(timer.Running());
    // Enabled with an interval of 0 the timer stays idle, and giving it a real interval later
    // starts it without enabling it again.
    timer.SetInterval(0);
    timer.SetEnabled(true);
    EXPECT_FALSE(timer.Running());
    timer.SetInterval(500);
    EXPECT_TRUE(timer.Running());
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
}

// The system's timer may wake early (a coarse one by up to 5%); a tick still waits for its full
// interval on the clock, and the next interval counts from the tick.
TEST(Timer, NeverTicksBeforeItsFullInterval) {
    struct Wake {
        std::int64_t at; // milliseconds after the timer was enabled
        bool ticks;      // a tick comes
        int waitsFor;    // what the system timer is armed with next
    };
    // The wake at 2100 is 100 late, and the next tick is due at 3100, not 3000: lateness is
    // carried on, not made up. Hence 3099 still has 1 to wait.
    const Wake wakes[] = {
        {950, false, 50},   {999, false, 1},  {1000, true, 1000}, {1950, false, 50},
        {2100, true, 1000}, {3099, false, 1}, {3100, true, 1000},
    };
    std::int64_t now = 5000;
    const std::int64_t start = now;
    // The clock reads now by reference, so assigning to now moves the timer's time. It starts at
    // 5000 so that only the time since enabling can give the right answers.
    TTimer timer(nullptr, [&now] { return now; });
    int ticks = 0;
    QObject::connect(&timer, &TTimer::Timeout, [&ticks] { ++ticks; });
    timer.SetInterval(1000);
    timer.SetEnabled(true);
    auto* system = timer.findChild<QTimer*>();
    ASSERT_NE(system, nullptr);
    for (const Wake& wake : wakes) {
        SCOPED_TRACE(wake.at);
        const int before = ticks;
        now = start + wake.at;
        // QTimer ignores a timer event whose id is not its own, and arming it again may change the
        // id, so the id is read afresh for each wake. Sending the event directly stands in for the
        // system's wake-up, with no event loop running.
        QTimerEvent event(system->timerId());
        QCoreApplication::sendEvent(system, &event);
        EXPECT_EQ(ticks - before, wake.ticks ? 1 : 0);
        EXPECT_TRUE(timer.Running());
        EXPECT_EQ(system->interval(), wake.waitsFor);
    }
}

} // namespace
