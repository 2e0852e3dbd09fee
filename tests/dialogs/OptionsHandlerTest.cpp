// The handlers that apply each control to the running viewer, driven as the user drives them.
#include "DialogFixture.h"
#include "Timer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {

// Changes controls by clicks, keystrokes and setters, then checks that the value arrives in the
// control itself, in the settings read through Current and in the running viewer behind Viewer_.
// Every test goes through Loaded first, so it starts from controls that already show the settings,
// and whatever changes afterwards comes from the handler under test. A test that needs other
// settings writes them before Loaded. Text boxes are handled at each change of their text, so the
// tests also check the values a number passes through while it is being typed.
class OptionsHandlerTest : public DialogFixture {
protected:
    TOptions& Loaded() {
        TOptions& options = Start();
        options.LoadFromOptions();
        return options;
    }

    static void Retype(QLineEdit* edit, const QString& text) {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(OptionsHandlerTest, SizeBoxesKeepTheViewersBottomAndRightEdges) {
    // With stickiness off no snapping to a screen edge can shift the viewer, so the positions
    // below come from the resizing alone.
    Settings([](TViewerOptions& o) { o.StickyViewer = false; });
    TOptions& options = Loaded();
    // Puts the right edge at 500 + 340 = 840 and the bottom edge at 100 + 200 = 300.
    Viewer_->SetBounds(500, 100, 340, 200);

    // The bottom stays at 300, so a height of 300 moves the top to 300 - 300 = 0.
    options.seHeight->SetValue(300);
    EXPECT_EQ(Viewer_->Height(), 300);
    EXPECT_EQ(Viewer_->Top(), 0);
    EXPECT_EQ(Current().ViewerHeight, 300);

    // The right edge stays at 840, so a width of 200 moves the left edge to 840 - 200 = 640.
    options.seWidth->SetValue(200);
    EXPECT_EQ(Viewer_->Width(), 200);
    EXPECT_EQ(Viewer_->Left(), 640);
    EXPECT_EQ(Current().ViewerWidth, 200);
}

TEST_F(OptionsHandlerTest, TypedSizesApplyAtOnceAndAreLimitedWhenTheBoxIsLeft) {
    Settings([](TViewerOptions& o) { o.StickyViewer = false; });
    TOptions& options = Loaded();
    QLineEdit* edit = options.seHeight->Edit();

    edit->clear(); // an empty box reads as its minimum
    EXPECT_EQ(Current().ViewerHeight, 10);
    // A value under the minimum of 10 applies as it stands while the box is being edited, since 3
    // may be the start of 35.
    QTest::keyClicks(edit, QStringLiteral("3"));
    EXPECT_EQ(Current().ViewerHeight, 3);
    EXPECT_EQ(Viewer_->Height(), 3);

    // Sent by hand, the event runs the box's leave handling without a window that really holds the
    // focus.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &leave);
    EXPECT_EQ(edit->text(), QStringLiteral("10"));
    EXPECT_EQ(Current().ViewerHeight, 10);
    EXPECT_EQ(Viewer_->Height(), 10);
}

// The alpha is position * 255 div 1000 with the remainder dropped: 126 gives 32130 div 1000 = 32,
// and 600 gives 153.
TEST_F(OptionsHandlerTest, TrackBarSetsAlphaAndCaption) {
    struct Row {
        int position;
        int alpha;
        const char* caption;
    };
    const Row rows[] = {
        {0, 0, "&Transparency (0%)"},
        {126, 32, "&Transparency (13%)"}, // 12.5 rounds up
        {600, 153, "&Transparency (60%)"},
        {1000, 255, "&Transparency (100%)"},
    };
    TOptions& options = Loaded();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        // QSlider signals only when its value changes. The default settings load as position 604,
        // so even the first row's 0 is a change and runs the handler.
        options.tbTrans->setValue(row.position);
        EXPECT_EQ(Viewer_->AlphaBlendValue(), row.alpha);
        EXPECT_EQ(Current().TransparencyValue, row.alpha);
        EXPECT_EQ(options.cbTrans->text(), QLatin1String(row.caption));
    }
    options.tbTrans->setValue(2000); // the track bar limits what it is given
    EXPECT_EQ(options.tbTrans->value(), 1000);
}

TEST_F(OptionsHandlerTest, TransparencyOffMakesTheViewerOpaqueAndKeepsTheStrength) {
    TOptions& options = Loaded();
    options.cbTrans->click();
    EXPECT_FALSE(Viewer_->AlphaBlend());
    EXPECT_FALSE(Current().Transparency);
    EXPECT_FALSE(options.tbTrans->isEnabled());
    // Switching off leaves the stored strength alone, which is why the second click can bring back
    // 154.
    EXPECT_EQ(Current().TransparencyValue, 154);
    EXPECT_DOUBLE_EQ(Viewer_->windowOpacity(), 1.0);

    options.cbTrans->click();
    EXPECT_TRUE(Viewer_->AlphaBlend());
    EXPECT_TRUE(options.tbTrans->isEnabled());
    EXPECT_EQ(Viewer_->AlphaBlendValue(), 154);
}

// The box is read after every keystroke, so each prefix counts. "0x10" reads as 0, then "0x" is
// refused with one error, then come 1 and 16. "$1F" is refused at "$" and then reads as 1 and 31.
TEST_F(OptionsHandlerTest, SnapDistanceTyping) {
    struct Row {
        const char* typed;
        int errors;  // error boxes while typing it into the emptied box
        int stickAt; // StickAt afterwards (20 before)
        const char* text;
    };
    const Row rows[] = {
        {"-7", 1, 0, "0"},     // the minus alone is no number; -7 becomes 0
        {"abc", 3, 20, "abc"}, // every keystroke shows the error
        {"35", 0, 35, "35"},     {"$1F", 1, 31, "$1F"}, // "$" alone is no number
        {"0x10", 1, 16, "0x10"},                        // "0x" alone is no number
        {"x7", 1, 7, "x7"},      {" 9", 1, 9, " 9"},
        {"5 ", 1, 5, "5 "}, // the blank after the digits is refused, the 5 stays in force
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // A new start for each row puts StickAt back to 20; without it a refused row such as "abc"
        // would show the number left by the row before.
        TOptions& options = Loaded();
        options.eStickAt->clear(); // an empty box changes nothing
        EXPECT_EQ(Current().StickAt, 20);
        QTest::keyClicks(options.eStickAt, QString::fromLatin1(row.typed));
        EXPECT_EQ(options.eStickAt->text(), QLatin1String(row.text));
        EXPECT_EQ(Current().StickAt, row.stickAt);
        ASSERT_EQ(static_cast<int>(StickAtErrors.size()), row.errors);
        for (const std::string& error : StickAtErrors)
            EXPECT_EQ(error, StickAtErrorText());
        // The list belongs to the fixture and outlives the row, so errors left in it would add to
        // the next row's count.
        StickAtErrors.clear();
    }
}

TEST_F(OptionsHandlerTest, AcceptedSnapDistanceRewritesTheHint) {
    TOptions& options = Loaded();
    options.eStickAt->setText(QStringLiteral("-7"));
    EXPECT_EQ(options.eStickAt->text(), QStringLiteral("0"));
    EXPECT_EQ(Current().StickAt, 0);
    // The hint names the distance in force, 0, and not the -7 that was entered; refused text
    // further down leaves it unchanged.
    EXPECT_EQ(options.eStickAt->toolTip(),
              QStringLiteral("Snap to edge when window is within 0 pixels of the edge"));
    options.eStickAt->setText(QStringLiteral("x"));
    EXPECT_EQ(options.eStickAt->toolTip(),
              QStringLiteral("Snap to edge when window is within 0 pixels of the edge"));
}

TEST_F(OptionsHandlerTest, StickyOffDisablesTheDistanceAndEdgesKeepingTheirValues) {
    TOptions& options = Loaded();
    const std::initializer_list<QWidget*> controls{options.eStickAt, options.cbTop, options.cbLeft,
                                                   options.cbRight, options.cbBottom};
    options.cbSticky->click();
    EXPECT_FALSE(Current().StickyViewer);
    for (QWidget* control : controls)
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(options.lbStickAt->isEnabled());
    EXPECT_EQ(options.eStickAt->text(), QStringLiteral("20"));
    EXPECT_TRUE(options.cbLeft->isChecked());

    options.cbSticky->click();
    EXPECT_TRUE(Current().StickyViewer);
    for (QWidget* control : controls)
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
}

TEST_F(OptionsHandlerTest, EachCheckBoxWritesItsOwnSwitch) {
    TOptions& options = Loaded();
    const std::pair<QCheckBox*, bool TViewerOptions::*> rows[] = {
        {options.cbTop, &TViewerOptions::StickAtTop},
        {options.cbLeft, &TViewerOptions::StickAtLeft},
        {options.cbRight, &TViewerOptions::StickAtRight},
        {options.cbBottom, &TViewerOptions::StickAtBottom},
        {options.cbRandom, &TViewerOptions::RandomImages},
        {options.cbRecurse, &TViewerOptions::RecurseDirectories},
    };
    for (const auto& [box, field] : rows) {
        SCOPED_TRACE(box->objectName().toStdString());
        // A copy, not a reference, so the comparison below still has the values from before the
        // click.
        const TViewerOptions before = Current();
        box->click();
        // All six switches are on by default, so the first click turns a box off and the second on
        // again, which leaves every switch on for the next row.
        EXPECT_FALSE(Current().*field);
        // No other switch moved.
        for (const auto& [other, otherField] : rows) {
            if (otherField != field) {
                EXPECT_EQ(Current().*otherField, before.*otherField);
            }
        }
        box->click();
        EXPECT_TRUE(Current().*field);
    }
}

TEST_F(OptionsHandlerTest, TimeBoxStartsAndStopsTheSlideShow) {
    TOptions& options = Loaded();
    QLineEdit* edit = options.seTime->Edit();

    edit->clear();
    EXPECT_EQ(Current().TimerDelay, 0);
    EXPECT_FALSE(Viewer_->Timer1->Running());

    // The box counts seconds, the setting and the timer milliseconds: 5 becomes 5000.
    QTest::keyClicks(edit, QStringLiteral("5"));
    EXPECT_EQ(Current().TimerDelay, 5000);
    EXPECT_EQ(Viewer_->Timer1->Interval(), 5000);
    EXPECT_TRUE(Viewer_->Timer1->Running());

    options.seTime->SetValue(0);
    // The box goes below zero, but the delay stops at 0: -1 is shown and the slide show stays
    // stopped.
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), QStringLiteral("-1"));
    EXPECT_EQ(Current().TimerDelay, 0);
    // Enabled and Running are separate: a delay of 0 stops the timer from running but leaves it
    // enabled, so a later interval can start it.
    EXPECT_TRUE(Viewer_->Timer1->Enabled());
    EXPECT_FALSE(Viewer_->Timer1->Running());
}

// The menu's Pause holds the show through interval changes; letting go starts the new one.
TEST_F(OptionsHandlerTest, TimeBoxChangesWhilePausedKeepTheShowHeld) {
    TOptions& options = Loaded();
    QLineEdit* edit = options.seTime->Edit();
    Viewer_->aPause->trigger();
    EXPECT_FALSE(Viewer_->Timer1->Running());

    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("7"));
    EXPECT_EQ(Current().TimerDelay, 7000);
    EXPECT_FALSE(Viewer_->Timer1->Running());
    // Passes through an empty box, which means a delay of 0, and then 3; neither the stop nor the
    // new interval may end the pause.
    edit->clear();
    EXPECT_FALSE(Viewer_->Timer1->Running());
    QTest::keyClicks(edit, QStringLiteral("3"));
    EXPECT_FALSE(Viewer_->Timer1->Running());

    Viewer_->aPause->trigger();
    EXPECT_TRUE(Viewer_->Timer1->Running());
    // The interval is the last one typed, not the 7000 entered earlier in the pause.
    EXPECT_EQ(Viewer_->Timer1->Interval(), 3000);
}

TEST_F(OptionsHandlerTest, TimeBoxRefusesIntervalsTooLongForTheSettings) {
    TOptions& options = Loaded();
    QLineEdit* edit = options.seTime->Edit();
    edit->clear();
    // The longest delay an int holds in whole seconds: 2147483 * 1000 = 2147483000 fits below
    // 2147483647, while 2147484 * 1000 does not.
    QTest::keyClicks(edit, QStringLiteral("2147483"));
    EXPECT_EQ(Current().TimerDelay, 2147483000);

    // The extra digit would make 21474830 seconds, so it is refused and the text stays. The Up key
    // and the up button would reach 2147484 and meet the same limit.
    QTest::keyClicks(edit, QStringLiteral("0"));
    EXPECT_EQ(edit->text(), QStringLiteral("2147483"));
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), QStringLiteral("2147483"));
    QTest::mouseClick(options.seTime->UpButton(), Qt::LeftButton);
    EXPECT_EQ(edit->text(), QStringLiteral("2147483"));
    EXPECT_EQ(Current().TimerDelay, 2147483000);

    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("99999999999999999999999"));
    EXPECT_EQ(edit->text(), QStringLiteral("999999")); // the seventh 9 would pass the limit
    EXPECT_EQ(Current().TimerDelay, 999999000);
}

} // namespace
