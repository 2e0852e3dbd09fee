#pragma once
// The desktop work area: the primary screen less the panels docked on it, read fresh each time.

struct TWorkArea {
    int Left = 0;
    int Top = 0;
    int Right = 0;  // first column to the right of the work area
    int Bottom = 0; // first row below it
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

// The primary screen's available geometry in screen pixels.
TWorkArea ReadWorkArea();
