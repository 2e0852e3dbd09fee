#include "FormatWriters.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include <array>
#include <string>

namespace {

constexpr std::size_t PngSignature = 8;
constexpr std::size_t RiffHeader = 12; // "RIFF", size, "WEBP"

void PutBigEndian(TBytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<unsigned char>(value >> shift));
}

void PutLittleEndian(TBytes& bytes, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::uint32_t BigEndianAt(const TBytes& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
           std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// A PNG chunk: length, type, data, CRC over type and data.
TBytes PngChunk(const char* type, const TBytes& data) {
    TBytes chunk;
    PutBigEndian(chunk, std::uint32_t(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    PutBigEndian(chunk, Crc32(chunk.data() + 4, chunk.size() - 4));
    return chunk;
}

struct TPngChunk {
    std::string Type;
    TBytes Data;
};

std::vector<TPngChunk> PngChunks(const TBytes& png) {
    std::vector<TPngChunk> chunks;
    for (std::size_t at = PngSignature; at + 12 <= png.size();) {
        const std::uint32_t length = BigEndianAt(png, at);
        chunks.push_back({std::string(png.begin() + long(at + 4), png.begin() + long(at + 8)),
                          TBytes(png.begin() + long(at + 8), png.begin() + long(at + 8 + length))});
        at += 12 + length;
    }
    return chunks;
}

TBytes PngStart() {
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
}

void Append(TBytes& to, const TBytes& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// An APNG frame control: the frame covers the whole canvas, shown a tenth of a second.
TBytes FrameControl(std::uint32_t sequence, QSize size) {
    TBytes data;
    PutBigEndian(data, sequence);
    PutBigEndian(data, std::uint32_t(size.width()));
    PutBigEndian(data, std::uint32_t(size.height()));
    PutBigEndian(data, 0);
    PutBigEndian(data, 0);
    data.insert(data.end(), {0, 1, 0, 10, 0, 0}); // delay 1/10, no dispose, source blend
    return data;
}

// A WebP chunk, padded to an even length.
TBytes WebpChunk(const char* type, const TBytes& data) {
    TBytes chunk(type, type + 4);
    PutLittleEndian(chunk, std::uint32_t(data.size()), 4);
    Append(chunk, data);
    if (data.size() % 2)
        chunk.push_back(0);
    return chunk;
}

TBytes RiffFile(const TBytes& chunks) {
    TBytes file{'R', 'I', 'F', 'F'};
    PutLittleEndian(file, std::uint32_t(chunks.size() + 4), 4);
    file.insert(file.end(), {'W', 'E', 'B', 'P'});
    Append(file, chunks);
    return file;
}

// The extended header: flags (0x02 animation, 0x10 alpha) and the canvas size.
TBytes Vp8x(unsigned char flags, QSize canvas) {
    TBytes data{flags, 0, 0, 0};
    PutLittleEndian(data, std::uint32_t(canvas.width() - 1), 3);
    PutLittleEndian(data, std::uint32_t(canvas.height() - 1), 3);
    return WebpChunk("VP8X", data);
}

// The image chunk (VP8 or VP8L) of a still WebP.
TBytes WebpImageChunk(const TBytes& webp) {
    return TBytes(webp.begin() + long(RiffHeader), webp.end());
}

// Bits into bytes, least significant first, as deflate packs them.
class TBitWriter {
public:
    void Put(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (Bit_ == 0)
                Bytes.push_back(0);
            Bytes.back() |= static_cast<unsigned char>(((value >> i) & 1u) << Bit_);
            Bit_ = (Bit_ + 1) % 8;
        }
    }
    // A Huffman code: most significant bit first.
    void PutCode(std::uint32_t code, int count) {
        for (int i = count - 1; i >= 0; --i)
            Put(code >> i, 1);
    }
    TBytes Bytes;

private:
    int Bit_ = 0;
};

// A zlib stream of n zero bytes: one fixed-code block of a zero, copies of 258 bytes from one
// back, and zeros for the rest.
TBytes ZlibZeros(std::uint64_t n) {
    TBitWriter bits;
    bits.Put(1, 1);        // last block
    bits.Put(1, 2);        // fixed codes
    bits.PutCode(0x30, 8); // the literal 0
    std::uint64_t left = n - 1;
    for (; left >= 258; left -= 258) {
        bits.PutCode(0xc5, 8); // length 258 (code 285)
        bits.PutCode(0, 5);    // distance 1
    }
    for (; left > 0; --left)
        bits.PutCode(0x30, 8);
    bits.PutCode(0, 7); // end of block
    TBytes zlib{0x78, 0x01};
    Append(zlib, bits.Bytes);
    PutBigEndian(zlib, std::uint32_t((n % 65521) << 16 | 1)); // Adler-32 of zeros
    return zlib;
}

} // namespace

std::uint32_t Crc32(const unsigned char* data, std::size_t size) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

TBytes EncodeQt(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return TBytes(bytes.begin(), bytes.end());
}

TBytes InterlacedPng(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // Adam7: each pass's first column and row, and its steps.
    const std::array<std::array<int, 4>, 7> passes = {{{0, 0, 8, 8},
                                                       {4, 0, 8, 8},
                                                       {0, 4, 4, 8},
                                                       {2, 0, 4, 4},
                                                       {0, 2, 2, 4},
                                                       {1, 0, 2, 2},
                                                       {0, 1, 1, 2}}};
    QByteArray raw;
    for (const auto& p : passes)
        for (int y = p[1]; y < rgb.height(); y += p[3]) {
            if (p[0] >= rgb.width())
                break;
            raw.append(char(0)); // no filter
            for (int x = p[0]; x < rgb.width(); x += p[2])
                raw.append(reinterpret_cast<const char*>(rgb.constScanLine(y)) + 3 * x, 3);
        }
    const QByteArray zlib = qCompress(raw).mid(4); // less Qt's length in front
    TBytes header;
    PutBigEndian(header, std::uint32_t(rgb.width()));
    PutBigEndian(header, std::uint32_t(rgb.height()));
    header.insert(header.end(), {8, 2, 0, 0, 1}); // 8-bit RGB, Adam7
    TBytes png = PngStart();
    Append(png, PngChunk("IHDR", header));
    Append(png, PngChunk("IDAT", TBytes(zlib.begin(), zlib.end())));
    Append(png, PngChunk("IEND", {}));
    return png;
}

TBytes AnimatedPng(const std::vector<QImage>& frames) {
    const QSize size = frames.front().size();
    TBytes control;
    PutBigEndian(control, std::uint32_t(frames.size()));
    PutBigEndian(control, 0); // loops for ever
    TBytes png = PngStart();
    std::uint32_t sequence = 0;
    for (const TPngChunk& chunk : PngChunks(EncodeQt(frames.front(), "png"))) {
        if (chunk.Type == "IEND")
            break;
        if (chunk.Type == "IDAT" && sequence == 0) {
            Append(png, PngChunk("acTL", control));
            Append(png, PngChunk("fcTL", FrameControl(sequence++, size)));
        }
        Append(png, PngChunk(chunk.Type.c_str(), chunk.Data));
    }
    for (std::size_t i = 1; i < frames.size(); ++i) {
        Append(png, PngChunk("fcTL", FrameControl(sequence++, size)));
        for (const TPngChunk& chunk : PngChunks(EncodeQt(frames[i], "png")))
            if (chunk.Type == "IDAT") {
                TBytes data;
                PutBigEndian(data, sequence++);
                Append(data, chunk.Data);
                Append(png, PngChunk("fdAT", data));
            }
    }
    Append(png, PngChunk("IEND", {}));
    return png;
}

TBytes AnimatedWebp(const std::vector<QImage>& frames) {
    const QSize size = frames.front().size();
    TBytes chunks = Vp8x(0x02, size);
    TBytes animation;
    PutLittleEndian(animation, 0xffffffff, 4); // background
    PutLittleEndian(animation, 0, 2);          // loops for ever
    Append(chunks, WebpChunk("ANIM", animation));
    for (const QImage& frame : frames) {
        TBytes data;
        PutLittleEndian(data, 0, 3); // x / 2
        PutLittleEndian(data, 0, 3); // y / 2
        PutLittleEndian(data, std::uint32_t(size.width() - 1), 3);
        PutLittleEndian(data, std::uint32_t(size.height() - 1), 3);
        PutLittleEndian(data, 100, 3); // ms
        data.push_back(0x02);          // no blending, no disposal
        Append(data, WebpImageChunk(EncodeQt(frame.scaled(size), "webp", 100)));
        Append(chunks, WebpChunk("ANMF", data));
    }
    return RiffFile(chunks);
}

TBytes BlackPng(QSize size, int depth) {
    TBytes header;
    PutBigEndian(header, std::uint32_t(size.width()));
    PutBigEndian(header, std::uint32_t(size.height()));
    header.insert(header.end(), {static_cast<unsigned char>(depth), 2, 0, 0, 0}); // RGB
    // Each row: its filter (none) and three channels a pixel.
    const std::uint64_t row = 1 + std::uint64_t(size.width()) * 3 * std::uint64_t(depth / 8);
    TBytes png = PngStart();
    Append(png, PngChunk("IHDR", header));
    Append(png, PngChunk("IDAT", ZlibZeros(row * std::uint64_t(size.height()))));
    Append(png, PngChunk("IEND", {}));
    return png;
}

TBytes PngClaiming(TBytes png, QSize size) {
    // The header is the first chunk: its data at 16, its CRC over type and data at 29.
    TBytes header;
    PutBigEndian(header, std::uint32_t(size.width()));
    PutBigEndian(header, std::uint32_t(size.height()));
    std::copy(header.begin(), header.end(), png.begin() + 16);
    const std::uint32_t crc = Crc32(png.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        png[29 + std::size_t(i)] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    return png;
}

TBytes WebpClaiming(const TBytes& webp, QSize size) {
    TBytes chunks = Vp8x(0, size);
    Append(chunks, WebpImageChunk(webp));
    return RiffFile(chunks);
}
