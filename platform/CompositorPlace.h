#pragma once
// Asking a compositor that places windows itself for a window's place.

#include <QPoint>

class QWidget;

// Asks the compositor to put window's top-left at `at` (screen pixels) where it places windows
// itself and can be asked (sway, through its IPC socket named by SWAYSOCK). Returns at once, the
// request under way, true; false where there is no such compositor to ask.
bool AskCompositorToPlace(QWidget* window, QPoint at);
