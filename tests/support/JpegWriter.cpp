/*
 * Builds JPEG files in memory with libjpeg and locates segments and scans in finished ones.
 * EncodeJpeg sets up the compressor, writes the optional profile and EXIF segments, then feeds it
 * rows made by FillRow; the EXIF payloads come from ExifBlock and ExifDateBlock, which write their
 * numbers through Put16 and Put32. The calls in EncodeJpeg follow libjpeg's order: defaults before
 * overrides, and extra markers between the start and the first scanline. HeaderSegments steps from
 * segment to segment up to the first scan, while FindScans searches the whole file byte by byte.
 */
#include "JpegWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <jpeglib.h>

namespace {

// Only the low 16 bits of v are written: 0x0112 gives 01 12 in big-endian order and 12 01 in
// little-endian.
void Put16(TBytes& out, unsigned v, bool bigEndian) {
    if (bigEndian)
        out.insert(out.end(), {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)});
    else
        out.insert(out.end(), {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)});
}

// The halves swap along with the bytes inside them, so 38 becomes 00 00 00 26 or 26 00 00 00.
void Put32(TBytes& out, unsigned v, bool bigEndian) {
    Put16(out, bigEndian ? v >> 16 : v & 0xffff, bigEndian);
    Put16(out, bigEndian ? v & 0xffff : v >> 16, bigEndian);
}

// One scanline in the layout libjpeg expects for the chosen colour.
void FillRow(const QImage& rgb, int y, const TJpegOptions& o, std::vector<unsigned char>& row) {
    // The cast relies on EncodeJpeg having converted the picture to Format_RGB32, one QRgb a
    // pixel.
    const QRgb* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
        const int r = qRed(in[x]), g = qGreen(in[x]), b = qBlue(in[x]);
        switch (o.Colour) {
        case TJpegColour::Rgb:
            row[3 * x] = static_cast<unsigned char>(r);
            row[3 * x + 1] = static_cast<unsigned char>(g);
            row[3 * x + 2] = static_cast<unsigned char>(b);
            break;
        case TJpegColour::Grey:
            row[x] = static_cast<unsigned char>(qGray(in[x]));
            break;
        case TJpegColour::Cmyk:
        case TJpegColour::Ycck: {
            // Naive separation: all black in K, the rest in C, M, Y.
            const int k = 255 - std::max({r, g, b});
            // Pure black makes scale 0, hence the guards against dividing by it. For (200, 100,
            // 50), k is 55 and scale 200, giving inks 0, 127, 191, 55, which are stored inverted
            // as 255, 128, 64, 200.
            const int scale = 255 - k;
            int ink[4] = {scale ? (scale - r) * 255 / scale : 0,
                          scale ? (scale - g) * 255 / scale : 0,
                          scale ? (scale - b) * 255 / scale : 0, k};
            for (int c = 0; c < 4; ++c)
                row[4 * x + c] = static_cast<unsigned char>(255 - ink[c]);
            break;
        }
        }
    }
}

} // namespace

TBytes EncodeJpeg(const QImage& picture, const TJpegOptions& o) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    // libjpeg's standard handler prints a fatal error and exits the process, so the calls below
    // return no status to check.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates and grows the memory itself; the caller has
    // to free it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    const bool cmyk = o.Colour == TJpegColour::Cmyk || o.Colour == TJpegColour::Ycck;
    // YCCK is fed as CMYK too, and libjpeg converts it. The input colour space must be set before
    // jpeg_set_defaults, which derives the file's colour space from it.
    info.input_components = o.Colour == TJpegColour::Grey ? 1 : cmyk ? 4 : 3;
    info.in_color_space = o.Colour == TJpegColour::Grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    if (o.Colour == TJpegColour::Cmyk)
        jpeg_set_colorspace(&info, JCS_CMYK);
    if (o.Colour == TJpegColour::Ycck)
        jpeg_set_colorspace(&info, JCS_YCCK);
    // This has to follow jpeg_set_colorspace, which switches the Adobe marker on for both four-ink
    // colour spaces.
    if (cmyk && !o.AdobeMarker)
        info.write_Adobe_marker = FALSE;
    jpeg_set_quality(&info, o.Quality, TRUE);
    // By default the first component is sampled 2x2 against 1x1 for chroma in YCbCr; lowering it
    // to 1x1 makes them equal, which is 4:4:4.
    if (!o.HalfChroma)
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    // libjpeg keeps only a pointer to this script, so the vector must stay alive and unchanged
    // until compression has finished.
    std::vector<jpeg_scan_info> scans;
    for (const TJpegScan& s : o.Scans) {
        jpeg_scan_info scan{};
        scan.comps_in_scan = static_cast<int>(s.Components.size());
        std::copy(s.Components.begin(), s.Components.end(), scan.component_index);
        scan.Ss = s.Ss;
        scan.Se = s.Se;
        scan.Ah = s.Ah;
        scan.Al = s.Al;
        scans.push_back(scan);
    }
    // An explicit scan list takes precedence over libjpeg's standard progression.
    if (!scans.empty()) {
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    } else if (o.Progressive) {
        jpeg_simple_progression(&info);
    }
    info.restart_in_rows = o.RestartRows;
    info.arith_code = o.Arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    if (!o.Profile.empty())
        jpeg_write_icc_profile(&info, o.Profile.data(), static_cast<unsigned>(o.Profile.size()));
    if (o.Orientation != 0 || !o.TakenAt.empty()) {
        // The date block always carries an orientation entry, so an unset 0 is recorded as 1, the
        // normal upright position.
        const TBytes exif =
            o.TakenAt.empty() ? ExifBlock(o.Orientation)
                              : ExifDateBlock(o.TakenAt, false, o.Orientation ? o.Orientation : 1);
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    }
    // Four bytes a pixel fit the widest layout, CMYK; RGB and grey use only the front of the row.
    std::vector<unsigned char> row(static_cast<std::size_t>(rgb.width()) * 4);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        FillRow(rgb, static_cast<int>(info.next_scanline), o, row);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The buffer comes from malloc, not from libjpeg's own pools, so it outlives
    // jpeg_destroy_compress. Its final address and size are known only after jpeg_finish_compress.
    TBytes bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// The payload is 32 bytes: 6 of prefix, an 8-byte TIFF header and an 18-byte IFD. Offsets count
// from the TIFF header, not from the prefix.
TBytes ExifBlock(int orientation, bool bigEndian) {
    TBytes out = {'E', 'x', 'i', 'f', 0, 0};
    out.insert(out.end(), bigEndian ? std::initializer_list<unsigned char>{'M', 'M'}
                                    : std::initializer_list<unsigned char>{'I', 'I'});
    Put16(out, 42, bigEndian);
    Put32(out, 8, bigEndian);      // IFD0 right after the TIFF header
    Put16(out, 1, bigEndian);      // one entry
    Put16(out, 0x0112, bigEndian); // Orientation
    Put16(out, 3, bigEndian);      // SHORT
    Put32(out, 1, bigEndian);      // count
    // A SHORT fills the first two bytes of the four-byte value field in either byte order, so the
    // padding comes after it.
    Put16(out, static_cast<unsigned>(orientation), bigEndian);
    Put16(out, 0, bigEndian); // padding of the value field
    Put32(out, 0, bigEndian); // no next IFD
    return out;
}

TBytes ExifDateBlock(const std::string& date, bool bigEndian, int orientation) {
    // Offsets from the TIFF header: IFD0 at 8 (2 entries, 30 bytes), the EXIF IFD at 38 (one
    // entry, 18 bytes), the date's text at 56.
    TBytes out = {'E', 'x', 'i', 'f', 0, 0};
    out.insert(out.end(), bigEndian ? std::initializer_list<unsigned char>{'M', 'M'}
                                    : std::initializer_list<unsigned char>{'I', 'I'});
    Put16(out, 42, bigEndian);
    Put32(out, 8, bigEndian);
    // TIFF wants entries in ascending tag order, so orientation precedes the EXIF pointer.
    Put16(out, 2, bigEndian);
    Put16(out, 0x0112, bigEndian); // Orientation, SHORT
    Put16(out, 3, bigEndian);
    Put32(out, 1, bigEndian);
    Put16(out, static_cast<unsigned>(orientation), bigEndian);
    Put16(out, 0, bigEndian);
    Put16(out, 0x8769, bigEndian); // the EXIF IFD's offset, LONG
    Put16(out, 4, bigEndian);
    Put32(out, 1, bigEndian);
    Put32(out, 38, bigEndian);
    Put32(out, 0, bigEndian);
    Put16(out, 1, bigEndian);
    Put16(out, 0x9003, bigEndian); // DateTimeOriginal, ASCII
    Put16(out, 2, bigEndian);
    // The count includes the ending zero: a 19-character date is recorded as 20.
    Put32(out, static_cast<unsigned>(date.size() + 1), bigEndian);
    Put32(out, 56, bigEndian);
    Put32(out, 0, bigEndian);
    out.insert(out.end(), date.begin(), date.end());
    out.push_back(0);
    return out;
}

// Expects the file to start with SOI, which has no length field and is therefore entered by hand.
// A file that is cut short simply yields fewer segments.
std::vector<TSegment> HeaderSegments(const TBytes& jpeg) {
    std::vector<TSegment> segments{{0xd8, 0, 2}};
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xff) {
        const unsigned char marker = jpeg[at + 1];
        // The stored length counts its own two bytes but not the marker's, so 00 10 means 18 bytes
        // in all.
        const std::size_t length = 2 + (std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
        segments.push_back({marker, at, length});
        // Entropy-coded data follows SOS, so there is no next segment to step to.
        if (marker == 0xda)
            break;
        at += length;
    }
    return segments;
}

// Returns the first match when a marker occurs more than once, and throws when there is none.
TSegment FindSegment(const TBytes& jpeg, unsigned char marker) {
    for (const TSegment& s : HeaderSegments(jpeg))
        if (s.Marker == marker)
            return s;
    throw std::runtime_error("test JPEG lacks a marker");
}

void WriteFile(const std::string& path, const TBytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::vector<TScanPlace> FindScans(const TBytes& jpeg) {
    std::vector<TScanPlace> scans;
    // Entropy-coded data holds 0xFF only before 0x00 or a restart marker, never before 0xDA.
    for (std::size_t at = 0; at + 4 <= jpeg.size(); ++at) {
        if (jpeg[at] != 0xff || jpeg[at + 1] != 0xda)
            continue;
        // The data starts right after the scan header: a header at 600 with length bytes 00 0c
        // puts it at 614.
        const std::size_t data = at + 2 + (std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
        std::size_t end = data;
        // Stuffed zeros (ff 00) and restart markers d0 to d7 belong to the scan; 0xFF before
        // another byte ends it.
        while (end + 1 < jpeg.size() && !(jpeg[end] == 0xff && jpeg[end + 1] != 0 &&
                                          (jpeg[end + 1] < 0xd0 || jpeg[end + 1] > 0xd7)))
            ++end;
        // No marker followed, so the scan takes in the last byte as well, which the loop cannot
        // test as a pair.
        if (end + 1 >= jpeg.size())
            end = jpeg.size();
        scans.push_back({at, data, end});
    }
    return scans;
}
