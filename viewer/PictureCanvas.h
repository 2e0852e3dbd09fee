#pragma once
// How the viewer draws its picture: stretched into the largest rectangle of its proportions,
// centred, decoded at the device pixels that rectangle covers, with pure fuchsia (the window's
// key colour) made see-through. The pixels are kept for repaints at the same size.

#include <QImage>
#include <QRectF>
#include <QRegion>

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

    // The device pixels the last Draw covered with anything not fully see-through, counted
    // from the area's top-left corner. Empty when it drew nothing.
    QRegion DrawnRegion() const { return DrawnRegion_.translated(DrawnAt_); }

private:
    QImage Pixels(TPicture& picture, QSize deviceSize);

    QImage Drawn_;          // the picture at its drawn size, fuchsia keyed out
    QRegion DrawnOpaque_;   // Drawn_'s pixels that are not fully see-through
    QRegion DrawnRegion_;   // DrawnOpaque_ when the last Draw drew, else empty
    QPoint DrawnAt_;        // where the last Draw put Drawn_, device pixels from the area's corner
    int PictureSerial_ = 0; // tells a newly loaded picture from the one in Drawn_
    int DrawnSerial_ = -1;
};
