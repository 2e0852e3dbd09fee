#!/bin/sh
# Runs a Windows program under Wine, headless, in the given prefix:
#   wine-run.sh PREFIX PROGRAM.exe [ARGS...]
# Nothing is written outside the prefix: no Mono or Gecko prompts, no menu entries.
prefix=$1
shift
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
exec /usr/lib/wine/wine64 "$@"
