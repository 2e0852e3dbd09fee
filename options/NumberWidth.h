#pragma once
// Widths of the dialog's number boxes, taken from the style and the font so that a box shows
// its widest number whole under any style, font size or scale.

class QLineEdit;

// The width in pixels that edit needs to show a number of that many digits without scrolling:
// its font's widest digit, its text margins, a cursor, and the frame its style draws.
int NumberBoxWidth(const QLineEdit& edit, int digits);
