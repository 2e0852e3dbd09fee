/*
 * Lets the current style draw the groove and handle, then paints the tick marks over them. The
 * marks are placed from the style's own groove and handle rectangles, so each lines up with the
 * handle's centre at that value. Nothing is cached: positions are worked out afresh at each paint.
 */
#include "TickSlider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

TTickSlider::TTickSlider(QWidget* parent) : QSlider(parent) {}

QStyleOptionSlider TTickSlider::Option() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return option;
}

QList<int> TTickSlider::TickPositions() const {
    const QStyleOptionSlider option = Option();
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // Without a tick interval the marks fall a page step apart; the floor of 1 keeps the loop
    // advancing.
    const int interval = tickInterval() > 0 ? tickInterval() : std::max(pageStep(), 1);
    QList<int> positions;
    for (int value = minimum(); value <= maximum(); value += interval) {
        // The handle's left edge travels the groove less one handle width, and half a handle more
        // gives its centre: groove 100 wide at 0, handle 10, value 5 of 0..10 gives 5 + 45 = 50.
        positions.append(groove.x() + handle.width() / 2 +
                         QStyle::sliderPositionFromValue(minimum(), maximum(), value,
                                                         groove.width() - handle.width(),
                                                         option.upsideDown));
        if (value > maximum() - interval)
            break; // no overflow past the largest int
    }
    return positions;
}

void TTickSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionSlider option = Option();
    // Leaving out the tick mark subcontrol keeps the style from drawing its own.
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    if (tickPosition() == NoTicks || orientation() != Qt::Horizontal)
        return;
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    painter.setPen(option.palette.color(QPalette::WindowText));
    const int above = std::max(0, handle.top() - TickGap - TickLength);
    const int below = std::min(height() - 1, handle.bottom() + TickGap + TickLength);
    for (const int x : TickPositions()) {
        if (tickPosition() & TicksAbove)
            painter.drawLine(x, above, x, handle.top() - TickGap);
        if (tickPosition() & TicksBelow)
            painter.drawLine(x, handle.bottom() + TickGap, x, below);
    }
}
