#pragma once
// What a desktop cannot give the program, told to the user once: where no system tray runs, a
// hidden viewer leaves nothing on screen to bring it back by; Wayland itself lets no program
// place its window or keep it on top.

class TViewerOptions;

// Call as the viewer hides. On a desktop without a system tray, and only while options has not
// recorded it yet, shows how to bring the viewer back and records that it did (saved with the
// other settings).
void TellHowToBringBack(TViewerOptions& options);

// Call at start on Wayland itself (no XWayland): the first time, says that the viewer cannot
// keep its place or stay above other windows there, and records that it did.
void TellWhatWaylandCannot(TViewerOptions& options);

// What the notes say.
extern const char* const NoTrayHintText;
extern const char* const WaylandNoteText;
