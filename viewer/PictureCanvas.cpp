#include "PictureCanvas.h"

#include "Picture.h"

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

} // namespace

QRectF TPictureCanvas::ProportionalRect(const QSizeF& picture, const QRectF& area) {
    if (picture.isEmpty() || area.isEmpty())
        return {};
    const QSizeF size = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void TPictureCanvas::Draw(QPainter& painter, TPicture& picture, const QRectF& area, qreal ratio) {
    if (picture.Empty())
        return;
    const QRectF target = ProportionalRect(QSizeF(picture.Width(), picture.Height()), area);
    if (target.isEmpty())
        return;
    const QSize device = (target.size() * ratio).toSize().expandedTo(QSize(1, 1));
    painter.drawImage(target, Pixels(picture, device));
}

QImage TPictureCanvas::Pixels(TPicture& picture, QSize deviceSize) {
    if (DrawnSerial_ != PictureSerial_ || Drawn_.size() != deviceSize) {
        // Remember the attempt first: a picture whose data fails is reported once, not on
        // every repaint.
        DrawnSerial_ = PictureSerial_;
        Drawn_ = QImage();
        QImage pixels = picture.Pixels(deviceSize);
        KeyOutFuchsia(pixels);
        Drawn_ = pixels;
    }
    return Drawn_;
}
