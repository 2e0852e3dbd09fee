// How the viewer draws its picture: proportional and centred, at the device's pixel size, the
// key colour see-through, a data error reported once.
#include "PictureCanvas.h"
#include "Errors.h"
#include "JpegWriter.h"
#include "Picture.h"
#include "TestPictures.h"
#include "TestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// One picture size fitted into one area. Area is in logical units while Expected is in device
// pixels, so at a ratio other than 1 the two can't be compared directly.
struct TDrawCase {
    const char* Name;
    QSize Picture;
    QRectF Area;
    qreal Ratio;
    QRect Expected; // where the picture lands, in device pixels
};

// The smaller of the two side ratios sets the scale and the spare room is split evenly. Offset:
// 100 x 100 into 100 x 50 scales by 0.5 to 50 x 50, so x is 10 + (100 - 50) / 2 = 35 and y stays
// 20. HighDpi repeats Wide with each number doubled.
const TDrawCase DrawCases[] = {
    {"Wide", {100, 50}, {0, 0, 200, 200}, 1, {0, 50, 200, 100}},
    {"Tall", {50, 100}, {0, 0, 200, 100}, 1, {75, 0, 50, 100}},
    {"Offset", {100, 100}, {10, 20, 100, 50}, 1, {35, 20, 50, 50}},
    {"HighDpi", {100, 50}, {0, 0, 200, 200}, 2, {0, 100, 400, 200}},
};

class PictureCanvasTest : public testing::Test {
protected:
    // The picture drawn onto a fresh magenta canvas of 240 x 240 pixels at the ratio.
    QImage DrawOnto(qreal ratio, const QRectF& area) {
        QImage canvas(QSize(240, 240) * ratio, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter is made, so that it takes logical coordinates and the area needs
        // no scaling by the caller.
        canvas.setDevicePixelRatio(ratio);
        canvas.fill(Qt::magenta);
        QPainter painter(&canvas);
        Canvas.Draw(painter, Picture, area, ratio);
        return canvas;
    }
    void Load(const std::string& name, const TBytes& bytes) {
        const std::string path = Dir / name;
        WriteFile(path, bytes);
        Picture.LoadFromFile(path);
        // The canvas outlives single draws, so it has to be told of each new picture before the
        // next draw.
        Canvas.PictureChanged();
    }

    TTempDir Dir;
    TPicture Picture;
    TPictureCanvas Canvas;
};

class PictureCanvasPlaceTest : public PictureCanvasTest,
                               public testing::WithParamInterface<TDrawCase> {};

TEST_P(PictureCanvasPlaceTest, StretchedProportionalAndCentred) {
    const TDrawCase& c = GetParam();
    QImage red(c.Picture, QImage::Format_RGB32);
    red.fill(Qt::red);
    Load("red.jpg", EncodeJpeg(red));
    const QImage canvas = DrawOnto(c.Ratio, c.Area);
    // Inside the expected rectangle (a pixel in from its edges) red, just outside untouched.
    const QRect inside = c.Expected.adjusted(1, 1, -1, -1);
    // Near rather than equal, since JPEG coding may shift the red slightly.
    for (QPoint p : {inside.topLeft(), inside.bottomRight(), inside.center()})
        EXPECT_TRUE(Near(canvas.pixelColor(p), Qt::red)) << p.x() << "," << p.y();
    // Corners off the canvas are skipped: for Wide the top left is (-1, 49), so only (200, 150) is
    // checked.
    const QRect outside = c.Expected.adjusted(-1, -1, 1, 1);
    for (QPoint p : {outside.topLeft(), outside.bottomRight()})
        if (canvas.rect().contains(p)) {
            EXPECT_EQ(canvas.pixelColor(p), QColor(Qt::magenta)) << p.x() << "," << p.y();
        }
}

INSTANTIATE_TEST_SUITE_P(Areas, PictureCanvasPlaceTest, testing::ValuesIn(DrawCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PictureCanvasTest, PureFuchsiaIsSeeThroughAndNearFuchsiaIsNot) {
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 255));
    picture.setPixel(1, 0, qRgb(254, 0, 255));
    Picture.Assign(picture);
    Canvas.PictureChanged();
    QImage canvas(2, 1, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read. Drawing 2 x 1 into 2 x 1
        // avoids scaling, which could blend the two neighbours.
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        Canvas.Draw(painter, Picture, QRectF(0, 0, 2, 1), 1);
    }
    EXPECT_EQ(qAlpha(canvas.pixel(0, 0)), 0);
    // qRgb sets alpha to 255, so this checks that the pixel is opaque as well as its colour.
    EXPECT_EQ(canvas.pixel(1, 0), qRgb(254, 0, 255));
}

TEST_F(PictureCanvasTest, AnEmptyPictureDrawsNothing) {
    Load("empty.jpg", {});
    const QImage canvas = DrawOnto(1, QRectF(0, 0, 20, 20));
    EXPECT_EQ(canvas.pixelColor(10, 10), QColor(Qt::magenta));
}

TEST_F(PictureCanvasTest, ADataErrorIsReportedOnceAcrossSizes) {
    TBytes jpeg = EncodeJpeg(QuadrantPicture(32, 32));
    // Counted from the marker's 0xFF: marker 2, length 2, precision 1, size 4, component count 1,
    // then the first component's id and sampling, which puts its table number at 12.
    jpeg[FindSegment(jpeg, 0xc0).Offset + 12] = 3; // a quantisation table the file lacks
    Load("damaged.jpg", jpeg);
    // Loading the damaged file must not throw; the error comes out at the first draw. The later
    // draws, one at the same size and one at another, must stay silent.
    EXPECT_THROW(DrawOnto(1, QRectF(0, 0, 64, 64)), EJpegError);
    EXPECT_NO_THROW(DrawOnto(1, QRectF(0, 0, 64, 64)));
    EXPECT_NO_THROW(DrawOnto(1, QRectF(0, 0, 32, 32)));
    // A new picture is reported again.
    Load("damaged-too.jpg", jpeg);
    EXPECT_THROW(DrawOnto(1, QRectF(0, 0, 64, 64)), EJpegError);
}

} // namespace
