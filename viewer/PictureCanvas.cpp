#include "PictureCanvas.h"

#include "DrawnSize.h"

#include "Picture.h"

#include <QBitmap>
#include <QPainter>

namespace {

// Pure fuchsia is the window's key colour: those pixels show what lies beneath.
void KeyOutFuchsia(QImage& image) {
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == qRgb(255, 0, 255))
                line[x] = 0;
    }
}

// The pixels of image with any opacity: a bitmap whose set bits make the region.
QRegion OpaqueRegion(const QImage& image) {
    QImage mask(image.size(), QImage::Format_MonoLSB);
    mask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mask.fill(0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* bits = mask.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                bits[x >> 3] |= uchar(1 << (x & 7));
    }
    return QRegion(QBitmap::fromImage(mask));
}

} // namespace

void TPictureCanvas::Draw(QPainter& painter, TPicture& picture, const QRectF& area, qreal ratio) {
    DrawnAt_ = QPoint();
    DrawnRegion_ = QRegion();
    if (picture.Empty())
        return;
    const QRectF target = ProportionalRect(QSizeF(picture.Width(), picture.Height()), area);
    if (target.isEmpty())
        return;
    const QSize device = DeviceSize(QSizeF(picture.Width(), picture.Height()), area, ratio);
    const QImage pixels = Pixels(picture, device);
    painter.drawImage(target, pixels);
    DrawnAt_ = ((target.topLeft() - area.topLeft()) * ratio).toPoint();
    DrawnRegion_ = DrawnOpaque_;
}

QImage TPictureCanvas::Pixels(TPicture& picture, QSize deviceSize) {
    if (DrawnSerial_ != PictureSerial_ || Drawn_.size() != deviceSize) {
        // Remember the attempt first: a picture whose data fails is reported once, not on
        // every repaint.
        DrawnSerial_ = PictureSerial_;
        Drawn_ = QImage();
        DrawnOpaque_ = QRegion();
        QImage pixels = picture.Pixels(deviceSize);
        KeyOutFuchsia(pixels);
        Drawn_ = pixels;
        DrawnOpaque_ = OpaqueRegion(Drawn_);
    }
    return Drawn_;
}
