/*
 * Holds one picture that comes from a JPEG decoder, another format's decoder or a bitmap, and
 * passes questions about size and pixels to whichever is set. Loading or assigning fills one
 * source and empties the others, so the methods can test Jpeg_, then Other_, and otherwise fall
 * back to Bitmap_. Only the bitmap's scaled copy is cached here. Releasing the file and checking
 * its rest concern JPEG alone and do nothing for the other sources.
 */
#include "Picture.h"

#include "Errors.h"
#include "FileSystem.h"
#include "JpegPicture.h"
#include "OtherPicture.h"
#include "PathText.h"
#include "PictureNames.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

std::string LowerExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of(PathDelim);
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last delimiter belongs to a folder: with '/' as delimiter, "a.b/photo" has
    // no extension, while "a.b/photo.JPG" gives "jpg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
    });
    return ext;
}

QDateTime ModifiedAt(const std::string& path) {
    return QFileInfo(PathText(path)).lastModified();
}

QDateTime TakenAt(const TJpegPicture& jpeg, const std::string& path) {
    const QDateTime taken = QDateTime::fromString(QString::fromStdString(jpeg.TakenAt()),
                                                  QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    // The file's own time is only asked when the file says nothing, right after reading it.
    return taken.isValid() ? taken : ModifiedAt(path);
}

std::unique_ptr<TOtherPicture> OpenOther(std::vector<unsigned char> bytes, const std::string& ext) {
    if (ext == "png" || ext == "webp")
        return OpenQtPicture(std::move(bytes), ext);
    // Both "heic" and "heif" end up here under the name HEIF; the caller has already ruled out
    // unknown extensions.
    return OpenHeifPicture(std::move(bytes), ext == "avif" ? "AVIF" : "HEIF");
}

} // namespace

// Defaulted here because the header only forward-declares the types its unique_ptr members own,
// and destroying them needs the complete types.
TPicture::TPicture() = default;
TPicture::~TPicture() = default;
TPicture::TPicture(TPicture&&) noexcept = default;
TPicture& TPicture::operator=(TPicture&&) noexcept = default;

void TPicture::LoadFromFile(const std::string& path, bool allFormats) {
    LoadFromFile(path, TFileSystem::Native(), allFormats);
}

void TPicture::LoadFromFile(const std::string& path, const TFileSystem& fs, bool allFormats) {
    const std::string ext = LowerExtension(path);
    if (allFormats && IsOtherPictureExtension(ext)) {
        // Reading and opening can throw, so the result stays in a local until both are done; the
        // members still hold the old picture if either fails.
        auto other = OpenOther(fs.ReadFile(path), ext);
        Taken_ = ModifiedAt(path);
        Other_ = std::move(other);
        Jpeg_.reset();
    } else if (IsJpegExtension(ext)) {
        auto jpeg = std::make_unique<TJpegPicture>(fs.ReadFile(path));
        Taken_ = TakenAt(*jpeg, path);
        Jpeg_ = std::move(jpeg);
        Other_.reset();
    } else {
        throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
    }
    // Coarse looks at Stretched_ whatever the source, so a flag left by an earlier drawn copy
    // would mark the new file as coarse.
    Bitmap_ = QImage();
    Drawn_ = nullptr;
    Scaled_ = QImage();
    Size_ = QSize();
    Stretched_ = false;
}

void TPicture::Assign(const QImage& bitmap, std::function<QImage(QSize)> drawn) {
    Bitmap_ = bitmap;
    Drawn_ = std::move(drawn);
    Jpeg_.reset();
    Taken_ = QDateTime();
    Other_.reset();
    Scaled_ = QImage();
    Size_ = QSize();
    Stretched_ = false;
}

void TPicture::AssignDrawn(const QImage& drawn, QSize size, const QDateTime& taken) {
    // Has to come first, as it clears Size_ and Taken_.
    Assign(drawn);
    Size_ = size;
    Taken_ = taken;
}

int TPicture::Width() const {
    return Jpeg_             ? Jpeg_->Width()
           : Other_          ? Other_->Width()
           : Size_.isEmpty() ? Bitmap_.width()
                             : Size_.width();
}
int TPicture::Height() const {
    return Jpeg_             ? Jpeg_->Height()
           : Other_          ? Other_->Height()
           : Size_.isEmpty() ? Bitmap_.height()
                             : Size_.height();
}

QImage TPicture::Pixels(QSize size) {
    if (Jpeg_)
        return Jpeg_->Pixels(size);
    if (Other_)
        return Other_->Pixels(size);
    if (Bitmap_.isNull() || size.isEmpty())
        return {};
    // For a 4000 x 3000 picture kept as 800 x 600, asking for 400 x 300 returns the 800 x 600 copy
    // as it is, so the result can be larger than size; asking for 1600 x 1200 stretches it and
    // makes Coarse true.
    if (!Size_.isEmpty()) {
        // Smaller, the drawn copy covers it as a decode for its size would.
        Stretched_ = size.width() > Bitmap_.width() || size.height() > Bitmap_.height();
        if (!Stretched_)
            return Bitmap_;
    }
    // A null Scaled_ has an empty size and never matches here, so the first draw after a reset
    // fills it.
    if (Scaled_.size() != size)
        Scaled_ = Drawn_ ? Drawn_(size)
                         : Bitmap_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return Scaled_;
}

void TPicture::ReleaseFile() {
    if (Jpeg_)
        Jpeg_->ReleaseFile();
}

bool TPicture::Coarse() const {
    return (Jpeg_ && Jpeg_->Coarse()) || Stretched_;
}

bool TPicture::RestUnread() const {
    return Jpeg_ && Jpeg_->RestUnread();
}

bool TPicture::TakeRestCheck() {
    return Jpeg_ && Jpeg_->TakeRestCheck();
}

void TPicture::RestChecked(int code) {
    if (Jpeg_ && Jpeg_->RestChecked(code))
        throw EJpegError(code);
}
