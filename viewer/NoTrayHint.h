#pragma once
// Where no system tray runs, a hidden viewer leaves nothing on screen to bring it back by: the
// first time it hides there, the user is told what to do.

class TViewerOptions;

// Call as the viewer hides. On a desktop without a system tray, and only while options has not
// recorded it yet, shows how to bring the viewer back and records that it did (saved with the
// other settings).
void TellHowToBringBack(TViewerOptions& options);

// What the note says.
extern const char* const NoTrayHintText;
