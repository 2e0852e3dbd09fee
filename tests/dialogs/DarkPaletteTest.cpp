// Light and dark palettes: the about box's links and the options slider's tick marks stay
// readable on the window they are drawn on.
#include "AboutBox.h"
#include "Contrast.h"
#include "TickSlider.h"

#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

TEST(ContrastTest, MeasuresAsWcagDoes) {
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::white, Qt::black), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35)), 1.0);
    EXPECT_NEAR(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(0x00, 0x00, 0xff), Qt::white), 8.59, 0.01);
}

TEST(ContrastTest, KeepsAReadableColourAndMovesAnUnreadableOneOnlyAsFarAsNeeded) {
    const QColor blue(0x00, 0x00, 0xff);
    EXPECT_EQ(ReadableOn(blue, Qt::white, 4.5), blue);
    const QColor dark(0x35, 0x35, 0x35);
    const QColor moved = ReadableOn(QColor(0x1a, 0x3d, 0x8f), dark, 4.5);
    EXPECT_GE(ContrastRatio(moved, dark), 4.5);
    EXPECT_NE(moved, QColor(Qt::white)); // still a link's blue, not plain white
    EXPECT_GT(moved.blue(), moved.red());
    // Where nothing reaches the contrast, the best there is.
    EXPECT_EQ(ReadableOn(Qt::gray, QColor(0x30, 0x30, 0x30), 21.0), QColor(Qt::white));
}

struct PaletteCase {
    const char* name;
    QPalette (*make)();
};

std::ostream& operator<<(std::ostream& out, const PaletteCase& c) {
    return out << c.name;
}

QPalette FusionLight() {
    return std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")))
        ->standardPalette();
}

// A dark theme as GNOME's looks, with a dark blue link (1.6:1 on its window).
QPalette DarkWithDarkLink() {
    QPalette p(QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
    p.setColor(QPalette::Highlight, QColor(0x1a, 0x3d, 0x8f));
    p.setColor(QPalette::Link, QColor(0x1a, 0x3d, 0x8f));
    return p;
}

QPalette AdwaitaDark() {
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Adwaita-Dark")));
    return style ? style->standardPalette() : QPalette();
}

class DarkPaletteTest : public ::testing::TestWithParam<PaletteCase> {
protected:
    void SetUp() override {
        if (GetParam().make == AdwaitaDark &&
            !QStyleFactory::keys().contains(QStringLiteral("Adwaita-Dark")))
            GTEST_SKIP() << "the style Adwaita-Dark is not installed";
        Palette = GetParam().make();
    }
    QPalette Palette;
};

TEST_P(DarkPaletteTest, LinksReadAtLeastFourAndAHalfToOne) {
    TAboutBox box;
    box.setPalette(Palette);
    for (QLabel* link : {box.lbEMail, box.lbHomePage})
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor text = link->palette().color(group, QPalette::WindowText);
            const QColor window = box.palette().color(group, QPalette::Window);
            EXPECT_GE(ContrastRatio(text, window), 4.5)
                << link->objectName().toStdString() << " " << text.name().toStdString() << " on "
                << window.name().toStdString();
            const QColor link = Palette.color(group, QPalette::Link);
            EXPECT_TRUE(ContrastRatio(link, window) < 4.5 || text == link)
                << "the readable link " << link.name().toStdString() << " was recoloured";
        }
}

// How many pixels of the column stand out from the window at least 3:1 (WCAG's least for
// marks that are not text).
int MarkedPixels(const QImage& image, int x, const QColor& window) {
    int marked = 0;
    for (int y = 0; y < image.height(); ++y)
        marked += ContrastRatio(image.pixelColor(x, y), window) >= 3.0;
    return marked;
}

TEST_P(DarkPaletteTest, TickMarksStandOutFromTheWindow) {
    // A widget does not own the style it is given; this one outlives the slider.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    TTickSlider slider;
    slider.setStyle(fusion.get());
    slider.setPalette(Palette);
    slider.setAutoFillBackground(true);
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(0, 1000);
    slider.setTickPosition(QSlider::TicksBothSides);
    slider.setTickInterval(100);
    slider.setValue(0);
    slider.resize(185, 33);
    const QImage image = slider.grab().toImage();
    const QColor window = Palette.color(QPalette::Active, QPalette::Window);
    const QList<int> ticks = slider.TickPositions();
    ASSERT_EQ(ticks.size(), 11);
    // Past the handle, each tick's column against the column halfway to the next tick.
    for (int i = 2; i + 1 < ticks.size(); ++i) {
        const int between = (ticks[i] + ticks[i + 1]) / 2;
        EXPECT_GE(MarkedPixels(image, ticks[i], window),
                  MarkedPixels(image, between, window) + 2 * TTickSlider::TickLength)
            << "tick " << i << " at x " << ticks[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, DarkPaletteTest,
                         ::testing::Values(PaletteCase{"light", FusionLight},
                                           PaletteCase{"dark", DarkWithDarkLink},
                                           PaletteCase{"AdwaitaDark", AdwaitaDark}));

} // namespace
