#include "Picture.h"

#include "Errors.h"
#include "FileSystem.h"
#include "JpegPicture.h"
#include "PictureNames.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

std::string LowerExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of(PathDelim);
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
    });
    return ext;
}

QDateTime TakenAt(const TJpegPicture& jpeg, const std::string& path) {
    const QDateTime taken = QDateTime::fromString(QString::fromStdString(jpeg.TakenAt()),
                                                  QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (taken.isValid())
        return taken;
    // Only asked when the file says nothing itself, right after reading it.
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).lastModified();
}

} // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;
TPicture::TPicture(TPicture&&) noexcept = default;
TPicture& TPicture::operator=(TPicture&&) noexcept = default;

void TPicture::LoadFromFile(const std::string& path) {
    LoadFromFile(path, TFileSystem::Native());
}

void TPicture::LoadFromFile(const std::string& path, const TFileSystem& fs) {
    const std::string ext = LowerExtension(path);
    if (!IsJpegExtension(ext))
        throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
    auto jpeg = std::make_unique<TJpegPicture>(fs.ReadFile(path));
    Taken_ = TakenAt(*jpeg, path);
    Jpeg_ = std::move(jpeg);
    Bitmap_ = QImage();
    Scaled_ = QImage();
}

void TPicture::Assign(const QImage& bitmap) {
    Bitmap_ = bitmap;
    Jpeg_.reset();
    Taken_ = QDateTime();
    Scaled_ = QImage();
}

int TPicture::Width() const {
    return Jpeg_ ? Jpeg_->Width() : Bitmap_.width();
}
int TPicture::Height() const {
    return Jpeg_ ? Jpeg_->Height() : Bitmap_.height();
}

QImage TPicture::Pixels(QSize size) {
    if (Jpeg_)
        return Jpeg_->Pixels(size);
    if (Bitmap_.isNull() || size.isEmpty())
        return {};
    if (Scaled_.size() != size)
        Scaled_ = Bitmap_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return Scaled_;
}

std::function<int()> TPicture::RestCheck() {
    return Jpeg_ ? Jpeg_->RestCheck() : nullptr;
}

void TPicture::RestChecked(int code) {
    if (Jpeg_ && Jpeg_->RestChecked(code))
        throw EJpegError(code);
}
