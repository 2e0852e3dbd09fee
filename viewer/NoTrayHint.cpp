#include "NoTrayHint.h"

#include "Application.h"
#include "ViewerOptions.h"

#include <QSystemTrayIcon>

const char* const NoTrayHintText =
    "Glimmora is still running, but its picture is hidden and this desktop has no system tray "
    "to show it again from. To bring the picture back, start Glimmora again. While the picture "
    "shows, the menu on it (right-click) holds Hide and Exit.";

void TellHowToBringBack(TViewerOptions& options) {
    // Asked at each hide: a tray that starts after the program still counts.
    if (options.NoTrayHintShown || QSystemTrayIcon::isSystemTrayAvailable())
        return;
    options.NoTrayHintShown = true;
    Application->ShowNote(QString::fromUtf8(NoTrayHintText));
}
