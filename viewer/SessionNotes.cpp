/*
 * Shows two notes, each guarded by its own flag in the options passed in: the flag is tested, then
 * set, then the text goes to the application. Nothing is saved here; only the options object
 * changes.
 */
#include "SessionNotes.h"

#include "Application.h"
#include "ViewerOptions.h"

#include <QSystemTrayIcon>

const char* const NoTrayHintText =
    "Glimmora is still running, but its picture is hidden and this desktop has no system tray "
    "to show it again from. To bring the picture back, start Glimmora again. While the picture "
    "shows, the menu on it (right-click) holds Hide and Exit.";

const char* const WaylandNoteText =
    "This Wayland session runs without XWayland, so Glimmora cannot put its picture back where "
    "you left it, snap it to the screen's edges or keep it above other windows: the desktop "
    "places it. A session with XWayland gives all of these.";

// While a tray is available the flag stays unset, so a later hide without one still brings the
// note.
void TellHowToBringBack(TViewerOptions& options) {
    // Asked at each hide: a tray that starts after the program still counts.
    if (options.NoTrayHintShown || QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // Set before the note is shown, so a call made while ShowNote runs returns early.
    options.NoTrayHintShown = true;
    Application->ShowNote(QString::fromUtf8(NoTrayHintText));
}

void TellWhatWaylandCannot(TViewerOptions& options) {
    if (options.WaylandNoteShown)
        return;
    options.WaylandNoteShown = true;
    Application->ShowNote(QString::fromUtf8(WaylandNoteText));
}
