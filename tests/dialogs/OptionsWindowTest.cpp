// Opening and closing the dialog: a load at each appearance, a save at each close, whichever
// way it closes.
#include "DialogFixture.h"
#include "FullDiskStore.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

namespace {

using OptionsWindowTest = DialogFixture;

TEST_F(OptionsWindowTest, HasItsCaptionAndIsFixedSize) {
    TOptions& options = Start();
    options.ShowDialog();
    EXPECT_EQ(options.windowTitle(), QStringLiteral("Glimmora Options"));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(options.minimumSize(), options.maximumSize());
    EXPECT_FALSE(options.isModal());
    EXPECT_FALSE(options.bOK->isDefault());
    // A push button in a QDialog is autoDefault unless told otherwise, and Enter in another
    // control would then press it.
    EXPECT_FALSE(options.bOK->autoDefault());
    EXPECT_EQ(options.lbTime->buddy(), options.seTime);
}

TEST_F(OptionsWindowTest, OpeningLoadsButOpeningWhileOpenOnlyRaises) {
    TOptions& options = Start();
    options.ShowDialog();
    EXPECT_TRUE(options.isVisible());
    EXPECT_EQ(options.tbTrans->value(), 604); // loaded on the way in

    options.eStickAt->setText(QStringLiteral("4"));
    options.seTime->Edit()->setText(QStringLiteral("12"));
    // Changes the setting behind the open dialog. The box keeps showing 4 after the second
    // ShowDialog, so that call loaded nothing; 99 appears only after the dialog has been closed
    // and opened again.
    Current().StickAt = 99;
    options.ShowDialog();
    EXPECT_EQ(options.eStickAt->text(), QStringLiteral("4"));
    EXPECT_EQ(options.seTime->Text(), QStringLiteral("12"));

    options.close();
    options.ShowDialog();
    EXPECT_EQ(options.eStickAt->text(), QStringLiteral("99"));
}

TEST_F(OptionsWindowTest, EveryWayOfClosingSavesAndHides) {
    struct Row {
        const char* way;
        std::function<void(TOptions&)> close;
    };
    const Row rows[] = {
        {"close box", [](TOptions& o) { o.close(); }},
        {"OK", [](TOptions& o) { QTest::mouseClick(o.bOK, Qt::LeftButton); }},
        {"Escape", [](TOptions& o) { QTest::keyClick(o.cbRandom, Qt::Key_Escape); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        TOptions& options = Start();
        options.ShowDialog();
        options.cbRandom->click();
        // The click has already changed the running settings, but the stored ones still hold the
        // old value, so the change found after closing was written by the close.
        ASSERT_TRUE(SavedSettings()->RandomImages);
        row.close(options);
        EXPECT_FALSE(options.isVisible());
        EXPECT_FALSE(SavedSettings()->RandomImages);
        // The next row needs RandomImages stored as on again; with the saved off, its click would
        // turn the switch on and the check before closing would fail.
        ForgetSettings();
    }
}

// QDialog passes Return to its default button when the focused control does not use the key, so
// this holds only while OK is neither default nor autoDefault.
TEST_F(OptionsWindowTest, EnterDoesNotPressOK) {
    TOptions& options = Start();
    options.ShowDialog();
    QTest::keyClick(options.cbRandom, Qt::Key_Return);
    QTest::keyClick(options.seTime->Edit(), Qt::Key_Return);
    EXPECT_TRUE(options.isVisible());
}

TEST_F(OptionsWindowTest, EnterOnAFocusedButtonPressesIt) {
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Return on the main keys and Enter on the keypad are different key codes in Qt, and both must
    // press the button.
    const Key keys[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
    TOptions& options = Start();
    // OK comes last because it closes the dialog; ShowDialog in the inner loop opens it again for
    // OK's second key.
    for (QPushButton* button : {options.bAdd, options.bRemove, options.bRefresh, options.bOK}) {
        for (const Key& key : keys) {
            SCOPED_TRACE(button->objectName().toStdString() + " " + std::to_string(key.key));
            options.ShowDialog();
            button->setEnabled(true); // Remove Folder(s) waits for a selection
            button->setFocus();
            QSignalSpy clicked(button, &QPushButton::clicked);
            QTest::keyClick(button, key.key, key.modifiers);
            // Exactly one click: a key handled by both the button and the dialog would count as
            // two.
            EXPECT_EQ(clicked.count(), 1);
        }
    }
    EXPECT_FALSE(options.isVisible()); // the last was OK
}

TEST_F(OptionsWindowTest, HasOnlyACloseBox) {
    TOptions& options = Start();
    const Qt::WindowFlags flags = options.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    // This hint drops the platform's default title bar buttons, so the window gets only those
    // named with it.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

TEST_F(OptionsWindowTest, OpeningAMinimisedDialogRestoresIt) {
    TOptions& options = Start();
    options.ShowDialog();
    options.setWindowState(Qt::WindowMinimized);
    options.ShowDialog();
    EXPECT_FALSE(options.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(options.isVisible());

    // Closed while minimised, it opens restored all the same.
    options.setWindowState(Qt::WindowMinimized);
    // A closed window keeps its minimised state, so the next opening has to clear it and not
    // merely show the window.
    options.close();
    options.ShowDialog();
    EXPECT_FALSE(options.windowState() & Qt::WindowMinimized);
}

TEST_F(OptionsWindowTest, ASizeBeingTypedIsLimitedBeforeItIsSaved) {
    Settings([](TViewerOptions& o) { o.StickyViewer = false; });
    TOptions& options = Start();
    options.ShowDialog();
    // Sets the text without the box being left, so the limit has not been applied yet and 3 is in
    // force.
    options.seHeight->Edit()->setText(QStringLiteral("3"));
    EXPECT_EQ(Current().ViewerHeight, 3);
    options.close();
    EXPECT_EQ(Current().ViewerHeight, 10);
    // Closing has to limit the size first and save afterwards; in the other order the stored
    // height would be 3.
    EXPECT_EQ(SavedSettings()->ViewerHeight, 10);
    EXPECT_EQ(Viewer_->Height(), 10);
}

TEST_F(OptionsWindowTest, AFailedSaveIsReportedAndTheDialogClosesAllTheSame) {
#ifdef _WIN32
    GTEST_SKIP() << "the settings are the registry on Windows: no settings file to fill a disk";
#else
    TOptions& options = Start(std::make_shared<TFullDiskStore>(SettingsPath));
    options.ShowDialog();
    options.close();
    EXPECT_FALSE(options.isVisible());
    // An ASSERT, because the next line reads Errors[0], which must not happen on an empty list.
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("Directory0"), std::string::npos) << Errors[0];
#endif
}

TEST_F(OptionsWindowTest, CentredTheFirstTimeThenWhereTheUserLeftIt) {
    TOptions& options = Start();
    options.ShowDialog();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window's place is its frame's; the frame's own size is the window manager's.
    EXPECT_EQ(options.pos() + options.rect().center(), screen.center());

    options.move(20, 30);
    options.close();
    options.ShowDialog();
    // Only the first opening centres the dialog; doing it each time would undo the user's move.
    EXPECT_EQ(options.pos(), QPoint(20, 30));
}

TEST_F(OptionsWindowTest, TabOrderFollowsTheLayout) {
    TOptions& options = Start();
    options.ShowDialog();
    // Without an active window there is no focus widget, and Tab would have nowhere to go.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&options));
    QWidget* const expected[] = {
        options.cbTrans,   options.tbTrans,  options.ShellTreeView1, options.bAdd,
        options.bRemove,   options.cbRandom, options.seTime,         options.seHeight,
        options.seWidth,   options.cbSticky, options.eStickAt,       options.cbTop,
        options.cbBottom,  options.cbLeft,   options.cbRight,        options.lbFolders,
        options.cbRecurse, options.bOK,      options.bRefresh,       options.cbTrans};
    // cbTrans is both the first and the last entry in the table, so the walk also shows that Tab
    // wraps round to the start.
    options.cbTrans->setFocus(Qt::TabFocusReason);
    for (QWidget* want : expected) {
        // A spin edit hands its focus to its text.
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, want->focusProxy() ? want->focusProxy() : want)
            << "wanted " << want->objectName().toStdString() << ", got "
            << (focus ? focus->objectName().toStdString() : "nothing");
        // The key goes to the widget that really holds the focus, which for a spin edit is its
        // inner text box and not the control named in the table.
        QTest::keyClick(focus, Qt::Key_Tab);
    }
}

} // namespace
