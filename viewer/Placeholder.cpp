#include "Placeholder.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

namespace {

// The bitmap's design in its own pixels: a border round a card, and two lines centred across it.
constexpr QSizeF Design(167, 79);
constexpr qreal Border = 3;
const QColor BorderColour(0x20, 0x26, 0x2e);
const QColor CardColour(0x2d, 0x36, 0x40);
const char* const FontFamily = "DejaVu Sans";

struct TLine {
    const char* Text;
    int PixelSize;
    bool Bold;
    qreal Baseline;
    QColor Colour;
};

const TLine Lines[] = {
    {"Glimmora", 20, true, 31, QColor(0xe8, 0xc1, 0x70)},
    {"Right-click for options", 10, false, 61.5, QColor(0xb5, 0xbd, 0xc5)},
};

} // namespace

QImage PlaceholderBitmap() {
    return QImage(QStringLiteral(":/placeholder.png"));
}

bool PlaceholderFontInstalled() {
    return QFontInfo(QFont(QString::fromLatin1(FontFamily))).family() ==
           QString::fromLatin1(FontFamily);
}

QImage DrawPlaceholder(QSize size) {
    // In another font the card would be another picture: the bitmap then, smoothly stretched.
    if (!PlaceholderFontInstalled())
        return PlaceholderBitmap().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Drawn in the design's pixels, scaled: text too is then laid out at the device's size.
    painter.scale(size.width() / Design.width(), size.height() / Design.height());
    painter.fillRect(QRectF(QPointF(), Design), BorderColour);
    painter.fillRect(
        QRectF(Border, Border, Design.width() - 2 * Border, Design.height() - 2 * Border),
        CardColour);
    for (const TLine& line : Lines) {
        QFont font(QString::fromLatin1(FontFamily));
        font.setPixelSize(line.PixelSize);
        font.setBold(line.Bold);
        const QString text = QString::fromLatin1(line.Text);
        const qreal width = QFontMetricsF(font).horizontalAdvance(text);
        painter.setFont(font);
        painter.setPen(line.Colour);
        painter.drawText(QPointF((Design.width() - width) / 2, line.Baseline), text);
    }
    return image;
}
