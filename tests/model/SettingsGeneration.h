#pragma once
// Settings that say which save wrote them: every field, and how many folders are listed, follow
// from one generation number, so a file that mixes two saves is told apart from either.

#include "ViewerOptions.h"

#include <algorithm>
#include <string>
#include <vector>

// The settings of generation n, the first n % (folders + 1) of folders listed: switch i is bit i
// of n, number j is n * (j + 1), so the first number is n itself.
inline void SetGeneration(TViewerOptions& o, int n, const std::vector<std::string>& folders) {
    int bit = 0, factor = 1;
    for (const TViewerSetting& s : ViewerSettings()) {
        if (s.Switch)
            o.*s.Switch = (n >> bit++ & 1) != 0;
        else
            o.*s.Number = n * factor++;
    }
    o.Directories.Clear();
    for (int i = 0; i < n % static_cast<int>(folders.size() + 1); ++i)
        o.Directories.Add(folders[static_cast<size_t>(i)]);
}

// The generation the settings hold, or -1 when they are not wholly one generation's.
inline int Generation(const TViewerOptions& o, const std::vector<std::string>& folders) {
    const TViewerSetting& first = *std::find_if(ViewerSettings().begin(), ViewerSettings().end(),
                                                [](const TViewerSetting& s) { return s.Number; });
    const int n = o.*first.Number;
    TViewerOptions g; // its store is never used
    SetGeneration(g, n, folders);
    for (const TViewerSetting& s : ViewerSettings())
        if (s.Switch ? o.*s.Switch != g.*s.Switch : o.*s.Number != g.*s.Number)
            return -1;
    return o.Directories.Items() == g.Directories.Items() ? n : -1;
}
