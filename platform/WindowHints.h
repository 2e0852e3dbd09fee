#pragma once
// Window-manager hints that Qt's window flags do not carry.

class QWidget;

// Keeps the top-level window out of the task bar and the pager, above other windows and on
// every workspace, as a frame on a desk would be. Call before every show: the window manager
// may forget the hints while the window is hidden.
void ApplyFrameHints(QWidget* window);
