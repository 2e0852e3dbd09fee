#pragma once
// Pictures whose content says where each part of them went after decoding.

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

// Four quadrants of distinct colours: red, green / blue, yellow. Sides that are multiples of
// 32 keep each quadrant on whole 16 x 16 blocks, so JPEG keeps its colours clean.
inline const QColor Quadrant[2][2] = {{QColor(220, 30, 30), QColor(30, 200, 30)},
                                      {QColor(30, 30, 220), QColor(230, 220, 30)}};

inline QImage QuadrantPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y, Quadrant[2 * y / height][2 * x / width]);
    return picture;
}

// Detail in every channel at every scale, so that a coefficient left out changes some pixel.
inline QImage DetailedPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    std::uint32_t random = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            random = random * 1664525u + 1013904223u;
            const int grain = int(random >> 28) - 8;
            const int r = 128 + int(90 * std::sin(x * 0.31 + y * 0.07)) + grain;
            const int g = 128 + int(90 * std::sin(y * 0.23 - x * 0.05)) + grain;
            const int b = ((x / 5 + y / 3) % 2 ? 200 : 50) + grain;
            picture.setPixel(x, y, qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255)));
        }
    return picture;
}

inline bool Near(QColor a, QColor b, int tolerance = 40) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

inline testing::AssertionResult HasQuadrants(const QImage& image, bool grey = false) {
    if (image.isNull())
        return testing::AssertionFailure() << "no pixels";
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const QColor got = image.pixelColor((2 * col + 1) * image.width() / 4,
                                                (2 * row + 1) * image.height() / 4);
            QColor want = Quadrant[row][col];
            if (grey)
                want = QColor(qGray(want.rgb()), qGray(want.rgb()), qGray(want.rgb()));
            if (!Near(got, want))
                return testing::AssertionFailure()
                       << "quadrant " << row << "," << col << " is " << got.name().toStdString()
                       << ", expected near " << want.name().toStdString();
        }
    return testing::AssertionSuccess();
}
