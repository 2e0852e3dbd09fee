/*
 * Tells pictures by the text after a name's last dot, lowered into a small buffer and compared
 * with fixed lists.
 */
#include "PictureNames.h"

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool IsJpegExtension(std::string_view ext) {
    return ext == "jpg" || ext == "jpeg" || ext == "jpe" || ext == "jfif";
}

bool IsOtherPictureExtension(std::string_view ext) {
    return ext == "png" || ext == "webp" || ext == "heic" || ext == "heif" || ext == "avif";
}

bool IsPictureName(std::string_view name, bool allFormats) {
    const std::size_t dot = name.find_last_of('.');
    // The dot and at most four characters may remain, which is what ext can hold: "a.jpeg" leaves
    // 5 and passes, "a.jpegs" is refused here.
    if (dot == std::string_view::npos || name.size() - dot > 5)
        return false;
    char ext[4] = {};
    std::size_t n = 0;
    for (std::size_t i = dot + 1; i < name.size(); ++i)
        ext[n++] = Lower(name[i]);
    const std::string_view lower(ext, n);
    return IsJpegExtension(lower) || (allFormats && IsOtherPictureExtension(lower));
}
