#pragma once
// Fitting a picture into the maximum box, and which work-area edges a window touches.

#include "WorkArea.h"

struct TFittedSize {
    int Width = 0;
    int Height = 0;
};

// The picture's size scaled so that it fills the box on one side with its proportions kept,
// each side rounded to the nearest integer, an exact half to the even one. Throws EZeroDivide
// for a zero side of the box and EInvalidOp for a picture of no size.
TFittedSize FitToBox(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight);

struct TTouchedEdges {
    bool Top = false;
    bool Left = false;
    bool Bottom = false;
    bool Right = false;
};

// The edges of the work area that a window at (left, top) of that size lies on or beyond.
TTouchedEdges TouchedEdges(int left, int top, int width, int height, const TWorkArea& w);
