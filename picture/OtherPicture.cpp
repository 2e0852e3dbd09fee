#include "OtherPicture.h"

#include "Colour.h"
#include "Errors.h"

#include <QColor>
#include <QColorSpace>

namespace {

QImage Grey(QSize size) {
    QImage blank(size, QImage::Format_RGB32);
    blank.fill(Qt::gray);
    return blank;
}

} // namespace

QImage TOtherPicture::Pixels(QSize size) {
    if (size.isEmpty())
        return {};
    if (Shown_.size() == size)
        return Shown_;
    if (!Failed_ && !Covers(size)) {
        // The last decode goes first: two never share memory.
        Decoded_ = QImage();
        Shown_ = QImage();
        try {
            Decoded_ = Decode(size);
        } catch (const EPictureError&) {
            // Reported once; the slide show goes on with grey at the drawn size, never at the
            // size the file claims.
            Failed_ = true;
            Decoded_ = QImage();
            Shown_ = Grey(size);
            throw;
        }
    }
    if (Decoded_.isNull())
        Shown_ = Grey(size);
    else
        Shown_ = Decoded_.size() == size
                     ? Decoded_
                     : Decoded_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return Shown_;
}

bool TOtherPicture::Covers(QSize size) const {
    if (Decoded_.isNull())
        return false;
    // A decode at the picture's own size on a side covers every size on it.
    return (Decoded_.width() >= size.width() || Decoded_.width() == Width()) &&
           (Decoded_.height() >= size.height() || Decoded_.height() == Height());
}

void CheckDecodedSize(const std::string& name, int width, int height, int bytesPerPixel) {
    const long long pixels = static_cast<long long>(width) * height;
    if (pixels > MaxDecodedPixels || pixels * bytesPerPixel > MaxDecodedBytes)
        throw EPictureError(name + " error: picture too large (" + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels)");
}

QImage ShrunkTo(const QImage& image, QSize size) {
    const QSize target = size.boundedTo(image.size());
    return image.size() == target
               ? image
               : image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ToSrgbRgb32(QImage& image, const std::vector<unsigned char>& iccProfile) {
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    image.setColorSpace(QColorSpace());
    if (iccProfile.empty())
        return;
    if (const auto conversion = ConversionFrom(iccProfile, TColourModel::Rgb))
        conversion->Apply(image);
}
