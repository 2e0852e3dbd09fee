// HiDPI screens: the placeholder and the icon drawn at the device's resolution, and a caption
// date that fits however narrow the photo.
#include "Caption.h"
#include "GlimmoraIcon.h"
#include "Placeholder.h"

#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// How many pixels of the title's band are a blend, close to neither the card nor the title.
int BlendedTitlePixels(const QImage& image) {
    const QRgb card = qRgb(0x2d, 0x36, 0x40), title = qRgb(0xe8, 0xc1, 0x70);
    const int scale = image.width() / 167;
    int blended = 0;
    for (int y = 14 * scale; y < 32 * scale; ++y)
        for (int x = 20 * scale; x < 147 * scale; ++x) {
            const QRgb p = image.pixel(x, y);
            blended += Distance(p, card) > 60 && Distance(p, title) > 60;
        }
    return blended;
}

// The mean distance of two pictures' colours, looked at from afar: a quarter of their size, where
// letters anti-aliased differently look alike but letters out of place do not.
double DistanceFromAfar(const QImage& a, const QImage& b) {
    const QSize small(a.width() / 4, a.height() / 4);
    const QImage sa = a.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage sb = b.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    long long sum = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            sum += Distance(sa.pixel(x, y), sb.pixel(x, y));
    return double(sum) / (small.width() * small.height());
}

TEST(PlaceholderTest, DrawnAtTheBitmapsSizeItIsTheSamePicture) {
    const QImage bitmap = PlaceholderBitmap().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(bitmap.size(), QSize(167, 79));
    const QImage drawn = DrawPlaceholder(bitmap.size());
    // A bare card without border or letters is 33 away.
    EXPECT_LT(DistanceFromAfar(bitmap, drawn), 10.0);
}

TEST(PlaceholderTest, DrawnFourTimesOverItStaysSharp) {
    if (!PlaceholderFontInstalled())
        GTEST_SKIP() << "DejaVu Sans is not installed: the placeholder is stretched smoothly";
    const QSize size(668, 316); // the default box's 340 x 161 at twice the scale, near enough
    const QImage drawn = DrawPlaceholder(size);
    const QImage stretched =
        PlaceholderBitmap().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The border ends in one step, not a ramp.
    EXPECT_EQ(drawn.pixel(11, 150), qRgb(0x20, 0x26, 0x2e));
    EXPECT_EQ(drawn.pixel(12, 150), qRgb(0x2d, 0x36, 0x40));
    EXPECT_LT(BlendedTitlePixels(drawn) * 2, BlendedTitlePixels(stretched));
}

TEST(GlimmoraIconTest, IsDrawnAtEverySizeFromItsSvg) {
    if (!QImageReader::supportedImageFormats().contains("svg"))
        GTEST_SKIP() << "Qt's SVG support is not installed: the icon comes from its bitmaps";
    const QIcon icon = GlimmoraIcon();
    for (const int size : {16, 32, 48, 256}) {
        const QPixmap pixmap = icon.pixmap(QSize(size, size), 2.0);
        EXPECT_EQ(pixmap.size(), QSize(2 * size, 2 * size)) << "at " << size;
        EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
    }
}

TEST(CaptionDateTest, TheLongestFormThatFitsAndNeverWider) {
    const QDateTime taken(QDate(2023, 3, 14), QTime(15, 9, 26));
    QFont font;
    font.setBold(true);
    const QFontMetricsF metrics(font);
    const qreal full = metrics.horizontalAdvance(FittingDate(taken, metrics, 10000));
    QString previous;
    // From wide to narrow: each text fits, and a narrower width never gives a longer text.
    for (qreal width = full; width >= 10; width -= 3) {
        const QString date = FittingDate(taken, metrics, width);
        EXPECT_LE(metrics.horizontalAdvance(date), width) << date.toStdString();
        if (!previous.isEmpty()) {
            EXPECT_LE(metrics.horizontalAdvance(date), metrics.horizontalAdvance(previous));
        }
        previous = date;
    }
    // Wide enough for the narrow date, the year is never cut off.
    const QString narrow = QLocale().toString(taken.date(), QLocale::NarrowFormat);
    EXPECT_EQ(FittingDate(taken, metrics, metrics.horizontalAdvance(narrow)), narrow);
}

} // namespace
