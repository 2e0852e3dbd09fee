#pragma once
// Which file names are pictures the program shows: told by the extension, in any letter case.

#include <string_view>

// True when the name ends in a JPEG file's extension: .jpg, .jpeg, .jpe or .jfif, in any
// letter case; with allFormats also .png, .webp, .heic, .heif or .avif. A name that is only
// the extension (".jpg") counts too, as a hidden file.
bool IsPictureName(std::string_view name, bool allFormats = false);

// The JPEG extensions, lower case and without their dot, for messages and loading.
bool IsJpegExtension(std::string_view lowerExtension);
// The other extensions shown when all formats are on (png, webp, heic, heif, avif), lower case
// and without their dot.
bool IsOtherPictureExtension(std::string_view lowerExtension);
