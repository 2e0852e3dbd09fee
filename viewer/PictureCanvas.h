#pragma once
// How the viewer draws its picture: stretched into the largest rectangle of its proportions,
// centred, decoded at the device pixels that rectangle covers, with pure fuchsia (the window's
// key colour) made see-through. The pixels are kept for repaints at the same size.

#include <QImage>
#include <QRectF>

class QPainter;
class TPicture;

class TPictureCanvas {
public:
    // The picture behind the canvas changed: the pixels kept are stale.
    void PictureChanged() { ++PictureSerial_; }

    // Draws picture into area, on a painter whose device has ratio device pixels per pixel.
    // A data error found while decoding is thrown once per picture; later draws show what
    // decoded and throw nothing.
    void Draw(QPainter& painter, TPicture& picture, const QRectF& area, qreal ratio);

    // The largest rectangle of the picture's proportions centred in area; empty when either is.
    static QRectF ProportionalRect(const QSizeF& picture, const QRectF& area);

private:
    QImage Pixels(TPicture& picture, QSize deviceSize);

    QImage Drawn_;          // the picture at its drawn size, fuchsia keyed out
    int PictureSerial_ = 0; // tells a newly loaded picture from the one in Drawn_
    int DrawnSerial_ = -1;
};
