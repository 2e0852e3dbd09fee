#include "JpegPicture.h"

#include "AreaScaler.h"
#include "Errors.h"
#include "Exif.h"
#include "JpegSession.h"

#include <QTransform>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// libjpeg keeps a progressive picture's coefficients in memory; beyond this it reports an
// error instead of asking the system for more (about 330 megapixels of 4:2:0 colour).
constexpr long MaxLibjpegMemory = 1L << 30;
constexpr QRgb Grey = 0xff808080;

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE RgbOut = JCS_EXT_BGRA; // the byte order of Format_RGB32
#else
constexpr J_COLOR_SPACE RgbOut = JCS_EXT_ARGB;
#endif

bool IsCmyk(const jpeg_decompress_struct& info) {
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// Turns a row of CMYK into Format_RGB32 in place. Adobe's programs write CMYK inverted
// (0 is full ink), and they are the ones that leave their marker in the file.
void CmykToRgb(unsigned char* row, int width, bool inverted) {
    QRgb* out = reinterpret_cast<QRgb*>(row);
    for (int x = 0; x < width; ++x) {
        const unsigned char* p = row + 4 * x;
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[x] = qRgb((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
    }
}

// The pixels as stored in the file turned so they stand upright. Mirroring and turning by
// quarters are exact, so no pixel is resampled here.
QImage Upright(const QImage& stored, int orientation) {
    const QTransform quarter = QTransform().rotate(90);
    switch (orientation) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return stored.mirrored(true, true);
    case 4:
        return stored.mirrored(false, true);
    case 5:
        return stored.transformed(quarter).mirrored(true, false);
    case 6:
        return stored.transformed(quarter);
    case 7:
        return stored.transformed(quarter).mirrored(false, true);
    case 8:
        return stored.transformed(QTransform().rotate(270));
    default:
        return stored;
    }
}

constexpr unsigned char MarkerSos = 0xda;

// The side in pixels of the inverse DCT that libjpeg runs on the component's blocks at the
// scale chosen. One pixel is the block's DC term alone; anything larger reads AC terms too (at
// 1/8, libjpeg gives 4:2:0 chroma a 2 x 2 DCT rather than enlarging it afterwards).
int DctSide(const jpeg_component_info& component) {
#if JPEG_LIB_VERSION >= 70
    return std::max(component.DCT_h_scaled_size, component.DCT_v_scaled_size);
#else
    return component.DCT_scaled_size;
#endif
}

// Every coefficient that some inverse DCT reads has its last bit, so no later scan can change
// a pixel. bits holds libjpeg's coef_bits for each component: the low bits not yet sent, 0
// when complete, -1 when none has come.
bool Settled(const jpeg_decompress_struct& info, const int* bits) {
    for (int c = 0; c < info.num_components; ++c) {
        const int read = DctSide(info.comp_info[c]) == 1 ? 1 : DCTSIZE2;
        for (int k = 0; k < read; ++k)
            if (bits[c * DCTSIZE2 + k] != 0)
                return false;
    }
    return true;
}

// Where entropy-coded data starting at `at` ends: at the first marker that is not a restart.
// 0xFF 0x00 is a data byte, and 0xFF may pad the marker that follows.
std::size_t DataEnd(const unsigned char* p, std::size_t size, std::size_t at) {
    for (; at + 1 < size; ++at) {
        const unsigned char next = p[at + 1];
        if (p[at] == 0xff && next != 0 && next != 0xff && (next < 0xd0 || next > 0xd7))
            return at;
    }
    return size;
}

// Updates bits as libjpeg will on starting the scan whose header (marker included) is given,
// and tells whether the scan carries only AC terms of a component whose inverse DCT reads the
// DC term alone. False for a header that libjpeg would refuse or this does not follow.
bool FollowScan(const unsigned char* sos, std::size_t length, const jpeg_decompress_struct& info,
                int* bits, bool& unread) {
    const int count = length > 4 ? sos[4] : 0;
    if (count < 1 || count > MAX_COMPS_IN_SCAN || length < std::size_t(8 + 2 * count))
        return false;
    const int ss = sos[5 + 2 * count], se = sos[6 + 2 * count];
    const int ah = sos[7 + 2 * count] >> 4, al = sos[7 + 2 * count] & 15;
    const bool bad = ss == 0 ? se != 0 : ss > se || se >= DCTSIZE2 || count != 1;
    if (bad || (ah != 0 && al != ah - 1) || al > 13)
        return false;
    unread = ss > 0;
    for (int i = 0; i < count; ++i) {
        int c = 0;
        while (c < info.num_components && info.comp_info[c].component_id != sos[5 + 2 * i])
            ++c;
        if (c == info.num_components)
            return false;
        std::fill(bits + c * DCTSIZE2 + ss, bits + c * DCTSIZE2 + se + 1, al);
        unread = unread && DctSide(info.comp_info[c]) == 1;
    }
    return true;
}

// What libjpeg is to read of a progressive file, from the first scan's data on: the scans up
// to the one after which no pixel can change, less those that carry only what no inverse DCT
// reads at this scale (in a photograph most of the entropy-coded bits; libjpeg cannot pass
// over a scan without decoding it), then the end. Empty when that scan is not whole within the
// bytes, or anything before it does not parse: libjpeg then reads the file as it is, and draws
// it as at any scale, smoothing over what is missing.
std::vector<unsigned char> SettlingScans(const unsigned char* p, std::size_t size,
                                         const jpeg_decompress_struct& info) {
    int bits[MAX_COMPONENTS * DCTSIZE2]; // libjpeg has started the first scan: they count it
    std::copy(&info.coef_bits[0][0], &info.coef_bits[0][0] + info.num_components * DCTSIZE2, bits);
    std::size_t at = DataEnd(p, size, 0);
    if (at == size)
        return {};
    std::vector<unsigned char> kept(p, p + at);
    while (!Settled(info, bits)) {
        if (at + 4 > size || p[at] != 0xff)
            return {};
        const unsigned char marker = p[at + 1];
        if (marker == 0xff) {
            kept.push_back(0xff);
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd9))
            return {}; // no length: the end, or damage
        const std::size_t end = at + 2 + (std::size_t(p[at + 2]) << 8 | p[at + 3]);
        if (end > size)
            return {};
        std::size_t next = end;
        bool unread = false;
        if (marker == MarkerSos) {
            if (!FollowScan(p + at, end - at, info, bits, unread))
                return {};
            next = DataEnd(p, size, end);
            if (next == size)
                return {};
        }
        if (!unread)
            kept.insert(kept.end(), p + at, p + next);
        at = next;
    }
    // Ends the entropy decoder's look-ahead as the file itself would.
    kept.push_back(0xff);
    kept.push_back(JPEG_EOI);
    return kept;
}

// Buffered-image mode, after jpeg_start_decompress: reads scans until no later one could
// change a pixel, or until the data ends, and starts output from what has arrived. Nothing is
// read after the rows (jpeg_finish_output would go on to the next scan's header), so damage
// further on goes unnoticed. scans receives the bytes libjpeg reads from here on, if not the
// file's own.
void StartOutputWhenSettled(TJpegSession& jpeg, std::vector<unsigned char>& scans) {
    jpeg_decompress_struct& info = jpeg.Info;
    scans = SettlingScans(info.src->next_input_byte, info.src->bytes_in_buffer, info);
    if (!scans.empty())
        jpeg.ReadOnFrom(scans.data(), scans.size());
    int status;
    do
        status = jpeg_consume_input(&info);
    while (status == JPEG_REACHED_SOS || status == JPEG_ROW_COMPLETED ||
           (status == JPEG_SCAN_COMPLETED && !Settled(info, &info.coef_bits[0][0])));
    // Smoothing guesses coefficients that have not arrived. Once settled, those are ones no
    // inverse DCT reads, so it would only cost time; worse, with the luma's AC scans left out
    // it would take the luma's DC terms for all there is and blur them.
    if (status == JPEG_SCAN_COMPLETED && !jpeg.RanOut())
        info.do_block_smoothing = FALSE;
    jpeg_start_output(&info, info.input_scan_number);
}

} // namespace

TJpegPicture::TJpegPicture(std::vector<unsigned char> bytes) : Bytes_(std::move(bytes)) {
    if (Bytes_.empty())
        return;
    TJpegSession jpeg(Bytes_.data(), Bytes_.size());
    jpeg.Run([&] {
        jpeg_save_markers(&jpeg.Info, JPEG_APP0 + 1, 0xffff);
        jpeg_read_header(&jpeg.Info, TRUE);
    });
    // A header cut short reads as complete once libjpeg mends the end, but nothing follows it.
    if (jpeg.RanOut())
        throw EJpegError(JWRN_JPEG_EOF);
    // Without a known colour space libjpeg can convert nothing; say so now rather than at the
    // first paint, so the picture on screen stays.
    if (jpeg.Info.jpeg_color_space == JCS_UNKNOWN)
        throw EJpegError(JERR_CONVERSION_NOTIMPL);
    StoredWidth_ = int(jpeg.Info.image_width);
    StoredHeight_ = int(jpeg.Info.image_height);
    // APP1 also carries XMP; the first EXIF block is the camera's.
    for (jpeg_saved_marker_ptr m = jpeg.Info.marker_list; m != nullptr; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
            std::memcmp(m->data, "Exif\0", 6) == 0) {
            Orientation_ = ExifOrientation(m->data, m->data_length);
            break;
        }
    }
}

int TJpegPicture::Width() const {
    return OrientationSwapsSides(Orientation_) ? StoredHeight_ : StoredWidth_;
}
int TJpegPicture::Height() const {
    return OrientationSwapsSides(Orientation_) ? StoredWidth_ : StoredHeight_;
}

QSize TJpegPicture::StoredSize(QSize upright) const {
    return OrientationSwapsSides(Orientation_) ? upright.transposed() : upright;
}

int TJpegPicture::ScaleFor(QSize size) const {
    const QSize stored = StoredSize(size);
    for (int m = 1; m < 8; ++m) {
        // libjpeg's own rounding of a scaled side: up.
        const long long w = (static_cast<long long>(StoredWidth_) * m + 7) / 8;
        const long long h = (static_cast<long long>(StoredHeight_) * m + 7) / 8;
        if (w >= stored.width() && h >= stored.height())
            return m;
    }
    return 8;
}

bool TJpegPicture::DecodedCovers(QSize stored) const {
    if (Decoded_.isNull())
        return false;
    return DecodedFull_ ||
           (Decoded_.width() >= stored.width() && Decoded_.height() >= stored.height());
}

QImage TJpegPicture::Pixels(QSize size) {
    if (StoredWidth_ == 0 || StoredHeight_ == 0 || size.isEmpty())
        return {};
    if (!Shown_.isNull() && Shown_.size() == size)
        return Shown_;
    const QSize stored = StoredSize(size);
    if (!Failed_ && !DecodedCovers(stored)) {
        try {
            Decode(stored);
        } catch (const EJpegError&) {
            Failed_ = true;
            Shown_ = Finish(size);
            throw;
        }
    }
    Shown_ = Finish(size);
    return Shown_;
}

QImage TJpegPicture::Finish(QSize size) const {
    if (Decoded_.isNull()) {
        QImage blank(size, QImage::Format_RGB32);
        blank.fill(Grey);
        return blank;
    }
    const QSize stored = StoredSize(size);
    const QImage scaled = Decoded_.size() == stored ? Decoded_
                                                    : Decoded_.scaled(stored, Qt::IgnoreAspectRatio,
                                                                      Qt::SmoothTransformation);
    return Upright(scaled, Orientation_);
}

void TJpegPicture::Decode(QSize stored) {
    ++DecodeCount_;
    Decoded_ = QImage();
    Shown_ = QImage();
    DecodedFull_ = false;
    const int scale = ScaleFor(StoredSize(stored));
    TJpegSession jpeg(Bytes_.data(), Bytes_.size());
    jpeg.Info.mem->max_memory_to_use = MaxLibjpegMemory;
    std::unique_ptr<TAreaScaler> scaler;
    std::vector<unsigned char> scans;
    try {
        jpeg.Run([&] {
            jpeg_read_header(&jpeg.Info, TRUE);
            const bool cmyk = IsCmyk(jpeg.Info);
            const bool inverted = jpeg.Info.saw_Adobe_marker != 0;
            jpeg.Info.out_color_space = cmyk ? JCS_CMYK : RgbOut;
            jpeg.Info.scale_num = unsigned(scale);
            jpeg.Info.scale_denom = 8;
            // At 1/8 a progressive file's pixels settle long before its last scan.
            const bool early = scale == 1 && jpeg.Info.progressive_mode;
            jpeg.Info.buffered_image = early ? TRUE : FALSE;
            jpeg_calc_output_dimensions(&jpeg.Info);
            // Shrink to the size asked for as the rows come; what must grow is grown later.
            const QSize source(int(jpeg.Info.output_width), int(jpeg.Info.output_height));
            const QSize target = source.boundedTo(stored);
            scaler = std::make_unique<TAreaScaler>(source, target);
            if (!scaler->Valid())
                ERREXIT(&jpeg.Info, JERR_OUT_OF_MEMORY);
            DecodedFull_ = scale == 8 && target == source;
            jpeg_start_decompress(&jpeg.Info);
            if (early)
                StartOutputWhenSettled(jpeg, scans);
            JSAMPROW rows[16];
            while (!scaler->Done()) {
                const int n = scaler->Rows(rows, 16);
                const int read = int(jpeg_read_scanlines(&jpeg.Info, rows, JDIMENSION(n)));
                if (read == 0)
                    ERREXIT(&jpeg.Info, JERR_INPUT_EOF);
                if (cmyk)
                    for (int i = 0; i < read; ++i)
                        CmykToRgb(rows[i], source.width(), inverted);
                scaler->Take(read);
            }
        });
    } catch (const EJpegError&) {
        if (scaler && scaler->Valid())
            Decoded_ = scaler->Result();
        DecodedFull_ = false;
        throw;
    }
    Decoded_ = scaler->Result();
}
