#!/usr/bin/env bash
# Cross-builds the whole program and its tests for 64-bit Windows (scripts/windows-build.sh:
# build/windows) and runs the unit, picture, widget, dialog and fuzz-replay tests under Wine,
# against Wine's registry and file system. Wine needs an X display for any window, even a hidden
# one, so they run on a headless desktop (scripts/desktop-session.sh). The Wine prefix is the
# build's own (build/windows/wine-prefix). Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/windows
if [ "${1:-}" != --on-desktop ]; then
  bash scripts/windows-build.sh
  exec bash scripts/desktop-session.sh -- bash "$0" --on-desktop "$@"
fi
shift

export WINEPREFIX="$PWD/$build/wine-prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The tests choose Qt's offscreen platform themselves (the desktop's xcb is no Windows plugin).
unset QT_QPA_PLATFORM
export GLIMMORA_WINE_DISPLAY=1 # scripts/wine-run.sh keeps the desktop's DISPLAY
mkdir -p "$WINEPREFIX"
# One server for the whole run: without it every test waits seconds for Wine to wind down.
/usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true
/usr/lib/wine/wineserver64 -p </dev/null >/dev/null 2>&1
trap '/usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true' EXIT
# Creates the prefix on the first run (several seconds), so no test's discovery pays for it.
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
# The widget and dialog suites run as one test each, filtered here. Left out where Wine lacks what
# a test needs:
# - RefreshKeepsADeletedFolderListedAsMissingUntilItComesBack and
#   AFolderRemovedAndMadeAgainIsWatchedAgain: the catalogue's watch holds the folder the test
#   removes open. Windows then reports it delete-pending (GetFileAttributes
#   fails), so it is missing; Wine removes the Unix folder only when the last handle closes and
#   reads its attributes from the Unix folder, so it still exists there.
export GTEST_FILTER=-OptionsFoldersTest.RefreshKeepsADeletedFolderListedAsMissingUntilItComesBack:PhotoLibraryTest.AFolderRemovedAndMadeAgainIsWatchedAgain
ctest --test-dir "$build" --output-on-failure -j 2 --timeout 300 "$@"
