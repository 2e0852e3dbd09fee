#pragma once
// The program's icon, for its windows, the tray and the about box.

#include <QIcon>

// Drawn from the icon's SVG at whatever size and device pixel ratio it is asked for, where Qt's
// SVG support is installed; else the built-in 16 and 32 pixel bitmaps.
QIcon GlimmoraIcon();
