#pragma once
// The desktop work areas: each monitor less the panels docked on it, read fresh each time.

#include <vector>

struct TWorkArea {
    int Left = 0;
    int Top = 0;
    int Right = 0;  // first column to the right of the work area
    int Bottom = 0; // first row below it
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TWorkArea& o) const {
        return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
    }
};

// Every monitor's available geometry in screen pixels, the primary monitor's first; empty when
// there is no screen.
std::vector<TWorkArea> ReadWorkAreas();

// The work area of the monitor a window (left, top, width, height) is on: the one that holds its
// centre, else the one nearest to it, else (no areas) an empty one.
TWorkArea WorkAreaFor(const std::vector<TWorkArea>& areas, int left, int top, int width,
                      int height);
