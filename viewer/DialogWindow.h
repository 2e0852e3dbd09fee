#pragma once
// What the program's dialogs share as windows: a title bar with a close box only, coming back
// to the front from wherever the user left them, and Enter pressing a focused button.

#include <Qt>

class QKeyEvent;
class QWidget;

// A title bar with a close box and nothing else: the dialogs are neither minimised nor maximised.
inline constexpr Qt::WindowFlags DialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Shows the window, restored if it was minimised, in front of the others and active.
void BringToFront(QWidget* window);

// Makes the dialog a transient (on Windows an owned window) of frame, the viewer that stays on
// top of other programs: window managers then stack the dialog in the frame's layer, always
// above it, and bring it forward when clicked. Both windows are created if they were not.
void StackAbove(QWidget* dialog, QWidget* frame);

// Moves the window to the middle of the primary screen's work area, as its size is now.
void CentreOnScreen(QWidget* window);

// Enter or the keypad's Enter on the window's focused push button clicks it, as Space does.
// True when it did; the event is then accepted.
bool PressFocusedButton(QWidget* window, QKeyEvent* event);
