#pragma once
// Writes the JPEG files the picture tests read, so every case states exactly what it contains.

#include <QImage>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

using TBytes = std::vector<unsigned char>;

enum class TJpegColour { Rgb, Grey, Cmyk, Ycck };

// One scan of a progressive file: components by index, spectral band, successive approximation.
struct TJpegScan {
    std::vector<int> Components;
    int Ss, Se, Ah, Al;
};

struct TJpegOptions {
    TJpegColour Colour = TJpegColour::Rgb;
    // CMYK and YCCK only: write Adobe's marker, as Photoshop does, or leave it out. The inks are
    // stored inverted (0 is full ink) either way, as every decoder takes them to be.
    bool AdobeMarker = true;
    bool Progressive = false;
    bool Arithmetic = false;
    int Quality = 95;
    int Orientation = 0;    // EXIF orientation to record; 0 writes no EXIF block
    bool HalfChroma = true; // colour at half the resolution both ways (4:2:0), or full (4:4:4)
    std::vector<TJpegScan> Scans; // progressive in this order; empty: libjpeg's own order
    int RestartRows = 0;          // a restart marker every that many MCU rows; 0 writes none
    std::string TakenAt;          // EXIF DateTimeOriginal to record ("YYYY:MM:DD HH:MM:SS"), if any
    TBytes Profile; // an ICC profile to embed (APP2, split as it needs); none if empty

    TJpegOptions& WithColour(TJpegColour c) {
        Colour = c;
        return *this;
    }
    TJpegOptions& Plain() {
        AdobeMarker = false;
        return *this;
    }
    TJpegOptions& WithProgressive() {
        Progressive = true;
        return *this;
    }
    TJpegOptions& WithArithmetic() {
        Arithmetic = true;
        return *this;
    }
    TJpegOptions& WithOrientation(int o) {
        Orientation = o;
        return *this;
    }
    TJpegOptions& WithFullChroma() {
        HalfChroma = false;
        return *this;
    }
    TJpegOptions& WithScans(std::vector<TJpegScan> s) {
        Progressive = true;
        Scans = std::move(s);
        return *this;
    }
    TJpegOptions& WithTakenAt(std::string date) {
        TakenAt = std::move(date);
        return *this;
    }
    TJpegOptions& WithProfile(TBytes icc) {
        Profile = std::move(icc);
        return *this;
    }
    TJpegOptions& WithRestartRows(int rows) {
        RestartRows = rows;
        return *this;
    }
};

TBytes EncodeJpeg(const QImage& picture, const TJpegOptions& options = {});

// The payload of an APP1 segment holding only an orientation tag.
TBytes ExifBlock(int orientation, bool bigEndian = false);
// The payload of an APP1 segment holding an orientation in IFD0 and the text given as
// DateTimeOriginal (ASCII, with its ending zero) in the EXIF IFD that IFD0 points to.
TBytes ExifDateBlock(const std::string& date, bool bigEndian = false, int orientation = 1);

// A marker segment of a JPEG file: where its 0xFF sits and its whole length with the marker.
struct TSegment {
    unsigned char Marker;
    std::size_t Offset;
    std::size_t Length;
};
// The segments from SOI up to and including SOS.
std::vector<TSegment> HeaderSegments(const TBytes& jpeg);
TSegment FindSegment(const TBytes& jpeg, unsigned char marker);
// A scan of a JPEG file: where its header (0xFF 0xDA) starts, where its entropy-coded data
// starts, and where the marker after that data starts (or the file ends).
struct TScanPlace {
    std::size_t Header, Data, End;
};
// Every scan, in file order.
std::vector<TScanPlace> FindScans(const TBytes& jpeg);

void WriteFile(const std::string& path, const TBytes& bytes);
