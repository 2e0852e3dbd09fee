#!/usr/bin/env bash
# Runs end-to-end tests against the Windows build (build/windows/deploy/glimmora.exe, made by
# scripts/windows-build.sh) under Wine, each on a headless desktop of its own, one after the
# other: they share one Wine prefix (build/windows/wine-prefix) and so one registry.
#   scripts/wine-e2e-tests.sh [NAME...]   (default: every test in the list below)
# The tests are tests/e2e/*.test.sh; tests/e2e/lib-wine.sh replaces what differs under Wine.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build/windows
[ -x "$build/deploy/glimmora.exe" ] || [ -f "$build/deploy/glimmora.exe" ] || {
  echo "wine-e2e-tests.sh: no $build/deploy/glimmora.exe; run scripts/windows-build.sh first" >&2
  exit 1
}

# The Linux tests that hold as they are under Wine, and those written for Windows.
tests=(windows/first-start windows/tray-menu windows/settings-registry history-walk damaged-pictures
  drag-snap foreign-names)
[ $# -eq 0 ] || tests=("$@")

export GLIMMORA_BIN=$build/deploy/glimmora.exe GLIMMORA_WINE_PREFIX=$build/wine-prefix
export GLIMMORA_SOURCE_DIR=$PWD E2E_ARTIFACTS=$build/e2e-artifacts
export WINEPREFIX=$GLIMMORA_WINE_PREFIX WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Made once (several seconds), headless, before any desktop starts.
mkdir -p "$WINEPREFIX"
(unset DISPLAY WAYLAND_DISPLAY; /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1)
/usr/lib/wine/wineserver64 -k >/dev/null 2>&1

failed=()
for name in "${tests[@]}"; do
  start=$EPOCHREALTIME
  bash scripts/desktop-session.sh -- bash "tests/e2e/$name.test.sh"
  status=$?
  took=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
  if [ "$status" -eq 0 ]; then
    echo "wine e2e: $name passed (${took} s)"
  else
    echo "wine e2e: $name FAILED with status $status (${took} s)"
    failed+=("$name")
  fi
done
/usr/lib/wine/wineserver64 -k >/dev/null 2>&1
[ ${#failed[@]} -eq 0 ] || { echo "wine e2e: failed: ${failed[*]}"; exit 1; }
