#!/usr/bin/env bash
# Builds the Windows installer (cpack -G NSIS: build/windows/glimmora-<version>-setup.exe)
# from the Windows build (scripts/windows-build.sh first) and tests it under Wine on a headless
# desktop: silent installation, the installed program starting and ending, silent removal.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/windows
(cd "$build" && cpack -G NSIS >/dev/null)
setup=$(ls "$PWD/$build"/glimmora-*-setup.exe)
echo "installer: $setup ($(du -h "$setup" | cut -f1))"
GLIMMORA_SETUP=$setup bash scripts/wine-e2e-tests.sh windows/installer
