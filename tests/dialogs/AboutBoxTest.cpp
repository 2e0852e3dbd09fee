// The about box: its texts, its links, and how it opens and closes.
#include "AboutBox.h"
#include "DialogFixture.h"
#include "Errors.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Each test gets its own box, whose OpenUrlHook notes the addresses in Opened in the order they
// are opened.
class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        Box.OpenUrlHook = [this](const QUrl& url) { Opened.push_back(url.toString()); };
    }

    // Runs the box modally; while it is open, runs inside and then closes it if inside did not.
    int RunModal(const std::function<void()>& inside) {
        // Queued before ShowModal, which returns only once the box has closed; the timer then
        // fires from the event loop that runs while the box is open.
        QTimer::singleShot(0, &Box, [this, inside] {
            inside();
            // Without this a test that leaves the box open would hang. The code passed, -1, is
            // neither Accepted (1) nor Rejected (0), so a test that checks the result can tell
            // this fallback from a real close.
            if (Box.isVisible())
                Box.done(-1);
        });
        return Box.ShowModal();
    }

    TAboutBox Box;
    QStringList Opened;
};

TEST_F(AboutBoxTest, ShowsTheProgramsNameVersionAndLinks) {
    EXPECT_EQ(Box.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(Box.ProductName->text(), QStringLiteral("Vistrelle (Glimmora)"));
    EXPECT_EQ(Box.Version->text(), QStringLiteral("Version: 1.00"));
    // Only the beginning is compared; what follows the sign is free to change.
    EXPECT_TRUE(Box.Copyright->text().startsWith(QStringLiteral("Copyright \u00A9")));
    EXPECT_EQ(Box.lbEMail->text(), QStringLiteral("support@glimmora.example"));
    EXPECT_EQ(Box.lbHomePage->text(), QStringLiteral("https://glimmora.example/"));
    EXPECT_FALSE(Box.ProgramIcon->pixmap().isNull());
    EXPECT_EQ(Box.OKButton->text(), QStringLiteral("OK"));
    EXPECT_TRUE(Box.OKButton->isDefault());
}

TEST_F(AboutBoxTest, OnlyTheLinksHaveHintsAndLookLikeLinks) {
    EXPECT_EQ(Box.lbEMail->toolTip(), QStringLiteral("EMail for help / comments / suggestions "));
    EXPECT_EQ(Box.lbHomePage->toolTip(), QStringLiteral("Visit the homepage of Tavorine"));
    for (QLabel* link : {Box.lbEMail, Box.lbHomePage}) {
        SCOPED_TRACE(link->objectName().toStdString());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), Box.palette().color(QPalette::Link));
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    }
    // findChildren goes down through all levels, so widgets nested inside the panel are checked
    // too.
    for (QWidget* w : Box.findChildren<QWidget*>()) {
        if (w != Box.lbEMail && w != Box.lbHomePage) {
            EXPECT_TRUE(w->toolTip().isEmpty()) << w->objectName().toStdString();
        }
    }
}

TEST_F(AboutBoxTest, LinksOpenWithTheDesktopsHandlerAndTheBoxStaysOpen) {
    RunModal([this] {
        QTest::mouseClick(Box.lbEMail, Qt::LeftButton);
        QTest::mouseClick(Box.lbHomePage, Qt::LeftButton);
        // Has to be checked in here, as RunModal closes the box before it returns.
        EXPECT_TRUE(Box.isVisible());
    });
    // Comparing the whole list also shows that each click opened its address once, and in order.
    EXPECT_EQ(Opened,
              (QStringList{QStringLiteral("mailto:support@glimmora.example?subject=Tavorine"),
                           QStringLiteral("https://glimmora.example/")}));
}

TEST_F(AboutBoxTest, ALinkReactsOnlyOverItsText) {
    RunModal([this] {
        for (QLabel* link : {Box.lbEMail, Box.lbHomePage}) {
            SCOPED_TRACE(link->objectName().toStdString());
            // The link's row, near the panel's left edge: empty space beside the text.
            const QPoint beside(8, link->mapTo(Box.Panel1, link->rect().center()).y());
            // childAt gives null where only the panel itself lies under the point; the panel is
            // then the target.
            QWidget* under = Box.Panel1->childAt(beside);
            QWidget* target = under ? under : Box.Panel1;
            EXPECT_NE(target->cursor().shape(), Qt::PointingHandCursor);
            // QTest hands the click straight to the widget named, whatever lies at that point on
            // the screen, so the target is looked up first and the point turned into its own
            // coordinates.
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(Box.Panel1, beside));
            // The text itself still takes the click, edge to edge.
            EXPECT_LE(link->width(), link->fontMetrics().horizontalAdvance(link->text()) + 4);
        }
    });
    EXPECT_TRUE(Opened.isEmpty()) << Opened.join(QLatin1Char(' ')).toStdString();
}

// All three runs share one Box, so the place it remembers carries over. If it first opens at (400,
// 300), the move leaves it at (340, 345), and the second run must open there. The third run
// follows one without a move, and so catches a place that drifts a little at each opening.
TEST_F(AboutBoxTest, CentredTheFirstTimeThenWhereTheUserLeftIt) {
    QPoint first;
    RunModal([&] {
        first = Box.pos();
        // Moved by the window manager, as a user's drag of the title bar moves it.
        Box.windowHandle()->setFramePosition(first + QPoint(-60, 45));
    });
    EXPECT_NE(first, QPoint(0, 0));
    QPoint second;
    RunModal([&] { second = Box.pos(); });
    EXPECT_EQ(second, first + QPoint(-60, 45));
    QPoint third;
    RunModal([&] { third = Box.pos(); });
    EXPECT_EQ(third, second);
}

TEST_F(AboutBoxTest, HasOnlyACloseBox) {
    const Qt::WindowFlags flags = Box.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    // The mask holds both flags, so either one alone would fail this.
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

TEST_F(AboutBoxTest, LinksLongerThan79CharactersAreNotOpened) {
    const QString base = QStringLiteral("https://glimmora.example/");
    // The base has 25 characters, so 54 letters bring the link to exactly 79, the longest
    // accepted; one more makes 80.
    const QString fits = base + QString(79 - base.size(), QLatin1Char('a'));
    EXPECT_TRUE(Box.OpenLink(fits));
    EXPECT_FALSE(Box.OpenLink(fits + QLatin1Char('a')));
    // A single entry shows that the refused link never reached the hook.
    EXPECT_EQ(Opened, QStringList{fits});
}

TEST_F(AboutBoxTest, EnterClosesWithOKButEscapeDoesNot) {
    bool openAfterEscape = false;
    const int result = RunModal([&] {
        EXPECT_EQ(Box.focusWidget(), Box.OKButton);
        QTest::keyClick(&Box, Qt::Key_Escape);
        // Read between the two keys, since after RunModal the box is closed whichever key did it.
        openAfterEscape = Box.isVisible();
        QTest::keyClick(&Box, Qt::Key_Return);
    });
    EXPECT_TRUE(openAfterEscape);
    // Accepted shows that Enter closed the box, not RunModal's fallback with -1.
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(Box.isVisible());
}

TEST_F(AboutBoxTest, TheCloseBoxClosesIt) {
    const int result = RunModal([&] { Box.close(); });
    // Rejected, not the fallback's -1: the close itself ended the modal run.
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(Box.isVisible());
}

TEST_F(AboutBoxTest, OpeningItWhileOpenFailsAndLeavesItOpen) {
    std::string message;
    bool stillOpen = false;
    RunModal([&] {
        try {
            // Called from inside the first ShowModal's event loop. The exception is caught right
            // here because Qt does not support exceptions that pass out through its event
            // handling.
            Box.ShowModal();
        } catch (const EGlimmoraError& e) {
            message = e.what();
        }
        stillOpen = Box.isVisible();
    });
    // The message stays empty if nothing is thrown, so this checks the throw as well as its text.
    EXPECT_EQ(message, "Cannot make a visible window modal");
    EXPECT_TRUE(stillOpen);
}

TEST_F(AboutBoxTest, OpeningItWhileOpenAndMinimisedRestoresIt) {
    bool restored = false;
    RunModal([&] {
        Box.setWindowState(Qt::WindowMinimized);
        try {
            // This call may throw, as in the test above; only the state it leaves the window in
            // counts here.
            Box.ShowModal();
        } catch (const EGlimmoraError&) {
        }
        // Both conditions are needed: a hidden window can lack the minimised state too.
        restored = !(Box.windowState() & Qt::WindowMinimized) && Box.isVisible();
    });
    EXPECT_TRUE(restored);
}

TEST_F(AboutBoxTest, OpensAgainWithTheSameTexts) {
    RunModal([] {});
    const QString version = Box.Version->text();
    RunModal([] {});
    // A text that grew or changed with each opening would differ after the second run.
    EXPECT_EQ(Box.Version->text(), version);
    EXPECT_EQ(Box.ProductName->text(), QStringLiteral("Vistrelle (Glimmora)"));
}

// A window of the program that is no form, as the tray icon's is.
class TClickCounter : public QWidget {
public:
    int Presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++Presses; }
};

// These tests need real forms to block, so they take the viewer and the options dialog from
// DialogFixture and make their own box.
class AboutBoxBlockTest : public DialogFixture {};

TEST_F(AboutBoxBlockTest, WhileOpenTheFormsTakeNoInputButOtherWindowsDo) {
    TOptions& options = Start();
    options.ShowDialog();
    TClickCounter tray;
    tray.resize(24, 24);
    tray.show();
    TAboutBox box;
    bool randomAfterClick = false;
    QWidget* qtModal = nullptr;
    QTimer::singleShot(0, &box, [&] {
        QTest::mouseClick(options.cbRandom, Qt::LeftButton);
        QTest::keyClick(options.cbRandom, Qt::Key_Space);
        randomAfterClick = options.cbRandom->isChecked();
        QTest::mouseClick(&tray, Qt::LeftButton);
        // Qt's own modality would block the tray icon's window; simulated clicks pass that
        // block by, so it is checked directly.
        qtModal = QApplication::activeModalWidget();
        // There is no RunModal here to close the box; without this ShowModal would not return.
        box.done(QDialog::Accepted);
    });
    // The forms to block are named here. The tray window is not among them, which is why its click
    // must arrive.
    box.ShowModal({Viewer_.get(), &options});
    EXPECT_TRUE(randomAfterClick);
    EXPECT_EQ(tray.Presses, 1);
    EXPECT_EQ(qtModal, nullptr);

    // Once the box is gone the dialog takes clicks again.
    QTest::mouseClick(options.cbRandom, Qt::LeftButton);
    // The click toggles a check box that was checked until now, so finding it unchecked shows that
    // the click got through.
    EXPECT_FALSE(options.cbRandom->isChecked());
}

TEST_F(AboutBoxBlockTest, ActivatingABlockedFormBringsAMinimisedBoxBack) {
    TOptions& options = Start();
    options.ShowDialog();
    TAboutBox box;
    bool restored = false;
    QTimer::singleShot(0, &box, [&] {
        box.setWindowState(Qt::WindowMinimized);
        QEvent activate(QEvent::WindowActivate);
        // sendEvent delivers at once, so the dialog has handled the activation before the next
        // line runs, just as if the user had picked the blocked window.
        QApplication::sendEvent(&options, &activate);
        // A second timer gives the event loop a turn before the check, so a restore that is queued
        // rather than done at once counts too. The captured references stay valid, because
        // ShowModal does not return until this inner callback calls done.
        QTimer::singleShot(0, &box, [&] {
            restored = !(box.windowState() & Qt::WindowMinimized);
            box.done(QDialog::Accepted);
        });
    });
    box.ShowModal({Viewer_.get(), &options});
    EXPECT_TRUE(restored);
}

} // namespace
