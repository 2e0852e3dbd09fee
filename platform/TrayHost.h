#pragma once

// True when the desktop's tray reports a click on the icon only as an activation, never as a
// double-click (a StatusNotifier host, as on KDE Plasma).
bool TrayReportsOnlyActivation();
