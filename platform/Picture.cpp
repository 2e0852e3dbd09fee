/*
 * Holds one picture, either a JPEG read whole from a file or a bitmap handed over, and paints it
 * centred and in proportion within a rectangle. LoadFromFile checks the extension, reads the bytes
 * and gives them to TJpegPicture; Assign puts a bitmap in its place. Draw works out the size in
 * device pixels and asks Pixels for it, which turns to the JPEG if there is one and otherwise
 * scales the bitmap and keeps that copy. Both ways of loading clear the scaled copy, so it cannot
 * outlive its bitmap.
 */
#include "Picture.h"

#include "Errors.h"
#include "JpegPicture.h"

#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A bigger file is not read into memory; no JPEG within libjpeg's size limits needs this much.
constexpr off_t MaxFileBytes = off_t{1} << 30;

std::string LowerExtension(const std::string& path) {
    // A dot before the last slash belongs to a folder: "/a.b/c" has no extension.
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
    return ext;
}

[[noreturn]] void CannotOpen(const std::string& path, const char* reason) {
    throw EFOpenError("Cannot open file \"" + path + "\". " + reason);
}

// Owns the descriptor, so that every throw in ReadFile closes it. A copy would close the same
// number twice.
class TFileHandle {
public:
    explicit TFileHandle(int fd) : Fd(fd) {}
    ~TFileHandle() { if (Fd >= 0) ::close(Fd); }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    const int Fd;
};

// The whole file. Only regular files are read: a folder, a pipe or a device named like a
// picture is refused instead of blocking or reading without end.
std::vector<unsigned char> ReadFile(const std::string& path) {
    // O_NONBLOCK has to be set at the open itself, which would otherwise wait for a pipe's writer
    // before the type could be checked. The checks then use fstat on the descriptor, so they
    // concern the very file that is read.
    const TFileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Fd < 0) CannotOpen(path, std::strerror(errno));
    struct stat info {};
    if (::fstat(file.Fd, &info) != 0) CannotOpen(path, std::strerror(errno));
    if (S_ISDIR(info.st_mode)) CannotOpen(path, std::strerror(EISDIR));
    if (!S_ISREG(info.st_mode)) CannotOpen(path, "Not a regular file");
    if (info.st_size > MaxFileBytes) CannotOpen(path, std::strerror(EFBIG));

    std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    for (;;) {
        // Past the size fstat gave, read through a small buffer: the file may have grown, and
        // a picture's bytes should not be copied to find that it has not.
        unsigned char more[4096];
        const bool inPlace = filled < bytes.size();
        const ssize_t n = inPlace ? ::read(file.Fd, bytes.data() + filled, bytes.size() - filled)
                                  : ::read(file.Fd, more, sizeof more);
        // A signal came before any byte was read; the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) CannotOpen(path, std::strerror(errno));
        if (n == 0) break;
        if (!inPlace) {
            if (bytes.size() + std::size_t(n) > std::size_t(MaxFileBytes)) CannotOpen(path, std::strerror(EFBIG));
            // The size grows by n here and filled by n below, so the two stay equal and later
            // reads keep using the small buffer.
            bytes.insert(bytes.end(), more, more + n);
        }
        filled += std::size_t(n);
    }
    // A file that shrank after fstat ends early; this cuts off the unfilled zeros.
    bytes.resize(filled);
    return bytes;
}

} // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::LoadFromFile(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext != "jpg" && ext != "jpeg") throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
    // Reading and building come before any member changes, so a throw leaves the former picture in
    // place.
    auto jpeg = std::make_unique<TJpegPicture>(ReadFile(path));
    Jpeg_ = std::move(jpeg);
    Bitmap_ = QImage();
    Scaled_ = QImage();
}

void TPicture::Assign(const QImage& bitmap) {
    Bitmap_ = bitmap;
    Jpeg_.reset();
    Scaled_ = QImage();
}

int TPicture::Width() const { return Jpeg_ ? Jpeg_->Width() : Bitmap_.width(); }
int TPicture::Height() const { return Jpeg_ ? Jpeg_->Height() : Bitmap_.height(); }

QImage TPicture::Pixels(QSize size) {
    if (Jpeg_) return Jpeg_->Pixels(size);
    if (Bitmap_.isNull() || size.isEmpty()) return {};
    if (Scaled_.size() != size)
        Scaled_ = Bitmap_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return Scaled_;
}

void TPicture::Draw(QPainter& painter, const QRectF& target, qreal devicePixelRatio) {
    if (Empty() || target.isEmpty()) return;
    // The smaller ratio makes both sides fit: 400x300 in 200x200 takes 0.5 and is drawn 200x150,
    // with 25 left above and below.
    const qreal scale = std::min(target.width() / Width(), target.height() / Height());
    const QSizeF drawn(Width() * scale, Height() * scale);
    const QRectF place(target.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    // At least one pixel each way, since Pixels returns nothing for an empty size and a very thin
    // picture would vanish.
    const QSize device(std::max(1, int(std::lround(drawn.width() * devicePixelRatio))),
                       std::max(1, int(std::lround(drawn.height() * devicePixelRatio))));
    const QImage pixels = Pixels(device);
    if (!pixels.isNull()) painter.drawImage(place, pixels);
}
