#pragma once
// A JPEG file held in memory. Its header is read at once; its pixels are decoded when first
// needed, at the smallest DCT scale whose output covers the size asked for, and kept. At 1/8 a
// progressive file is read only as far as those pixels depend on it. The pixels come out in
// sRGB, turned from the colours of the file's embedded ICC profile. CMYK is taken as inverted,
// as Adobe writes it, whether or not the file has Adobe's marker.

#include "Colour.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <string>
#include <vector>

class TJpegSession;

class TJpegPicture {
public:
    // Reads the header of a JPEG file's bytes (and its EXIF orientation). Throws EJpegError when
    // the header cannot be read or describes pixels this decoder cannot show. No bytes at all
    // make a picture of 0 x 0.
    explicit TJpegPicture(std::vector<unsigned char> bytes);

    // Size in pixels, upright.
    int Width() const;
    int Height() const;
    // The EXIF orientation, 1..8 (1 when the file has none).
    int Orientation() const { return Orientation_; }
    // The EXIF DateTimeOriginal as "YYYY:MM:DD HH:MM:SS"; empty when the file has none.
    const std::string& TakenAt() const { return TakenAt_; }

    // libjpeg's scale numerator (over 8) for a decode at size (upright device pixels): the
    // smallest whose output covers size, or 8 when even the full picture is smaller.
    int ScaleFor(QSize size) const;

    // The picture stretched to size (upright device pixels) as Format_RGB32; null for an empty
    // picture or size. Decodes again only when the last decode does not cover size. A data
    // error in what the decode reads throws EJpegError once; from then on the pixels show what
    // was decoded before it (grey where nothing was) and nothing throws again.
    QImage Pixels(QSize size);

    // True when the last decode read only the first scans of a progressive file (a small size):
    // the whole file wants a check (JpegDataError, on any thread). Said once, and not after an
    // error was thrown.
    bool TakeRestCheck();
    // The same, without taking it.
    bool RestUnread() const { return RestUnread_ && !Failed_; }
    // The check's result: true when it is an error to report (none was thrown before); from
    // then on the picture counts as failed, showing what it shows.
    bool RestChecked(int code);

    // Lets go of the file's bytes. From then on a size the last decode does not cover is drawn
    // stretched from it, and Coarse says so.
    void ReleaseFile();
    // True when the last Pixels stretched a smaller decode, the file's bytes being let go.
    bool Coarse() const { return Coarse_; }

    // How many times the pixels were decoded.
    int DecodeCount() const { return DecodeCount_; }

    // The embedded ICC profile's bytes; empty when the file has none or its pieces do not fit.
    const std::vector<unsigned char>& Profile() const { return Profile_; }

private:
    void ReadProfile(TJpegSession& jpeg);
    void ToSrgb(QImage& image) const;
    QSize StoredSize(QSize upright) const;
    bool DecodedCovers(QSize stored) const;
    void Decode(QSize stored);
    QImage Finish(QSize size) const;

    std::shared_ptr<const std::vector<unsigned char>> Bytes_; // null once let go
    int StoredWidth_ = 0; // as stored in the file, before the orientation is applied
    int StoredHeight_ = 0;
    int Orientation_ = 1;
    std::string TakenAt_;
    TColourModel Model_ = TColourModel::Rgb;
    std::vector<unsigned char> Profile_; // ICC, to turn the pixels into sRGB

    QImage Decoded_;           // as stored, shrunk as it was decoded to the size then asked for
    bool DecodedFull_ = false; // Decoded_ holds every pixel of the file: nothing larger exists
    bool Failed_ = false;
    bool RestUnread_ = false; // the last decode left scans unread
    QImage Shown_;            // the last result of Pixels
    bool Coarse_ = false;
    int DecodeCount_ = 0;
};
