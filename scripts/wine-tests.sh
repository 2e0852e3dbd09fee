#!/usr/bin/env bash
# Cross-compiles the slide-show model and its unit tests for 64-bit Windows and runs them under
# Wine, headless, against Wine's own registry and file system. Everything stays in build/mingw,
# the Wine prefix (build/mingw/wine-prefix) included. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/mingw

# The toolchain is chosen once, when the build folder is made.
toolchain=()
[ -f "$build/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)
cmake -G Ninja -S . -B "$build" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DGLIMMORA_GUI=OFF -DGLIMMORA_E2E_TESTS=OFF \
  -DGLIMMORA_WERROR=ON >/dev/null
cmake --build "$build" -j 2

export WINEPREFIX="$PWD/$build/wine-prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
# One server for the whole run: without it every test waits seconds for Wine to wind down.
/usr/lib/wine/wineserver64 -p </dev/null >/dev/null 2>&1
trap '/usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true' EXIT
# Creates the prefix on the first run (several seconds), so no test's discovery pays for it.
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure -j 2 --timeout 300 "$@"
