#pragma once
// Colours that stay readable on the palette they are drawn on, measured as WCAG 2 does.

#include <QColor>

// The WCAG contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// colour itself when it contrasts with background by at least least; else colour moved towards
// white on a dark background or towards black on a light one, just far enough (or all the way,
// where even that falls short).
QColor ReadableOn(const QColor& colour, const QColor& background, double least);
