#pragma once
// Which of Qt's platform plugins the program starts on, decided before Qt is: Qt itself ends
// the program with an abort when it finds no display or no plugin for it.

#include <string>

// What the session offers, as found in the environment and Qt's plugin folders.
struct TDisplaySession {
    bool OwnDisplay = false;    // the system has one display of its own (Windows): Qt knows it
    std::string ChosenPlatform; // QT_QPA_PLATFORM as the user set it, empty when not set
    bool X11 = false;           // an X11 display (DISPLAY), XWayland's included
    bool Wayland = false;       // a Wayland display (WAYLAND_DISPLAY)
    bool X11Plugin = false;     // Qt's xcb plugin is installed
    bool WaylandPlugin = false; // Qt's wayland plugin is installed
};

struct TDisplayChoice {
    std::string Platform;       // for QT_QPA_PLATFORM; empty leaves Qt's own choice
    bool WaylandItself = false; // on Wayland without X11: no placing, no staying on top
    std::string Failure;        // not empty when nothing usable was found: what to do about it
};

// X11 wherever there is one (under Wayland through XWayland, as the viewer places, raises and
// snaps its own window); else Wayland itself where Qt's plugin for it is installed; else a
// failure that says what to install or set. The user's own choice of platform is kept.
TDisplayChoice ChooseDisplay(const TDisplaySession& session);

// The running session (platform-specific).
TDisplaySession CurrentDisplaySession();
