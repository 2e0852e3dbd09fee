#pragma once
// The orientation a camera records in a JPEG's EXIF block, and how to stand the picture upright;
// the moment the photo was taken.

#include <QImage>

#include <cstddef>
#include <string>

// The EXIF orientation (1..8) in the payload of an APP1 segment ("Exif\0\0" then a TIFF
// structure). Anything missing, malformed or out of range gives 1, the picture as stored;
// the bytes are never read outside [data, data + size).
int ExifOrientation(const unsigned char* data, std::size_t size);

// True for the orientations (5..8) whose upright picture has width and height swapped.
inline bool OrientationSwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

// The EXIF DateTimeOriginal (when the photo was taken) in the payload of an APP1 segment, as
// "YYYY:MM:DD HH:MM:SS" in the camera's local time. Empty when it is missing, malformed or
// blank (cameras write zeros or spaces for an unknown date); never reads outside the bytes.
std::string ExifDateTimeOriginal(const unsigned char* data, std::size_t size);

// The pixels as stored in the file turned so they stand upright for the orientation (1..8).
QImage Upright(const QImage& stored, int orientation);

// The EXIF orientation recorded in a PNG (eXIf chunk) or WebP (EXIF chunk) file's bytes; 1 when
// there is none or the file is not such a picture. Reads only within the bytes.
int FileOrientation(const unsigned char* data, std::size_t size);
