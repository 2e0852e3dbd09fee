#pragma once
// Which file names are pictures the program shows: told by the extension, in any letter case.

#include <string_view>

// True when the name ends in a JPEG file's extension: .jpg, .jpeg, .jpe or .jfif, in any
// letter case. A name that is only the extension (".jpg") counts too, as a hidden file.
bool IsPictureName(std::string_view name);

// The JPEG extensions, lower case and without their dot, for messages and loading.
bool IsJpegExtension(std::string_view lowerExtension);
