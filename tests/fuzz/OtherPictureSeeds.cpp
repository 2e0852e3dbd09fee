// Writes the seed files of the PNG, WebP, HEIC and AVIF fuzz targets, one folder each under the
// folder given: small pictures of every kind the formats' tests show, made with Qt's writers
// and libheif's encoders as the build runs, so no binary file is kept for them.
//
//   glimmora_fuzz_seeds FOLDER      writes FOLDER/png, FOLDER/webp, FOLDER/heic, FOLDER/avif
#include "FormatWriters.h"

#ifdef GLIMMORA_HEIF_WRITER
#include "HeifWriter.h"
#endif

#include <QColor>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// Under the sanitizers (the fuzz build) the x265 encoder's own blocks would count as leaks.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

// Small, with a gradient and a see-through corner, so every channel and filter has work.
QImage Seed(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y,
                             qRgba(255 * x / width, 255 * y / height, (x * y) % 256,
                                   x < width / 4 && y < height / 4 ? 96 : 255));
    return picture;
}

int Failures = 0;

void Write(const std::filesystem::path& file, const TBytes& bytes) {
    if (bytes.empty()) {
        std::fprintf(stderr, "cannot make %s\n", file.string().c_str());
        ++Failures;
        return;
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WritePng(const std::filesystem::path& folder) {
    const QImage seed = Seed(24, 16);
    Write(folder / "rgb.png", EncodeQt(seed.convertToFormat(QImage::Format_RGB32), "png"));
    Write(folder / "alpha.png", EncodeQt(seed, "png"));
    Write(folder / "deep.png", EncodeQt(seed.convertToFormat(QImage::Format_RGBA64), "png"));
    Write(folder / "grey.png", EncodeQt(seed.convertToFormat(QImage::Format_Grayscale8), "png"));
    Write(folder / "palette.png", EncodeQt(seed.convertToFormat(QImage::Format_Indexed8), "png"));
    Write(folder / "interlaced.png", InterlacedPng(Seed(17, 9)));
    Write(folder / "animated.png", AnimatedPng({seed, Seed(24, 16).mirrored()}));
    Write(folder / "one-pixel.png", EncodeQt(Seed(1, 1), "png"));
}

void WriteWebp(const std::filesystem::path& folder) {
    if (!QImageWriter::supportedImageFormats().contains("webp")) {
        std::fprintf(stderr, "this Qt writes no WebP: no WebP seeds\n");
        return;
    }
    const QImage seed = Seed(24, 16);
    Write(folder / "lossless.webp", EncodeQt(seed.convertToFormat(QImage::Format_RGB32), "webp"));
    Write(folder / "lossy.webp", EncodeQt(seed.convertToFormat(QImage::Format_RGB32), "webp", 70));
    Write(folder / "alpha.webp", EncodeQt(seed, "webp"));
    Write(folder / "alpha-lossy.webp", EncodeQt(seed, "webp", 70));
    Write(folder / "animated.webp", AnimatedWebp({seed, seed.mirrored()}));
    Write(folder / "odd.webp", EncodeQt(Seed(17, 9), "webp"));
}

#ifdef GLIMMORA_HEIF_WRITER
void WriteHeif(const std::filesystem::path& folder, heif_compression_format format,
               const std::string& extension) {
    const QImage seed = Seed(64, 32);
    THeifRecipe plain, thumbnail, several, deep;
    plain.Format = thumbnail.Format = several.Format = deep.Format = format;
    thumbnail.ThumbnailBox = 16;
    several.ImageBefore = seed.mirrored();
    deep.BitDepth = 10;
    Write(folder / ("plain." + extension), EncodeHeif(seed, plain));
    Write(folder / ("thumbnail." + extension), EncodeHeif(seed, thumbnail));
    Write(folder / ("several." + extension), EncodeHeif(seed, several));
    Write(folder / ("odd." + extension), EncodeHeif(Seed(17, 9), plain));
    // Debian 12's aom aborts on 10 bits (see HeifWriter.h).
    if (format == heif_compression_HEVC)
        Write(folder / ("deep." + extension), EncodeHeif(seed, deep));
}
#endif

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    WritePng(folder / "png");
    WriteWebp(folder / "webp");
#ifdef GLIMMORA_HEIF_WRITER
    WriteHeif(folder / "heic", heif_compression_HEVC, "heic");
    WriteHeif(folder / "avif", heif_compression_AV1, "avif");
#endif
    return Failures == 0 ? 0 : 1;
}
