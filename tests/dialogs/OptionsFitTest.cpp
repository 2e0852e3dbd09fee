// The options dialog's number boxes show their widest numbers whole under every style and font
// size, and keep the form's designed widths where those suffice.
#include "DialogFixture.h"

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>

#include <memory>
#include <ostream>

namespace {

struct FitCase {
    const char* style;
    int pointSize; // 0: the platform's own font
};

std::ostream& operator<<(std::ostream& out, const FitCase& c) {
    return out << c.style << " " << c.pointSize << "pt";
}

class OptionsFitTest : public DialogFixture, public ::testing::WithParamInterface<FitCase> {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        OldStyle_ = QApplication::style()->name();
        OldFont_ = QApplication::font();
        QStyle* style = QStyleFactory::create(QString::fromLatin1(GetParam().style));
        if (!style)
            GTEST_SKIP() << "the style " << GetParam().style << " is not installed";
        QApplication::setStyle(style);
        if (GetParam().pointSize > 0) {
            QFont font = OldFont_;
            font.setPointSize(GetParam().pointSize);
            QApplication::setFont(font);
        }
    }

    void TearDown() override {
        DialogFixture::TearDown();
        QApplication::setFont(OldFont_);
        QApplication::setStyle(QStyleFactory::create(OldStyle_));
    }

    // Whether the box shows the text from its first character to the cursor after its last,
    // as a user sees it: a text too wide for the box is scrolled to keep the cursor in view.
    static bool ShowsWhole(QLineEdit& edit, const QString& text) {
        edit.setText(QString());
        edit.grab(); // the paint settles the scroll
        const int start = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        edit.setText(text);
        edit.setCursorPosition(int(text.size()));
        edit.grab();
        const int end = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        return end - start >= edit.fontMetrics().horizontalAdvance(text);
    }

private:
    QString OldStyle_;
    QFont OldFont_;
};

TEST_P(OptionsFitTest, EveryNumberBoxShowsItsWidestNumberWhole) {
    TOptions& options = Start();
    options.ShowDialog();
    struct Box {
        const char* name;
        QLineEdit* edit;
        int digits;
    };
    const Box boxes[] = {{"seTime", options.seTime->Edit(), 4},
                         {"seHeight", options.seHeight->Edit(), 4},
                         {"seWidth", options.seWidth->Edit(), 4},
                         {"eStickAt", options.eStickAt, 3}};
    for (const Box& box : boxes)
        for (char digit = '0'; digit <= '9'; ++digit) {
            const QString text(box.digits, QLatin1Char(digit));
            EXPECT_TRUE(ShowsWhole(*box.edit, text))
                << box.name << " cuts " << text.toStdString() << " at width " << box.edit->width();
        }
}

TEST_P(OptionsFitTest, TheFormStaysWithinTheScreenAndWholeInItsLayout) {
    TOptions& options = Start();
    options.ShowDialog();
    // Every box is as wide as its layout asked: nothing squeezed below its own need.
    for (QWidget* box :
         {static_cast<QWidget*>(options.seTime), static_cast<QWidget*>(options.seHeight),
          static_cast<QWidget*>(options.seWidth), static_cast<QWidget*>(options.eStickAt)})
        EXPECT_EQ(box->width(), box->minimumWidth()) << box->objectName().toStdString();
    EXPECT_EQ(options.size(), options.minimumSize());
}

INSTANTIATE_TEST_SUITE_P(Styles, OptionsFitTest,
                         ::testing::Values(FitCase{"Fusion", 0}, FitCase{"Windows", 0},
                                           FitCase{"Adwaita-Dark", 0}, FitCase{"Fusion", 14},
                                           FitCase{"Adwaita-Dark", 14}));

using OptionsDesignTest = DialogFixture;

// Where the numbers fit (Fusion in DejaVu Sans at 9 points, the Linux desktop's usual), the
// form keeps the widths it was designed with.
TEST_F(OptionsDesignTest, BoxesKeepTheirDesignedWidthsUnderFusion) {
    const QFont oldFont = QApplication::font();
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    if (QFontInfo(font).family() != font.family())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    QApplication::setFont(font);
    std::unique_ptr<QStyle> old(QStyleFactory::create(QApplication::style()->name()));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TOptions& options = Start();
    options.ShowDialog();
    EXPECT_EQ(options.seHeight->width(), 56);
    EXPECT_EQ(options.seWidth->width(), 56);
    EXPECT_EQ(options.seTime->width(), 56);
    EXPECT_EQ(options.eStickAt->width(), 36);
    QApplication::setStyle(old.release());
    QApplication::setFont(oldFont);
}

} // namespace
