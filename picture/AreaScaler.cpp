#include "AreaScaler.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Every channel of a pixel is treated alike, the padding byte included (libjpeg and the CMYK
// conversion fill it with 0xff, and an average of 0xff stays 0xff), so a pixel is four lanes.
//
// Fixed point. A source row scaled across is value << 8 in 16 bits a lane: with a few source
// pixels a target pixel the weights are in 1/256 and the sums fit 16 bits as they are; with
// many, the weights are in 1/65536, summed in 32 bits and rounded. Down the rows, a few rows a
// target row are summed in 16 bits, each product (weights in 1/65536, a whole row 65535) taken
// back to value << 8; many rows are summed in 32 bits with weights in 1/4096 (value << 20).

namespace {

// Weights that make one whole, for each way of summing (see above).
constexpr int FixedColumnOne = 256;
constexpr int WideColumnOne = 65536;
constexpr int FewLinesOne = 65536;
constexpr int ManyLinesOne = 4096;
constexpr int StripRows = 16;
constexpr QRgb Grey = 0xff808080;

// One target pixel from n source pixels at p with weights w in 1/65536, for the wide spans
// of a large reduction, where coarser weights would no longer average evenly.
inline void Across(const unsigned char* p, const std::uint32_t* w, int n, std::uint16_t* out) {
    std::uint32_t sum[4] = {0, 0, 0, 0};
    for (int k = 0; k < n; ++k)
        for (int c = 0; c < 4; ++c)
            sum[c] += p[4 * k + c] * w[k];
    for (int c = 0; c < 4; ++c)
        out[c] = std::uint16_t((sum[c] + 128) >> 8);
}

// A row across when no target pixel takes more than four source pixels (the usual case: the
// DCT scale leaves less than twice the target). Weights in 1/256 come ready broadcast, zero
// past a pixel's own count; the strip has room to read four pixels past its end.
void AcrossFew(const unsigned char* row, const int* first, const std::int16_t* weights, int width,
               std::uint16_t* out) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int x = 0; x < width; ++x) {
        const unsigned char* p = row + 4 * std::size_t(first[x]);
        const __m128i* w = reinterpret_cast<const __m128i*>(weights + std::size_t(x) * 16);
        // Two source pixels a multiply; the halves are added at the end.
        const __m128i a =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        const __m128i b =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 8)), zero);
        __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, _mm_loadu_si128(w)),
                                    _mm_mullo_epi16(b, _mm_loadu_si128(w + 1)));
        sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * std::size_t(x)), sum);
    }
#else
    for (int x = 0; x < width; ++x) {
        const unsigned char* p = row + 4 * std::size_t(first[x]);
        const std::int16_t* w = weights + std::size_t(x) * 16;
        for (int c = 0; c < 4; ++c)
            out[4 * x + c] =
                std::uint16_t(p[c] * w[0] + p[4 + c] * w[4] + p[8 + c] * w[8] + p[12 + c] * w[12]);
    }
#endif
}

// sum[i] += across[i] * weight / 65536 for n lanes: a few rows to a target row. The first
// row of a target row starts its sum instead, which spares clearing it.
inline void Down(std::uint16_t* sum, const std::uint16_t* across, std::uint32_t weight,
                 std::size_t n, bool first) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i w = _mm_set1_epi16(short(weight));
    const __m128i keep = first ? _mm_setzero_si128() : _mm_set1_epi16(-1);
    for (; i + 8 <= n; i += 8) {
        __m128i* s = reinterpret_cast<__m128i*>(sum + i);
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(across + i));
        _mm_storeu_si128(
            s, _mm_add_epi16(_mm_and_si128(_mm_loadu_si128(s), keep), _mm_mulhi_epu16(a, w)));
    }
#endif
    for (; i < n; ++i)
        sum[i] = std::uint16_t((first ? 0 : sum[i]) + ((across[i] * weight) >> 16));
}

// sum[i] += across[i] * weight for n lanes, weights in 1/4096: many rows to a target row,
// where rounding each product would add up.
inline void Down(std::uint32_t* sum, const std::uint16_t* across, std::uint32_t weight,
                 std::size_t n, bool first) {
    for (std::size_t i = 0; i < n; ++i)
        sum[i] = (first ? 0 : sum[i]) + across[i] * weight;
}

// Rounds n lanes of value << 8 to bytes.
inline void Finish(const std::uint16_t* sum, unsigned char* out, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i half = _mm_set1_epi16(128);
    for (; i + 16 <= n; i += 16) {
        const __m128i* s = reinterpret_cast<const __m128i*>(sum + i);
        const __m128i low = _mm_srli_epi16(_mm_adds_epu16(_mm_loadu_si128(s), half), 8);
        const __m128i high = _mm_srli_epi16(_mm_adds_epu16(_mm_loadu_si128(s + 1), half), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < n; ++i)
        out[i] = static_cast<unsigned char>(std::min(255, (sum[i] + 128) >> 8));
}

// Rounds n lanes of value << 20 to bytes.
inline void Finish(const std::uint32_t* sum, unsigned char* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<unsigned char>(std::min(255u, (sum[i] + (1u << 19)) >> 20));
}

} // namespace

TAreaScaler::TAxis TAreaScaler::Spans(int source, int target, int one) {
    // In units of 1 / (source * target): source pixel i spans [i * target, (i + 1) * target),
    // target pixel t spans [t * source, (t + 1) * source). Exact integers, no drift.
    TAxis axis;
    axis.First.resize(std::size_t(target));
    axis.Count.resize(std::size_t(target));
    axis.Offset.resize(std::size_t(target));
    for (int t = 0; t < target; ++t) {
        const long long begin = static_cast<long long>(t) * source, end = begin + source;
        const int first = int(begin / target);
        const int last = int((end - 1) / target);
        axis.First[t] = first;
        axis.Count[t] = last - first + 1;
        axis.Offset[t] = int(axis.Weight.size());
        // Weights rounded from the running total, so each target pixel's add up to exactly one.
        long long covered = 0;
        int given = 0;
        for (int i = first; i <= last; ++i) {
            const long long from = std::max(begin, static_cast<long long>(i) * target);
            const long long to = std::min(end, static_cast<long long>(i + 1) * target);
            covered += to - from;
            const int upTo = int((covered * one + source / 2) / source);
            axis.Weight.push_back(std::uint32_t(upTo - given));
            given = upTo;
        }
    }
    return axis;
}

TAreaScaler::TAreaScaler(QSize source, QSize target)
    : Source_(source), Target_(target, QImage::Format_RGB32), TargetWidth_(target.width()) {
    if (Target_.isNull() || Direct())
        return;
    // A target pixel spanning less than three source pixels touches at most four of them.
    FewColumns_ = source.width() < 3 * target.width();
    FewLines_ = source.height() < 3 * target.height();
    Columns_ = Spans(source.width(), target.width(), FewColumns_ ? FixedColumnOne : WideColumnOne);
    Lines_ = Spans(source.height(), target.height(), FewLines_ ? FewLinesOne : ManyLinesOne);
    if (FewLines_)
        for (std::uint32_t& w : Lines_.Weight)
            w = std::min<std::uint32_t>(w, 65535);
    StripStride_ = (std::size_t(source.width()) + MaxFewTaps) * 4;
    Strip_.resize(StripStride_ * StripRows);
    Across_.resize(std::size_t(TargetWidth_) * 4);
    if (FewLines_) {
        Sum16_.resize(Across_.size());
        Next16_.resize(Across_.size());
    } else {
        Sum32_.resize(Across_.size());
        Next32_.resize(Across_.size());
    }
    if (FewColumns_) {
        Broadcast_.assign(std::size_t(TargetWidth_) * MaxFewTaps * 4, 0);
        for (int x = 0; x < TargetWidth_; ++x)
            for (int k = 0; k < Columns_.Count[x]; ++k)
                std::fill_n(&Broadcast_[(std::size_t(x) * MaxFewTaps + k) * 4], 4,
                            std::int16_t(Columns_.Weight[std::size_t(Columns_.Offset[x] + k)]));
    }
}

int TAreaScaler::Rows(unsigned char** rows, int count) {
    const int n = std::min({count, StripRows, Source_.height() - RowsIn_});
    for (int i = 0; i < n; ++i)
        rows[i] = Direct() ? Target_.scanLine(RowsIn_ + i)
                           : Strip_.data() + std::size_t(i) * StripStride_;
    return n;
}

void TAreaScaler::Take(int n) {
    for (int i = 0; i < n; ++i) {
        if (!Direct())
            AddRow(Strip_.data() + std::size_t(i) * StripStride_);
        ++RowsIn_;
    }
    if (Direct())
        RowsOut_ = RowsIn_;
}

void TAreaScaler::AddRow(const unsigned char* row) {
    if (FewColumns_) {
        AcrossFew(row, Columns_.First.data(), Broadcast_.data(), TargetWidth_, Across_.data());
    } else {
        for (int x = 0; x < TargetWidth_; ++x)
            Across(row + 4 * std::size_t(Columns_.First[x]),
                   &Columns_.Weight[std::size_t(Columns_.Offset[x])], Columns_.Count[x],
                   &Across_[4 * std::size_t(x)]);
    }
    // This source row belongs to the target row being summed and, straddling, to the next.
    const int j = RowsIn_;
    for (int y = RowsOut_; y < Lines_.Size() && Lines_.First[y] <= j; ++y) {
        const int k = j - Lines_.First[y];
        if (k >= Lines_.Count[y])
            continue;
        const std::uint32_t w = Lines_.Weight[std::size_t(Lines_.Offset[y] + k)];
        if (FewLines_)
            Down(y == RowsOut_ ? Sum16_.data() : Next16_.data(), Across_.data(), w, Across_.size(),
                 k == 0);
        else
            Down(y == RowsOut_ ? Sum32_.data() : Next32_.data(), Across_.data(), w, Across_.size(),
                 k == 0);
    }
    while (RowsOut_ < Lines_.Size() && Lines_.First[RowsOut_] + Lines_.Count[RowsOut_] - 1 <= j)
        FinishRow();
}

void TAreaScaler::FinishRow() {
    unsigned char* out = Target_.scanLine(RowsOut_);
    if (FewLines_) {
        Finish(Sum16_.data(), out, Sum16_.size());
        Sum16_.swap(Next16_);
    } else {
        Finish(Sum32_.data(), out, Sum32_.size());
        Sum32_.swap(Next32_);
    }
    ++RowsOut_;
}

QImage TAreaScaler::Result() {
    for (int y = RowsOut_; y < Target_.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(Target_.scanLine(y)), Target_.width(), Grey);
    RowsOut_ = Target_.height();
    return Target_;
}
