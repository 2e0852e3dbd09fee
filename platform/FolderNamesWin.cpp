#include "FolderNames.h"

#include "WideText.h"

#ifndef NOMINMAX // the C++ library may have defined it already
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <climits>

int CompareFolderNames(const std::string& a, const std::string& b) {
    const std::wstring wideA = Widen(a), wideB = Widen(b);
    if (wideA.size() <= INT_MAX && wideB.size() <= INT_MAX) {
        const int result = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wideA.data(),
                                          static_cast<int>(wideA.size()), wideB.data(),
                                          static_cast<int>(wideB.size()));
        if (result != 0)
            return result - CSTR_EQUAL;
    }
    // Only a failing call comes here; the plain order still sorts the list consistently.
    return wideA.compare(wideB) < 0 ? -1 : (wideA == wideB ? 0 : 1);
}
