/*
 * Paints synthetic landscapes and writes them as JPEGs, which later calls reuse while the files
 * exist under the current version's names. TScene makes one row of pixels at a time from noise
 * layers and blobs, and WritePictures hands each row to all open encoders, so the codings of one
 * size are made from identical pixels. All randomness comes from one generator seeded by the
 * picture's size, which makes the result repeatable. That holds only while the draws keep their
 * order, so rows must be asked for once each, from top to bottom.
 */
#include "PictureGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

#include <jpeglib.h>

namespace {

// Bumped whenever the content changes, so stale cached pictures are not measured.
constexpr int GeneratorVersion = 3;

// An xorshift generator: the same seed gives the same sequence. A state of zero would stay zero
// forever, and the + 1 keeps a seed of 0 from causing that.
class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : State_(seed * 0x9e3779b97f4a7c15ull + 1) {}
    std::uint32_t Next() {
        State_ ^= State_ << 13;
        State_ ^= State_ >> 7;
        State_ ^= State_ << 17;
        return static_cast<std::uint32_t>(State_ >> 16);
    }
    // 24 bits fit a float exactly, so the quotient cannot round up to 1.
    float Unit() { return float(Next() & 0xffffff) / float(0x1000000); } // [0, 1)

private:
    std::uint64_t State_;
};

// Smooth random values on a grid of cells, read with bilinear interpolation.
class TNoiseLayer {
public:
    // The two extra columns and rows leave room for the right and lower neighbours that At reads.
    // With a width of 10 and cells of 4 there are 4 columns, and x = 9 reads columns 2 and 3.
    TNoiseLayer(int width, int height, int cell, TRandom& random)
        : Cell_(cell), Columns_(width / cell + 2),
          Values_(std::size_t(Columns_) * (height / cell + 2)) {
        for (float& v : Values_)
            v = random.Unit() * 2 - 1;
    }
    // Must be called before At, which relies on the two grid rows and the vertical weight chosen
    // here.
    void SetRow(int y) {
        const int gy = y / Cell_;
        float f = float(y % Cell_) / float(Cell_);
        // Eases the weight so that its slope is zero at the grid lines, which hides the cell
        // edges: 0.25 becomes about 0.16, while 0.5 stays as it is.
        Fy_ = f * f * (3 - 2 * f);
        Row0_ = &Values_[std::size_t(gy) * Columns_];
        Row1_ = Row0_ + Columns_;
    }
    float At(int x) const {
        const int gx = x / Cell_;
        float f = float(x % Cell_) / float(Cell_);
        f = f * f * (3 - 2 * f);
        const float top = Row0_[gx] + (Row0_[gx + 1] - Row0_[gx]) * f;
        const float bottom = Row1_[gx] + (Row1_[gx + 1] - Row1_[gx]) * f;
        return top + (bottom - top) * Fy_;
    }

private:
    int Cell_, Columns_;
    std::vector<float> Values_;
    const float* Row0_ = nullptr;
    const float* Row1_ = nullptr;
    float Fy_ = 0;
};

// An ellipse with its centre and radii in pixels and its colour on the 0 to 255 scale.
struct TBlob {
    float Cx, Cy, Rx, Ry;
    float R, G, B;
};

// A landscape of sorts: sky over ground, blobs standing in for trees and rocks, texture at
// every scale down to the pixel, and sensor grain. It compresses like a photograph, which a
// flat or smooth picture would not.
class TScene {
public:
    TScene(int width, int height, std::uint64_t seed)
        : Width_(width), Height_(height), Random_(seed) {
        // Each layer halves the cell of the one before. A 6000-pixel side gives 2000, 1000, 500
        // and so on down to 3. Finer layers weigh less: about 0.36 for the first of these and 0.10
        // for the last.
        for (int cell = std::max(width, height) / 3; cell >= 2; cell /= 2) {
            Detail_.emplace_back(width, height, cell, Random_);
            Amplitude_.push_back(0.45f *
                                 std::pow(float(cell) / float(std::max(width, height)), 0.2f));
        }
        // The longer side must be at least 24 pixels, or the halved cell below would be 0 and the
        // layer would divide by it.
        const int chromaCell = std::max(width, height) / 12;
        Warm_ = std::make_unique<TNoiseLayer>(width, height, chromaCell, Random_);
        Green_ = std::make_unique<TNoiseLayer>(width, height, chromaCell / 2, Random_);
        for (int i = 0; i < 60; ++i) {
            const float r = 0.02f + 0.12f * Random_.Unit();
            // Earthy, muted colours: foliage, bark, stone.
            const float grey = 50 + 110 * Random_.Unit();
            // Braces evaluate their items from left to right, so the order of the random draws is
            // fixed. Reordering them would change the picture. The centres lie between 35% and
            // 100% of the height, so most blobs stand on the ground.
            Blobs_.push_back(
                {Random_.Unit() * width, height * (0.35f + 0.65f * Random_.Unit()),
                 r * width * (0.5f + Random_.Unit()), r * height * (0.6f + 1.2f * Random_.Unit()),
                 grey * (0.8f + 0.4f * Random_.Unit()), grey * (0.85f + 0.35f * Random_.Unit()),
                 grey * (0.6f + 0.4f * Random_.Unit())});
        }
    }

    // Builds the row in layers: a sky or ground gradient with colour noise, then the blobs, then
    // texture and grain. Only the last step turns the floats into bytes.
    void Row(int y, unsigned char* rgb) {
        for (TNoiseLayer& layer : Detail_)
            layer.SetRow(y);
        Warm_->SetRow(y);
        Green_->SetRow(y);
        Colour_.resize(std::size_t(Width_) * 3);
        const float horizon = 0.42f * Height_;
        const bool sky = y < horizon;
        // Runs from 0 to 1 within the sky and again within the ground. At a height of 4000 the
        // horizon is at row 1680, so row 840 has t = 0.5 and a base colour of 140, 175, 220.
        const float t = sky ? float(y) / horizon : (float(y) - horizon) / (Height_ - horizon);
        const float base[3] = {sky ? 110 + 60 * t : 95 - 30 * t, sky ? 150 + 50 * t : 120 - 20 * t,
                               sky ? 225 - 10 * t : 55 - 15 * t};
        for (int x = 0; x < Width_; ++x) {
            const float warm = Warm_->At(x) * (sky ? 12 : 35),
                        green = Green_->At(x) * (sky ? 8 : 30);
            Colour_[3 * x] = base[0] + warm;
            Colour_[3 * x + 1] = base[1] + green;
            Colour_[3 * x + 2] = base[2] - warm * 0.5f;
        }
        // Blobs are painted in list order, so later ones cover earlier ones.
        for (const TBlob& blob : Blobs_) {
            const float dy = (y - blob.Cy) / blob.Ry;
            if (dy * dy >= 1)
                continue;
            // Half the ellipse's width at this row. The check above has skipped rows outside the
            // ellipse, where the root would be of a negative number.
            const float half = blob.Rx * std::sqrt(1 - dy * dy);
            // For a span wholly outside the picture x0 ends up above x1, and the loop does not
            // run.
            const int x0 = std::max(0, int(blob.Cx - half)),
                      x1 = std::min(Width_ - 1, int(blob.Cx + half));
            for (int x = x0; x <= x1; ++x) {
                const float dx = (x - blob.Cx) / blob.Rx;
                // In focus: the edge blends over about two pixels.
                const float inside =
                    (1 - std::sqrt(dx * dx + dy * dy)) * std::min(blob.Rx, blob.Ry);
                // inside is roughly the distance from the rim in pixels: 1 pixel in blends half
                // the blob's colour, 2 pixels or more all of it.
                const float edge = std::clamp(inside * 0.5f, 0.0f, 1.0f);
                float* c = &Colour_[3 * x];
                c[0] += (blob.R - c[0]) * edge;
                c[1] += (blob.G - c[1]) * edge;
                c[2] += (blob.B - c[2]) * edge;
            }
        }
        const float softness = sky ? 0.3f : 1.0f; // clouds are softer than grass
        for (int x = 0; x < Width_; ++x) {
            float texture = 0;
            for (std::size_t i = 0; i < Detail_.size(); ++i)
                texture += Detail_[i].At(x) * Amplitude_[i];
            const float light = 1 + texture * 0.9f * softness;
            // A whole number from -7 to 7, drawn once per pixel and added to all three channels,
            // so the grain changes brightness rather than hue.
            const float grain = float(int(Random_.Next() % 15) - 7);
            for (int c = 0; c < 3; ++c)
                rgb[3 * x + c] = Clamp(Colour_[3 * x + c] * light + grain);
        }
    }

private:
    static unsigned char Clamp(float v) {
        // Converting a float outside the byte's range would be undefined, so the clamp comes
        // first. The fraction is dropped.
        return static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f));
    }

    int Width_, Height_;
    TRandom Random_;
    std::vector<TNoiseLayer> Detail_;
    std::vector<float> Amplitude_;
    std::unique_ptr<TNoiseLayer> Warm_, Green_;
    std::vector<TBlob> Blobs_;
    std::vector<float> Colour_;
};

struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

// Encodes the scene once per coding, feeding each row to every encoder as it is made.
void WritePictures(int width, int height, const std::vector<const TBenchPicture*>& outputs) {
    // Info points to Err, and libjpeg keeps pointers to Info, so an encoder must not move in
    // memory. That is why the vector below holds it through unique_ptr.
    struct TEncoder {
        jpeg_compress_struct Info{};
        jpeg_error_mgr Err{};
        TFile File;
        std::string Temp;
    };
    std::vector<std::unique_ptr<TEncoder>> encoders;
    for (const TBenchPicture* out : outputs) {
        auto e = std::make_unique<TEncoder>();
        // Written under a temporary name and renamed once complete, so an interrupted run leaves
        // nothing that Exists would take for a finished picture.
        e->Temp = out->Path + ".part";
        e->File.reset(std::fopen(e->Temp.c_str(), "wb"));
        if (!e->File)
            throw std::runtime_error("cannot write " + e->Temp);
        e->Info.err = jpeg_std_error(&e->Err);
        jpeg_create_compress(&e->Info);
        jpeg_stdio_dest(&e->Info, e->File.get());
        e->Info.image_width = JDIMENSION(width);
        e->Info.image_height = JDIMENSION(height);
        e->Info.input_components = 3;
        e->Info.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so that is set before; quality and progression
        // adjust the defaults, so they come after.
        jpeg_set_defaults(&e->Info);
        jpeg_set_quality(&e->Info, 90, TRUE); // 4:2:0, as cameras write
        if (out->Progressive)
            jpeg_simple_progression(&e->Info);
        jpeg_start_compress(&e->Info, TRUE);
        encoders.push_back(std::move(e));
    }
    // The seed depends on the size alone: 6000 x 4000 gives 47518000. A coding generated later
    // therefore shows the same scene as its partner.
    TScene scene(width, height, std::uint64_t(width) * 7919 + height);
    std::vector<unsigned char> row(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        scene.Row(y, row.data());
        JSAMPROW rows[1] = {row.data()};
        for (auto& e : encoders)
            jpeg_write_scanlines(&e->Info, rows, 1);
    }
    for (std::size_t i = 0; i < encoders.size(); ++i) {
        TEncoder& e = *encoders[i];
        // Finishing writes out what libjpeg still holds, so the flush has to follow it for a full
        // disk to be noticed before the rename.
        jpeg_finish_compress(&e.Info);
        jpeg_destroy_compress(&e.Info);
        if (std::fflush(e.File.get()) != 0)
            throw std::runtime_error("cannot write " + e.Temp);
        e.File.reset();
        if (std::rename(e.Temp.c_str(), outputs[i]->Path.c_str()) != 0)
            throw std::runtime_error("cannot rename " + e.Temp);
    }
}

// An empty file counts as missing and is generated again.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

// For example "photo-24mp-baseline-v3.jpg".
std::string FileName(const char* what, int megapixels, const char* coding) {
    return std::string(what) + "-" + std::to_string(megapixels) + "mp-" + coding + "-v" +
           std::to_string(GeneratorVersion) + ".jpg";
}

} // namespace

std::vector<TBenchPicture> EnsureBenchPictures(const std::string& folder) {
    ::mkdir(folder.c_str(), 0755);
    struct TSize {
        int Megapixels, Width, Height;
    };
    const TSize sizes[] = {{24, 6000, 4000}, {12, 4000, 3000}, {2, 1632, 1224}};
    std::vector<TBenchPicture> pictures;
    for (const TSize& s : sizes)
        for (bool progressive : {false, true}) {
            const char* coding = progressive ? "progressive" : "baseline";
            pictures.push_back({std::to_string(s.Megapixels) + " MP " + coding, s.Width, s.Height,
                                progressive,
                                folder + "/" + FileName("photo", s.Megapixels, coding)});
        }
    for (std::size_t i = 0; i < pictures.size(); i += 2) {
        std::vector<const TBenchPicture*> missing;
        // The pointers into pictures stay valid because the list no longer grows.
        for (std::size_t j = i; j < i + 2; ++j)
            if (!Exists(pictures[j].Path))
                missing.push_back(&pictures[j]);
        if (missing.empty())
            continue;
        std::fprintf(stderr, "Generating %s ...\n", pictures[i].Label.c_str());
        WritePictures(pictures[i].Width, pictures[i].Height, missing);
    }
    return pictures;
}

// Makes a small JPEG whose header claims 65000 x 65000 pixels, which is 4225 megapixels. It
// encodes a real 256 x 256 picture, reads it back, patches the dimensions and saves the result;
// the picture data stays that of the small one.
TBenchPicture EnsureHugeHeaderPicture(const std::string& folder) {
    TBenchPicture huge{"65000 x 65000 header", 65000, 65000, false,
                       folder + "/" + FileName("huge", 4225, "header")};
    if (Exists(huge.Path))
        return huge;
    const std::string small = folder + "/huge-source.jpg";
    // Must be baseline: a progressive file starts its frame with 0xc2, and the search for 0xc0
    // below would not find it.
    TBenchPicture source{"", 256, 256, false, small};
    WritePictures(256, 256, {&source});
    std::vector<unsigned char> bytes;
    {
        TFile in(std::fopen(small.c_str(), "rb"));
        if (!in)
            throw std::runtime_error("cannot read " + small);
        int c;
        while ((c = std::fgetc(in.get())) != EOF)
            bytes.push_back(static_cast<unsigned char>(c));
    }
    std::remove(small.c_str());
    // The frame header (SOF0) holds height then width after its length and precision.
    for (std::size_t i = 0; i + 9 < bytes.size(); ++i)
        if (bytes[i] == 0xff && bytes[i + 1] == 0xc0) {
            // The marker takes 2 bytes, the length 2 and the precision 1, so the height starts at
            // offset 5, high byte first. 65000 is 253 * 256 + 232, stored as the bytes 253 and
            // 232.
            bytes[i + 5] = 65000 >> 8;
            bytes[i + 6] = 65000 & 0xff;
            bytes[i + 7] = 65000 >> 8;
            bytes[i + 8] = 65000 & 0xff;
            break;
        }
    TFile out(std::fopen(huge.Path.c_str(), "wb"));
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size())
        throw std::runtime_error("cannot write " + huge.Path);
    return huge;
}
