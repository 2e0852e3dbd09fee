/*
 * Fits a picture into an area with its proportions kept, then counts that rectangle in whole
 * device pixels, either for a given area or for a window first fitted to a box.
 */
#include "DrawnSize.h"

#include "Fitting.h"

#include <algorithm>
#include <exception>

QRectF ProportionalRect(const QSizeF& picture, const QRectF& area) {
    if (picture.isEmpty() || area.isEmpty())
        return {};
    const QSizeF size = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QSize DeviceSize(const QSizeF& picture, const QRectF& area, qreal ratio) {
    const QRectF target = ProportionalRect(picture, area);
    if (target.isEmpty())
        return {};
    // Rounding can take a thin side to nothing: 10000x1 in a 100x100 area at ratio 1 gives
    // 100x0.01, drawn as 100x1.
    return (target.size() * ratio).toSize().expandedTo(QSize(1, 1));
}

QSize DrawnSize(int width, int height, QSize box, qreal ratio) {
    TFittedSize fit;
    try {
        fit = FitToBox(width, height, box.width(), box.height());
    } catch (const std::exception&) {
        return {};
    }
    // As the viewer's paint finds it: the picture's proportions within the fitted window.
    const QRectF window(0, 0, std::max(1, fit.Width), std::max(1, fit.Height));
    return DeviceSize(QSizeF(width, height), window, ratio);
}
