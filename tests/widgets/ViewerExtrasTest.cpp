// The menu's extras: pausing (by command and under the pointer), random order without repeats,
// the caption, and the commands on the photo on screen.
#include "Timer.h"
#include "ViewerFixture.h"

#include <QAction>
#include <QEnterEvent>
#include <QMenu>
#include <QTest>
#include <QTimerEvent>

#include <set>

namespace {

class ViewerExtrasTest : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        MakePicture("a.jpg", 100, 255);
        MakePicture("b.jpg", 200, 255);
        // PauseOnHover and ShowCaption keep their defaults here, and the hover and caption tests
        // below count on both being on.
        Settings([this](TViewerOptions& o) {
            o.Directories.Add(PictureFolder());
            o.RandomImages = false;
            // A minute between pictures, so that the show does not step by itself while a test is
            // looking.
            o.TimerDelay = 60000;
        });
    }

    void Enter() {
        // Sent straight to the viewer, the event is handled before Enter returns, and no real
        // pointer has to move.
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(Viewer_.get(), &event);
    }
    void Leave() {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(Viewer_.get(), &event);
    }
    bool Running() const { return Viewer_->Timer1->Running(); }
};

TEST_F(ViewerExtrasTest, EveryAccessKeyOfTheMenuIsItsOwn) {
    TViewer& viewer = Start();
    // Emitted by hand, as the menu is never opened here; the viewer brings its items up to date on
    // this signal.
    emit viewer.PopupMenu1->aboutToShow();
    std::set<QChar> keys;
    for (const QAction* action : viewer.PopupMenu1->actions()) {
        if (action->isSeparator())
            continue;
        const QString text = action->text();
        const int amp = text.indexOf(QLatin1Char('&'));
        // Stops the test before at(amp + 1) would take the first letter of a caption that has no
        // access key.
        ASSERT_GE(amp, 0) << text.toStdString();
        // Access keys ignore case, so letters are compared in lower case; insert reports false in
        // second when the letter is already taken.
        EXPECT_TRUE(keys.insert(text.at(amp + 1).toLower()).second) << text.toStdString();
    }
    // Show and Hide share one item; Hide's key must not clash either.
    EXPECT_EQ(keys.count(QLatin1Char('h')), 0u);
}

TEST_F(ViewerExtrasTest, TheExtrasFollowTheFourCommandsInTheirOrder) {
    TViewer& viewer = Start();
    QStringList captions;
    for (const QAction* action : viewer.PopupMenu1->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // Entries 0 to 5 are the four commands and their two separators, which ViewerMenuTest checks;
    // the extras begin with the separator at 6.
    EXPECT_EQ(
        captions.mid(6),
        (QStringList{QStringLiteral("-"), QStringLiteral("Start at &login"), QStringLiteral("-"),
                     QStringLiteral("Open in picture &viewer"), QStringLiteral("Show in &folder"),
                     QStringLiteral("-"), QStringLiteral("&Pause slide show"),
                     QStringLiteral("Pause under the poin&ter"),
                     QStringLiteral("Random order, &no repeats"), QStringLiteral("Show &caption"),
                     QStringLiteral("-"), QStringLiteral("Also PNG, &WebP, HEIF and AVIF"),
                     QStringLiteral("-"), QStringLiteral("Step asi&de for full-screen programs")}));
}

TEST_F(ViewerExtrasTest, PauseHoldsTheShowThroughKeyStepsAndIntervalChanges) {
    TViewer& viewer = Start();
    ASSERT_TRUE(Running());
    viewer.aPause->trigger();
    EXPECT_TRUE(viewer.aPause->isChecked());
    EXPECT_FALSE(Running());
    // Pausing must not work by altering the interval in the settings.
    EXPECT_EQ(Current().TimerDelay, 60000);

    // A key steps the picture; the show stays held.
    QTest::keyClick(&viewer, Qt::Key_Right);
    WaitForPicture();
    // Proves that the key really stepped; otherwise the check that the show is still held would
    // say nothing.
    EXPECT_EQ(viewer.ViewerPictures->History.size(), 1u);
    EXPECT_FALSE(Running());
    // The options dialog changes the interval as seTimeChange does.
    viewer.Timer1->SetInterval(5000);
    // Enabling would start a timer that is not held, so this is the call that could end the pause
    // by accident.
    viewer.Timer1->SetEnabled(true);
    EXPECT_FALSE(Running());

    viewer.aPause->trigger();
    EXPECT_TRUE(Running());
    // The interval set during the pause was kept and applies once the show runs again.
    EXPECT_EQ(viewer.Timer1->Interval(), 5000);
}

TEST_F(ViewerExtrasTest, ThePointerOnThePictureHoldsTheShowTogetherWithPause) {
    TViewer& viewer = Start();
    Enter();
    EXPECT_TRUE(viewer.Hovered());
    EXPECT_FALSE(Running());
    Leave();
    EXPECT_TRUE(Running());

    // Each holds on its own: the show runs only once neither does.
    Enter();
    // Pause goes on while the pointer already holds the show, so after Leave only the pause is
    // left to hold it. The second half takes the two away in the other order: pause first, pointer
    // last.
    viewer.aPause->trigger();
    Leave();
    EXPECT_FALSE(Running());
    Enter();
    viewer.aPause->trigger();
    EXPECT_FALSE(Running());
    Leave();
    EXPECT_TRUE(Running());
}

TEST_F(ViewerExtrasTest, PauseOnHoverOffLetsTheShowRunUnderThePointerAndIsSaved) {
    TViewer& viewer = Start();
    emit viewer.PopupMenu1->aboutToShow();
    EXPECT_TRUE(viewer.aPauseOnHover->isChecked());
    Enter();
    EXPECT_FALSE(Running());
    // The switch has to let go of a hold that is already in effect, not just ignore the next
    // Enter.
    viewer.aPauseOnHover->trigger(); // off, while the pointer is on the picture
    EXPECT_TRUE(Running());
    EXPECT_FALSE(SavedSettings()->PauseOnHover);
    // A fresh Leave and Enter shows that the pointer no longer starts a hold either.
    Leave();
    Enter();
    EXPECT_TRUE(Running());
}

TEST_F(ViewerExtrasTest, ShuffleSwitchDrivesTheCatalogueAndIsSaved) {
    TViewer& viewer = Start();
    EXPECT_FALSE(viewer.ViewerPictures->Shuffle);
    viewer.aShuffle->trigger();
    EXPECT_TRUE(viewer.ViewerPictures->Shuffle);
    EXPECT_TRUE(SavedSettings()->ShuffleDeck);
    // The next start takes it from the settings.
    TViewer& again = Start();
    // Checked before the menu signal, so the catalogue must have its order from the start and not
    // from opening the menu.
    EXPECT_TRUE(again.ViewerPictures->Shuffle);
    emit again.PopupMenu1->aboutToShow();
    EXPECT_TRUE(again.aShuffle->isChecked());
}

TEST_F(ViewerExtrasTest, PhotoCommandsWaitForAPhoto) {
    TViewer& viewer = Start();
    emit viewer.PopupMenu1->aboutToShow();
    EXPECT_FALSE(viewer.aOpenPicture->isEnabled());
    EXPECT_FALSE(viewer.aShowInFolder->isEnabled());
    // Called directly because a disabled QAction ignores trigger(); the commands themselves must
    // cope with having no photo.
    viewer.aOpenPictureExecute(); // the placeholder: nothing happens
    viewer.aShowInFolderExecute();
    EXPECT_TRUE(viewer.ShownPath().empty());
    QTest::keyClick(&viewer, Qt::Key_Right);
    WaitForPicture();
    EXPECT_EQ(viewer.ShownPath(), viewer.ViewerPictures->History.back());
    // The items were last updated when no photo was shown, so the signal is sent again before they
    // are read.
    emit viewer.PopupMenu1->aboutToShow();
    EXPECT_TRUE(viewer.aOpenPicture->isEnabled());
    EXPECT_TRUE(viewer.aShowInFolder->isEnabled());
    EXPECT_TRUE(Errors.empty());
}

// How many pixels of the picture's lowest 40 rows differ between the two grabs.
int ChangedNearTheBottom(const QImage& a, const QImage& b) {
    int changed = 0;
    // The max keeps the first row from going negative in a low picture: with 30 rows it starts at
    // 0, not -10. Both loops run over the size of a, so b has to be at least as large.
    for (int y = std::max(0, a.height() - 40); y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    return changed;
}

TEST_F(ViewerExtrasTest, TheCaptionShowsUnderThePointerWithoutResizingTheWindow) {
    TViewer& viewer = Start();
    viewer.show();
    QTest::keyClick(&viewer, Qt::Key_Right);
    WaitForPicture();
    Leave(); // the offscreen pointer may have come onto the window meanwhile
    // Taken only after the picture has arrived, since a new picture may itself change the window's
    // size.
    const QSize size = viewer.size();
    const QImage plain = viewer.grab().toImage();
    Enter();
    const QImage captioned = viewer.grab().toImage();
    EXPECT_EQ(viewer.size(), size);
    // Well above a few stray pixels, yet independent of the font and the exact text of the
    // caption.
    EXPECT_GT(ChangedNearTheBottom(plain, captioned), 200);
    // The top of the picture stays clear.
    EXPECT_EQ(plain.copy(0, 0, plain.width(), 20), captioned.copy(0, 0, plain.width(), 20));

    // The pointer is still on the window, so the caption can only vanish because of the switch.
    viewer.aShowCaption->trigger(); // off
    EXPECT_FALSE(SavedSettings()->ShowCaption);
    EXPECT_EQ(ChangedNearTheBottom(plain, viewer.grab().toImage()), 0);
    // On again, but with the pointer gone: the switch alone must not show the caption.
    viewer.aShowCaption->trigger();
    Leave();
    EXPECT_EQ(ChangedNearTheBottom(plain, viewer.grab().toImage()), 0);
}

TEST(TimerHold, AHeldTimerNeverTicksAndLetsGoWithAFullInterval) {
    // The timer reads this variable as its clock. It starts at 1000, is held at 1900 and let go at
    // 6900; with the new interval of 2000 the tick is due at 8900, so the wake at 8899 must be
    // ignored.
    std::int64_t now = 1000;
    TTimer timer(nullptr, [&now] { return now; });
    int ticks = 0;
    QObject::connect(&timer, &TTimer::Timeout, [&ticks] { ++ticks; });
    timer.SetInterval(1000);
    timer.SetEnabled(true);
    // The QTimer inside is looked up so that the test can deliver its wakes itself instead of
    // waiting for them.
    auto* system = timer.findChild<QTimer*>();
    ASSERT_NE(system, nullptr);
    now += 900;
    timer.SetHeld(true);
    EXPECT_FALSE(timer.Running());
    // Enabling again and a new interval while held keep it held.
    timer.SetEnabled(false);
    // Turning the timer off and on is a fresh start, which must not drop the hold.
    timer.SetEnabled(true);
    timer.SetInterval(2000);
    EXPECT_FALSE(timer.Running());
    now += 5000;
    timer.SetHeld(false);
    EXPECT_TRUE(timer.Running());
    // The whole new interval, not the 100 ms that were left of the old one when the hold began.
    EXPECT_EQ(system->interval(), 2000);
    // A wake just before the full interval gives no tick.
    now += 1999;
    QTimerEvent early(system->timerId());
    QCoreApplication::sendEvent(system, &early);
    EXPECT_EQ(ticks, 0);
    now += 1;
    // The id is read anew, because a QTimer started again after the early wake may have another
    // one.
    QTimerEvent due(system->timerId());
    QCoreApplication::sendEvent(system, &due);
    EXPECT_EQ(ticks, 1);
}

} // namespace
