/*
 * Picks the platform from the session's flags alone, without touching the environment. The tests
 * run in order of preference, and the later ones sort out which failure message fits.
 */
#include "DisplayChoice.h"

TDisplayChoice ChooseDisplay(const TDisplaySession& session) {
    TDisplayChoice choice;
    // The untouched choice has neither Platform nor Failure, which leaves the decision to Qt.
    if (session.OwnDisplay || !session.ChosenPlatform.empty())
        return choice;
    if (session.X11 && session.X11Plugin) {
        choice.Platform = "xcb";
    } else if (session.Wayland && session.WaylandPlugin) {
        choice.Platform = "wayland";
        choice.WaylandItself = true;
    } else if (!session.X11 && !session.Wayland) {
        choice.Failure = "Glimmora cannot start: it found no desktop to show its pictures on "
                         "(neither DISPLAY nor WAYLAND_DISPLAY is set)";
    } else if (session.X11) {
        // Reached when the xcb plugin is missing and Wayland cannot stand in.
        choice.Failure = "Glimmora cannot start: Qt's platform plugin for X11 (xcb) is not "
                         "installed. Install the package qt6-qpa-plugins";
    } else {
        choice.Failure = "Glimmora cannot start: this Wayland session has no XWayland, and Qt's "
                         "platform plugin for Wayland is not installed. Install the package "
                         "qt6-wayland, or XWayland";
    }
    return choice;
}
