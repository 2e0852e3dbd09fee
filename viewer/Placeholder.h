#pragma once
// The picture shown while no photo is: the program's name and a hint on a dark card.

#include <QImage>

// The built-in bitmap, 167 x 79 pixels: its size is the placeholder's own.
QImage PlaceholderBitmap();

// The same picture drawn afresh at size (device pixels), sharp at any scale: the bitmap
// stretched four times over on a HiDPI screen would be blurred. Where the bitmap's font is not
// installed, the bitmap smoothly stretched instead.
QImage DrawPlaceholder(QSize size);

// Whether the font the bitmap's lines are written in (DejaVu Sans) is installed.
bool PlaceholderFontInstalled();
