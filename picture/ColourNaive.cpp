/*
 * Turns inverted CMYK pixels into RGB in place, scaling each ink byte by the black byte with
 * rounding: 200 and 128 give 100.
 */
#include "Colour.h"

void NaiveCmykToRgb(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(row + x);
            const unsigned c = p[0], m = p[1], ye = p[2], k = p[3];
            row[x] =
                qRgb(int((c * k + 127) / 255), int((m * k + 127) / 255), int((ye * k + 127) / 255));
        }
    }
}
