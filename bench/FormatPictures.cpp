/*
 * Re-encodes the 24 MP baseline JPEG into other formats and keeps the results as files, so later
 * calls find them ready. PrintFormatPeaks first makes sure the files exist, then runs each one
 * through the program's path and the naive path in separate processes and prints a row as soon as
 * both are done. The recipe table decides which formats there are and in what order they appear.
 */
#include "FormatPictures.h"

#include "FormatWriters.h"
#include "PeakMemory.h"

#ifdef GLIMMORA_HEIF_WRITER
#include "HeifWriter.h"
#endif

#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

// Bumped whenever the pictures change, so stale ones are not measured.
constexpr int FormatsVersion = 1;

// One output format. Encode gets the decoded scene and returns the bytes of a whole file, or none
// when the format cannot be written.
struct TFormatRecipe {
    const char* Label;
    // The end of the file name, placed after the version and a dot: "16.png" gives
    // photo-24mp-v1.16.png, which keeps it apart from the 8-bit PNG.
    const char* File;
    std::function<TBytes(const QImage&)> Encode;
};

std::vector<TFormatRecipe> Recipes() {
    std::vector<TFormatRecipe> recipes = {
        {"24 MP PNG", "png", [](const QImage& p) { return EncodeQt(p, "png"); }},
        {"24 MP PNG 16-bit", "16.png",
         [](const QImage& p) { return EncodeQt(p.convertToFormat(QImage::Format_RGBX64), "png"); }},
        {"24 MP WebP", "webp", [](const QImage& p) { return EncodeQt(p, "webp", 90); }},
    };
#ifdef GLIMMORA_HEIF_WRITER
    recipes.push_back({"24 MP HEIC", "heic", [](const QImage& p) {
                           THeifRecipe recipe;
                           recipe.Fast = true;
                           return EncodeHeif(p, recipe);
                       }});
    recipes.push_back({"24 MP AVIF", "avif", [](const QImage& p) {
                           THeifRecipe recipe;
                           // The HEIC recipe above leaves Format at its default; this one has to
                           // override it.
                           recipe.Format = heif_compression_AV1;
                           recipe.Fast = true;
                           return EncodeHeif(p, recipe);
                       }});
#endif
    return recipes;
}

} // namespace

std::vector<TBenchPicture> EnsureFormatPictures(const std::string& folder) {
    // EnsureBenchPictures lists this picture first and also creates the folder that the files
    // below go into.
    const TBenchPicture source = EnsureBenchPictures(folder).front(); // 24 MP baseline
    QImage scene;
    std::vector<TBenchPicture> pictures;
    for (const TFormatRecipe& r : Recipes()) {
        const std::string path =
            folder + "/photo-24mp-v" + std::to_string(FormatsVersion) + "." + r.File;
        if (!QFile::exists(QString::fromStdString(path))) {
            std::fprintf(stderr, "Generating %s ...\n", r.Label);
            // The source is decoded at most once, and only if some file is missing: at 4 bytes a
            // pixel, 24 megapixels take 96 MB.
            if (scene.isNull())
                scene = QImage(QString::fromStdString(source.Path))
                            .convertToFormat(QImage::Format_RGB32);
            if (scene.isNull())
                throw std::runtime_error("cannot read " + source.Path);
            const TBytes bytes = r.Encode(scene);
            // Nothing is stored for a format that cannot be written, so it is left out of the
            // result and tried again on the next call.
            if (bytes.empty())
                continue;
            QFile out(QString::fromStdString(path));
            if (!out.open(QIODevice::WriteOnly) ||
                out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) !=
                    qint64(bytes.size()))
                throw std::runtime_error("cannot write " + path);
        }
        // The encoders get the scene unscaled, so the source's dimensions hold for every format.
        pictures.push_back({r.Label, source.Width, source.Height, false, path});
    }
    return pictures;
}

void PrintFormatPeaks(const std::string& folder, QSize box) {
    const std::vector<TBenchPicture> pictures = EnsureFormatPictures(folder);
    std::printf("\nThe other formats, one run in a process of its own per case, into %d x %d.\n"
                "Peak, MB (10^6 bytes), as above; naive = QImage load + smooth scale (-: Qt "
                "cannot read it).\n\n",
                box.width(), box.height());
    std::printf("%-22s %9s | %7s %7s | %7s %7s\n", "picture", "file, MB", "peak:pr", "naive",
                "cpu:pr", "naive");
    // Returns text rather than a number so that a column can hold either a figure or a dash.
    // 96,000,000 bytes give "96.0".
    auto mb = [](long long bytes) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", double(bytes) / 1e6);
        return std::string(text);
    };
    // A case that drew nothing (Qt cannot read the file, or refused its size) has no figures.
    auto peak = [&](const TFreshRun& run) {
        return run.Ok() && run.ShownWidth > 0 ? mb(run.PeakBytes) : std::string("-");
    };
    for (const TBenchPicture& p : pictures) {
        const TFreshRun program = MeasureFresh(TMethod::Program, p.Path, box);
        const TFreshRun naive = MeasureFresh(TMethod::Naive, p.Path, box);
        // The temporary strings behind the c_str calls live until printf returns.
        std::printf("%-22s %9s | %7s %7s | %7.1f %7.1f\n", p.Label.c_str(),
                    mb(QFile(QString::fromStdString(p.Path)).size()).c_str(), peak(program).c_str(),
                    peak(naive).c_str(), program.CpuMs, naive.CpuMs);
    }
}
