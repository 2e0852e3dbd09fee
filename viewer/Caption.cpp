// The caption over the photo while the pointer rests on it: the file's name and when the photo
// was taken, light text with a dark outline on a translucent band, readable on any photo.
#include "Viewer.h"

#include "Caption.h"
#include "DrawnSize.h"
#include "PathText.h"
#include "ViewerOptions.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <iterator>

namespace {

constexpr int Margin = 6; // pixels around the text

// Draws text at the baseline point: a dark outline first, then the light letters.
void OutlinedText(QPainter& painter, QPointF at, const QString& text) {
    QPainterPath path;
    path.addText(at, painter.font(), text);
    painter.strokePath(path,
                       QPen(QColor(0, 0, 0, 200), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, QColor(255, 255, 255));
}

// The locale's time format less its seconds ("HH:mm:ss" gives "HH:mm", "h:mm:ss AP" "h:mm AP").
QString WithoutSeconds(QString format) {
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    return format.remove(seconds);
}

} // namespace

QString FittingDate(const QDateTime& taken, const QFontMetricsF& metrics, qreal width) {
    const QLocale locale;
    const QString forms[] = {
        locale.toString(taken, QLocale::ShortFormat),
        locale.toString(taken.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
            locale.toString(taken.time(), WithoutSeconds(locale.timeFormat(QLocale::ShortFormat))),
        locale.toString(taken.date(), QLocale::NarrowFormat) + QLatin1Char(' ') +
            locale.toString(taken.time(), QLocale::NarrowFormat),
        locale.toString(taken.date(), QLocale::NarrowFormat),
    };
    for (const QString& form : forms)
        if (metrics.horizontalAdvance(form) <= width)
            return form;
    return metrics.elidedText(forms[std::size(forms) - 1], Qt::ElideRight, width);
}

void TViewer::DrawCaption(QPainter& painter) {
    if (!Hovered_ || ShownPath_.empty() || !ViewerOptions || !ViewerOptions->ShowCaption)
        return;
    const QRectF area =
        ProportionalRect(QSizeF(Picture_.Width(), Picture_.Height()), QRectF(rect()));
    if (area.isEmpty())
        return;
    // The name is taken from the path as it stands, without asking the disk.
    const QString name = QFileInfo(PathText(ShownPath_)).fileName();
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const qreal line = metrics.height();
    const qreal width = area.width() - 2 * Margin;
    const QString date =
        Picture_.Taken().isValid() ? FittingDate(Picture_.Taken(), metrics, width) : QString();
    const int lines = date.isEmpty() ? 1 : 2;
    const QRectF band(area.left(), area.bottom() - lines * line - 2 * Margin, area.width(),
                      lines * line + 2 * Margin);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area);
    painter.fillRect(band, QColor(0, 0, 0, 110));
    QPointF at(band.left() + Margin, band.top() + Margin + metrics.ascent());
    OutlinedText(painter, at, metrics.elidedText(name, Qt::ElideMiddle, width));
    if (!date.isEmpty())
        OutlinedText(painter, at + QPointF(0, line), date);
    painter.restore();
}
