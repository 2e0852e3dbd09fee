#pragma once
// Writes the JPEG files the picture tests read, so every case states exactly what it contains.

#include <QImage>

#include <cstddef>
#include <string>
#include <vector>

using TBytes = std::vector<unsigned char>;

enum class TJpegColour { Rgb, Grey, Cmyk, Ycck };

struct TJpegOptions {
    TJpegColour Colour = TJpegColour::Rgb;
    // CMYK and YCCK only: store the inks inverted with Adobe's marker, as Photoshop does, or
    // plain without the marker.
    bool AdobeInverted = true;
    bool Progressive = false;
    bool Arithmetic = false;
    int Quality = 95;
    int Orientation = 0;   // EXIF orientation to record; 0 writes no EXIF block

    TJpegOptions& WithColour(TJpegColour c) { Colour = c; return *this; }
    TJpegOptions& Plain() { AdobeInverted = false; return *this; }
    TJpegOptions& WithProgressive() { Progressive = true; return *this; }
    TJpegOptions& WithArithmetic() { Arithmetic = true; return *this; }
    TJpegOptions& WithOrientation(int o) { Orientation = o; return *this; }
};

TBytes EncodeJpeg(const QImage& picture, const TJpegOptions& options = {});

// The payload of an APP1 segment holding only an orientation tag.
TBytes ExifBlock(int orientation, bool bigEndian = false);

// A marker segment of a JPEG file: where its 0xFF sits and its whole length with the marker.
struct TSegment {
    unsigned char Marker;
    std::size_t Offset;
    std::size_t Length;
};
// The segments from SOI up to and including SOS.
std::vector<TSegment> HeaderSegments(const TBytes& jpeg);
TSegment FindSegment(const TBytes& jpeg, unsigned char marker);

void WriteFile(const std::string& path, const TBytes& bytes);
