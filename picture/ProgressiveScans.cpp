#include "ProgressiveScans.h"

#include "JpegSession.h"

#include <algorithm>

namespace {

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

} // namespace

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
