// The options dialog's second page: More, between the picture count and OK, switches to it and
// Back returns to the first page as it was; no access key of either page is another's; the
// quiet hours set there apply at once and are saved.
#include "OptionsMore.h"
#include "DialogFixture.h"
#include "ViewerOptions.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include <set>

namespace {

class OptionsMoreTest : public DialogFixture {};

// The access key of a caption ("&More" gives 'm'); 0 for none.
QChar KeyOf(const QString& caption) {
    const int at = caption.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < caption.size() ? caption[at + 1].toLower() : QChar();
}

TEST_F(OptionsMoreTest, MoreSwitchesToTheSecondPageAndBackLeavesTheFirstAsItWas) {
    TOptions& options = Start();
    options.ShowDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    std::vector<std::pair<QWidget*, QRect>> firstPage;
    for (QWidget* widget : options.findChildren<QWidget*>())
        // The form's own controls; the scroll bars and viewports inside them come and go.
        if (widget->isVisible() && widget != options.bMore && !widget->objectName().isEmpty() &&
            !widget->objectName().startsWith(QLatin1String("qt_")))
            firstPage.emplace_back(widget, widget->geometry());
    // Between the picture count and OK.
    const QRect more = options.bMore->geometry();
    EXPECT_GT(more.left(), options.lbPictureCount->geometry().right());
    EXPECT_LT(more.right(), options.bOK->geometry().left());

    options.bMore->click();
    EXPECT_TRUE(options.More->isVisible());
    EXPECT_EQ(options.More->geometry(), options.rect());
    EXPECT_FALSE(options.cbTrans->isVisible());
    EXPECT_FALSE(options.bOK->isVisible());
    EXPECT_TRUE(options.cbQuiet->isVisible());

    options.More->bBack->click();
    EXPECT_FALSE(options.More->isVisible());
    for (const auto& [widget, geometry] : firstPage) {
        EXPECT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        EXPECT_EQ(widget->geometry(), geometry) << widget->objectName().toStdString();
    }
}

TEST_F(OptionsMoreTest, NoAccessKeyIsAnothersAcrossBothPages) {
    TOptions& options = Start();
    std::set<QChar> keys;
    for (const QAbstractButton* button : options.findChildren<QAbstractButton*>()) {
        const QChar key = KeyOf(button->text());
        if (key.isNull())
            continue;
        EXPECT_TRUE(keys.insert(key).second) << button->text().toStdString();
    }
    for (const QLabel* label : options.findChildren<QLabel*>()) {
        const QChar key = KeyOf(label->text());
        if (!key.isNull()) {
            EXPECT_TRUE(keys.insert(key).second) << label->text().toStdString();
        }
    }
    EXPECT_EQ(keys.count(QLatin1Char('m')), 1u);
}

TEST_F(OptionsMoreTest, QuietHoursApplyAtOnceAndAreSaved) {
    TOptions& options = Start();
    options.LoadFromOptions();
    EXPECT_FALSE(options.cbQuiet->isChecked()); // none by default
    EXPECT_FALSE(options.teQuietFrom->isEnabled());
    options.teQuietFrom->setTime(QTime(21, 30));
    options.teQuietTo->setTime(QTime(6, 15));
    EXPECT_EQ(Viewer->ViewerOptions->QuietFrom, -1); // off: times alone set nothing
    options.cbQuiet->setChecked(true);
    EXPECT_EQ(Viewer->ViewerOptions->QuietFrom, 21 * 60 + 30);
    EXPECT_EQ(Viewer->ViewerOptions->QuietTo, 6 * 60 + 15);
    options.FormClose();
    EXPECT_EQ(SavedSettings()->QuietFrom, 21 * 60 + 30);
    options.cbQuiet->setChecked(false);
    EXPECT_EQ(Viewer->ViewerOptions->QuietTo, -1);
}

} // namespace
