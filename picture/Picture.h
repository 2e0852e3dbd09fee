#pragma once
// The picture the viewer shows: a built-in bitmap, a JPEG file or (OtherPicture.h) a PNG, WebP,
// HEIC/HEIF or AVIF file. Loading reads the file and its header only; the pixels are decoded
// when the picture is first drawn, at the smallest scale that covers the drawn size, and kept
// for repaints.

#include <QDateTime>
#include <QImage>
#include <QSize>

#include <functional>
#include <memory>
#include <string>

class TFileSystem;
class TJpegPicture;
class TOtherPicture;

class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(TPicture&&) noexcept;
    TPicture& operator=(TPicture&&) noexcept;

    // Loads a picture file, chosen by its extension ("jpg", "jpeg", "jpe", "jfif", and with
    // allFormats "png", "webp", "heic", "heif", "avif"). On failure the picture is unchanged and
    // one of these is thrown: EInvalidGraphic for another extension, EFOpenError when the file
    // cannot be opened, EJpegError when a JPEG header cannot be read, EPictureError when another
    // format's cannot.
    void LoadFromFile(const std::string& path, bool allFormats = false);
    // The same, reading the file through fs.
    void LoadFromFile(const std::string& path, const TFileSystem& fs, bool allFormats = false);
    // Shows a bitmap (the placeholder): its size is the picture's; drawn, when given, paints the
    // same picture afresh at a size in device pixels, instead of the bitmap being stretched.
    void Assign(const QImage& bitmap, std::function<QImage(QSize)> drawn = nullptr);
    // Shows a picture of size (pixels, upright) taken then from its pixels already drawn (a
    // copy kept from an earlier decode): another size is stretched from them, and Coarse says so.
    void AssignDrawn(const QImage& drawn, QSize size, const QDateTime& taken);

    // Size in pixels as shown (upright, after the photo's orientation is applied).
    int Width() const;
    int Height() const;
    bool Empty() const { return Width() == 0 || Height() == 0; }
    // When the photo was taken: its EXIF DateTimeOriginal (local time), else the file's last
    // modification, both read with the file; invalid for a bitmap.
    QDateTime Taken() const { return Taken_; }

    // The picture stretched to size (device pixels), decoded at the smallest scale that covers
    // it. A data error found while decoding throws EJpegError (EPictureError for the other
    // formats) once for this picture; later calls give what decoded.
    QImage Pixels(QSize size);

    // After drawing: lets go of the file's bytes once nothing needs them (JPEG files), so a
    // picture held on screen or ready for it keeps only its pixels. A size its decode does not
    // cover is then drawn stretched from it, and Coarse says so: read the file again for it.
    void ReleaseFile();
    bool Coarse() const;

    // After drawing: true once when the drawing did not read the whole file, which then wants
    // a check (see TJpegPicture::TakeRestCheck).
    bool TakeRestCheck();
    // The same, without taking it.
    bool RestUnread() const;
    // Takes the result of the loaded picture's check; throws EJpegError when it found an error
    // not reported before.
    void RestChecked(int code);

private:
    QImage Bitmap_;
    std::function<QImage(QSize)> Drawn_;
    QImage Scaled_; // Bitmap_ at the last size drawn
    std::unique_ptr<TJpegPicture> Jpeg_;
    QDateTime Taken_;
    std::unique_ptr<TOtherPicture> Other_;
    QSize Size_;             // of the picture Bitmap_ was drawn from; empty for a plain bitmap
    bool Stretched_ = false; // Pixels stretched a drawn copy to another size
};
