#pragma once
// Settings that say which save wrote them: every field, and how many folders are listed, follow
// from one generation number, so a file that mixes two saves is told apart from either.

#include "ViewerOptions.h"

#include <string>
#include <vector>

// The settings of generation n, the first n % (folders + 1) of folders listed.
inline void SetGeneration(TViewerOptions& o, int n, const std::vector<std::string>& folders) {
    bool* switches[] = {&o.Transparency, &o.StickyViewer,  &o.StickAtTop,   &o.StickAtLeft,
                        &o.StickAtRight, &o.StickAtBottom, &o.RandomImages, &o.RecurseDirectories};
    for (int i = 0; i < 8; ++i)
        *switches[i] = (n >> i & 1) != 0;
    o.StickAt = n;
    o.TimerDelay = n * 7;
    o.TransparencyValue = n % 256;
    o.ViewerHeight = n + 100;
    o.ViewerWidth = n + 200;
    o.ViewerTop = n * 3;
    o.ViewerLeft = -n;
    o.Directories.Clear();
    for (int i = 0; i < n % static_cast<int>(folders.size() + 1); ++i)
        o.Directories.Add(folders[static_cast<size_t>(i)]);
}

// The generation the settings hold, or -1 when they are not wholly one generation's.
inline int Generation(const TViewerOptions& o, const std::vector<std::string>& folders) {
    TViewerOptions g; // its store is never used
    SetGeneration(g, o.StickAt, folders);
    const bool same = o.Transparency == g.Transparency && o.StickyViewer == g.StickyViewer &&
                      o.StickAtTop == g.StickAtTop && o.StickAtLeft == g.StickAtLeft &&
                      o.StickAtRight == g.StickAtRight && o.StickAtBottom == g.StickAtBottom &&
                      o.RandomImages == g.RandomImages &&
                      o.RecurseDirectories == g.RecurseDirectories &&
                      o.TimerDelay == g.TimerDelay && o.TransparencyValue == g.TransparencyValue &&
                      o.ViewerHeight == g.ViewerHeight && o.ViewerWidth == g.ViewerWidth &&
                      o.ViewerTop == g.ViewerTop && o.ViewerLeft == g.ViewerLeft &&
                      o.Directories.Items() == g.Directories.Items();
    return same ? o.StickAt : -1;
}
