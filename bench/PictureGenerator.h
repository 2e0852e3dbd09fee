#pragma once
// The benchmark's photographs: generated once with a fixed seed and kept in a cache folder, so
// every run decodes the same bytes.

#include <string>
#include <vector>

struct TBenchPicture {
    std::string Label; // "24 MP baseline"
    int Width = 0;
    int Height = 0;
    bool Progressive = false;
    std::string Path;
};

// The 24, 12 and 2 megapixel pictures, baseline and progressive, written into folder when
// missing. Throws std::runtime_error when a file cannot be written.
std::vector<TBenchPicture> EnsureBenchPictures(const std::string& folder);

// A copy of a small picture whose header claims 65,000 x 65,000 pixels and whose data ends
// early: what a damaged or hostile file looks like to the decoder.
TBenchPicture EnsureHugeHeaderPicture(const std::string& folder);
