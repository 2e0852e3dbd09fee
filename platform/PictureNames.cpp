#include "PictureNames.h"

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool IsJpegExtension(std::string_view ext) {
    return ext == "jpg" || ext == "jpeg" || ext == "jpe" || ext == "jfif";
}

bool IsPictureName(std::string_view name) {
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || name.size() - dot > 5)
        return false;
    char ext[4] = {};
    std::size_t n = 0;
    for (std::size_t i = dot + 1; i < name.size(); ++i)
        ext[n++] = Lower(name[i]);
    return IsJpegExtension(std::string_view(ext, n));
}
