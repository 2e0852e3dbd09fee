#include "OtherPicture.h"

#include "Colour.h"
#include "Errors.h"

#include <QColor>
#include <QColorSpace>

QImage TOtherPicture::Pixels(QSize size) {
    if (size.isEmpty())
        return {};
    if (Shown_.size() == size)
        return Shown_;
    if (!Failed_ && (Decoded_.isNull() || !Covers(Decoded_.size(), size))) {
        try {
            Decoded_ = Decode(size);
        } catch (const EPictureError&) {
            // Reported once; the slide show goes on with a grey picture.
            Failed_ = true;
            Decoded_ = QImage(Width(), Height(), QImage::Format_RGB32);
            Decoded_.fill(Qt::gray);
            throw;
        }
    }
    if (Decoded_.isNull()) {
        Shown_ = QImage(size, QImage::Format_RGB32);
        Shown_.fill(Qt::gray);
    } else {
        Shown_ = Decoded_.size() == size
                     ? Decoded_
                     : Decoded_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return Shown_;
}

bool TOtherPicture::Covers(QSize decoded, QSize) const {
    // A format that decodes only at full size: one decode covers every size.
    return !decoded.isEmpty();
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
