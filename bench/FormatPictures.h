#pragma once
// The benchmark's photograph in the other formats the program shows: 24 megapixels as PNG (8
// and 16 bits a channel), WebP, HEIC and AVIF, written once beside the JPEG ones.

#include "PictureGenerator.h"

#include <QSize>

#include <string>
#include <vector>

// The pictures, made from the 24 MP baseline JPEG in folder when missing; a format this build
// cannot write is left out. Throws std::runtime_error when a file cannot be written.
std::vector<TBenchPicture> EnsureFormatPictures(const std::string& folder);

// Measures each in a process of its own, the program's way and the naive Qt way, drawn into box,
// and prints a row per format.
void PrintFormatPeaks(const std::string& folder, QSize box);
