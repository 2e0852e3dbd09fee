#pragma once
// Reading a whole JPEG file for its errors alone, for files whose drawing read only part of it.

#include <cstddef>

// Reads every scan of the JPEG file's bytes as a full decode would, making no pixels: the
// libjpeg message code of the first error, or 0. Takes as much time and memory as a full decode
// of a progressive file at 1/8 (its coefficients), so run it off the window's thread.
int JpegDataError(const unsigned char* bytes, std::size_t size);
