#include "FolderNames.h"

#include <cwchar>
#include <cwctype>

namespace {

// The path as wide characters under the current locale (LC_CTYPE), letter case folded. A byte
// the locale cannot read stands for itself as a character of its own (U+DC00 + byte, as
// Python's surrogateescape does), so that every path has a place in one consistent order.
std::wstring FoldedWide(const std::string& path) {
    std::wstring out;
    out.reserve(path.size());
    std::mbstate_t state{};
    const char* p = path.data();
    size_t left = path.size();
    while (left > 0) {
        wchar_t wc = 0;
        size_t used = 1;
        // Every locale's character set reads a byte below 0x80 as that ASCII character, so the
        // conversion, most of the cost of a long path, is needed only for the others.
        if (static_cast<unsigned char>(*p) < 0x80 && std::mbsinit(&state))
            wc = static_cast<wchar_t>(*p);
        else
            used = std::mbrtowc(&wc, p, left, &state);
        if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2)) {
            wc = static_cast<wchar_t>(0xDC00 + static_cast<unsigned char>(*p));
            used = 1;
            state = std::mbstate_t{};
        } else if (used == 0) {
            used = 1; // an embedded zero byte
        }
        out.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(wc))));
        p += used;
        left -= used;
    }
    return out;
}

int Sign(int n) {
    return (n > 0) - (n < 0);
}

} // namespace

int CompareFolderNames(const std::string& a, const std::string& b) {
    // Letter case ignored, in the order of the user's LC_COLLATE.
    const int byLocale = Sign(std::wcscoll(FoldedWide(a).c_str(), FoldedWide(b).c_str()));
    // Paths that differ only in letter case name two folders here: the exact bytes decide.
    if (byLocale != 0)
        return byLocale;
    return Sign(a.compare(b));
}
