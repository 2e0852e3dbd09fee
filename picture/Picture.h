#pragma once
// The picture the viewer shows: a built-in bitmap, a JPEG file or (OtherPicture.h) a PNG, WebP,
// HEIC/HEIF or AVIF file. Loading reads the file and its header only; the pixels are decoded
// when the picture is first drawn, at the smallest scale that covers the drawn size, and kept
// for repaints.

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>
#include <string>

class TJpegPicture;
class TOtherPicture;

class TPicture {
public:
    TPicture();
    ~TPicture();

    // Loads a picture file, chosen by its extension ("jpg", "jpeg", "jpe", "jfif", and with
    // allFormats "png", "webp", "heic", "heif", "avif"). On failure the picture is unchanged and
    // one of these is thrown: EInvalidGraphic for another extension, EFOpenError when the file
    // cannot be opened, EJpegError when a JPEG header cannot be read, EPictureError when another
    // format's cannot.
    void LoadFromFile(const std::string& path, bool allFormats = false);
    // Shows a bitmap (the placeholder).
    void Assign(const QImage& bitmap);

    // Size in pixels as shown (upright, after the photo's orientation is applied).
    int Width() const;
    int Height() const;
    bool Empty() const { return Width() == 0 || Height() == 0; }

    // The picture stretched to size (device pixels), decoded at the smallest scale that covers
    // it. A data error found while decoding throws EJpegError (EPictureError for the other
    // formats) once for this picture; later calls give what decoded.
    QImage Pixels(QSize size);

    // After drawing: a check of what the drawing did not read of the file, to run on any thread
    // (see TJpegPicture::RestCheck); empty when there is nothing to check.
    std::function<int()> RestCheck();
    // Takes the result of the loaded picture's check; throws EJpegError when it found an error
    // not reported before.
    void RestChecked(int code);

private:
    QImage Bitmap_;
    QImage Scaled_; // Bitmap_ at the last size drawn
    std::unique_ptr<TJpegPicture> Jpeg_;
    std::unique_ptr<TOtherPicture> Other_;
};
