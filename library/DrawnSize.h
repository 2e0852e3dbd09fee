#pragma once
// Where and how large a picture is drawn: the one place the window, the canvas and the loader
// take the drawn size from, so that a picture decoded ahead is decoded for the size it is shown at.

#include <QRectF>
#include <QSize>
#include <QSizeF>

// The largest rectangle of the picture's proportions centred in area; empty when either is.
QRectF ProportionalRect(const QSizeF& picture, const QRectF& area);

// The device pixels a picture drawn into area covers at ratio device pixels per pixel; empty
// when it draws nothing.
QSize DeviceSize(const QSizeF& picture, const QRectF& area, qreal ratio);

// The device pixels the viewer draws a picture of that size in, its window fitted into box
// (pixels) at ratio device pixels per pixel; empty for a picture or box of no size.
QSize DrawnSize(int width, int height, QSize box, qreal ratio);
