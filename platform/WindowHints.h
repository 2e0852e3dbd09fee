#pragma once
// Window-manager hints that Qt's window flags do not carry.

class QRegion;
class QWidget;

// Keeps the top-level window out of the task bar and the pager, above other windows and on
// every workspace, as a frame on a desk would be. Call before every show: the window manager
// may forget the hints while the window is hidden.
void ApplyFrameHints(QWidget* window);

// True while a mouse button is held down anywhere on the screen, also during a drag that the
// window manager runs and the program receives no events of.
bool PointerButtonHeld(QWidget* window);

// Shows only region (the window's device pixels) of the window, and lets only the clicks on it
// reach the window: the rest shows, and passes clicks to, what lies beneath, with or without a
// compositor. An empty region hides the whole window; null shows it whole again.
void SetWindowShape(QWidget* window, const QRegion* region);

// Tells the window manager again that dialog belongs to frame (its WM_TRANSIENT_FOR on X11): it
// drops the bond while frame is hidden, and would keep the dialog below frame once frame shows.
// Nothing where the ownership lasts by itself (Windows).
void RenewTransientFor(QWidget* dialog, QWidget* frame);
