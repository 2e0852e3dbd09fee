// PNG and WebP pictures through Qt's image readers (WebP from the qt6-image-formats-plugins).
#include "OtherPicture.h"

#include "Errors.h"
#include "Exif.h"

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QImageReader>

#include <algorithm>
#include <cctype>

namespace {

constexpr int PngSignature = 8;
constexpr int PngChunkFrame = 12; // length, type, CRC

quint32 BigEndianAt(const QByteArray& bytes, int at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

// libpng sets aside the whole length a chunk claims before reading it (the pixel data's IDAT
// apart, which it reads as it goes): a few bytes could make it ask for gigabytes. A chunk that
// runs past the end of the file is refused first.
void CheckPngChunks(const QByteArray& bytes) {
    for (int at = PngSignature; at + PngChunkFrame <= bytes.size();) {
        const quint32 length = BigEndianAt(bytes, at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (type == "IEND")
            return;
        if (length > quint32(bytes.size() - at - PngChunkFrame) && type != "IDAT") {
            const bool named = std::all_of(type.begin(), type.end(),
                                           [](char c) { return std::isalpha(uchar(c)); });
            throw EPictureError(
                "PNG error: " + (named ? "the " + type.toStdString() + " chunk" : "a chunk") +
                " runs past the end of the file");
        }
        if (length > quint32(bytes.size()))
            return;
        at += PngChunkFrame + int(length);
    }
}

class TQtPicture : public TOtherPicture {
public:
    TQtPicture(std::vector<unsigned char> bytes, const std::string& format)
        : File_(std::move(bytes)),
          Bytes_(QByteArray::fromRawData(reinterpret_cast<const char*>(File_.data()),
                                         qsizetype(File_.size()))),
          Format_(QByteArray::fromStdString(format)), Name_(format == "webp" ? "WebP" : "PNG") {
        // A Qt without the format's image plugin (WebP comes in qt6-image-formats-plugins).
        if (!QImageReader::supportedImageFormats().contains(Format_))
            throw EPictureError(Name_ + " pictures are not supported in this build");
        QBuffer buffer(&Bytes_);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, Format_);
        if (!reader.canRead())
            throw EPictureError(Name_ + " error: not a " + Name_ + " file");
        if (Format_ == "png")
            CheckPngChunks(Bytes_);
        const QSize stored = reader.size();
        if (stored.isEmpty())
            throw EPictureError(Name_ + " error: " + reader.errorString().toStdString());
        Orientation_ = FileOrientation(reinterpret_cast<const unsigned char*>(Bytes_.constData()),
                                       std::size_t(Bytes_.size()));
        Rotated_ = OrientationSwapsSides(Orientation_);
        Upright_ = Rotated_ ? stored.transposed() : stored;
        // Qt's PNG reader shrinks row by row as it reads; its WebP reader has libwebp scale.
        Scales_ = reader.supportsOption(QImageIOHandler::ScaledSize);
        const int depth = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
        CheckDecodedSize(Name_, stored.width(), stored.height(), std::max(4, depth / 8));
    }

    int Width() const override { return Upright_.width(); }
    int Height() const override { return Upright_.height(); }

protected:
    QImage Decode(QSize size) override {
        QBuffer buffer(&Bytes_);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, Format_);
        // In megabytes; Qt's own default (128 in Qt 6.4) would refuse pictures the limit takes.
        reader.setAllocationLimit(int(MaxDecodedBytes / (1024 * 1024)) + 1);
        if (Scales_ && size.width() < Upright_.width() && size.height() < Upright_.height())
            reader.setScaledSize(Rotated_ ? size.transposed() : size);
        QImage image;
        if (!reader.read(&image))
            throw EPictureError(Name_ + " error: " + reader.errorString().toStdString());
        const QColorSpace space = image.colorSpace();
        // Shrunk before it is turned: the full size is never copied.
        image = Upright(ShrunkTo(image, Rotated_ ? size.transposed() : size), Orientation_);
        const QByteArray icc = space.iccProfile();
        ToSrgbRgb32(image, space.isValid() && space != QColorSpace::SRgb
                               ? std::vector<unsigned char>(icc.begin(), icc.end())
                               : std::vector<unsigned char>());
        return image;
    }

private:
    std::vector<unsigned char> File_;
    QByteArray Bytes_; // File_ as Qt reads it, not copied
    QByteArray Format_;
    std::string Name_;    // "PNG", "WebP"
    int Orientation_ = 1; // EXIF, which Qt's readers leave to us
    bool Rotated_ = false;
    bool Scales_ = false;
    QSize Upright_;
};

} // namespace

std::unique_ptr<TOtherPicture> OpenQtPicture(std::vector<unsigned char> bytes,
                                             const std::string& format) {
    return std::make_unique<TQtPicture>(std::move(bytes), format);
}
