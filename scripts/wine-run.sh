#!/bin/sh
# Runs a Windows program under Wine, headless, in the given prefix:
#   wine-run.sh PREFIX [--dlls DIR] PROGRAM.exe [ARGS...]
# --dlls DIR: the program finds DLLs and Qt plugins in DIR (a deployed program's folder).
# Nothing is written outside the prefix: no Mono or Gecko prompts, no menu entries.
prefix=$1
shift
if [ "$1" = --dlls ]; then
  # Windows paths: Wine's drive Z: is the Linux root.
  dlls="Z:$(printf %s "$2" | tr / '\\')"
  export WINEPATH="$dlls${WINEPATH:+;$WINEPATH}"
  export QT_PLUGIN_PATH="$dlls"
  shift 2
fi
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
exec /usr/lib/wine/wine64 "$@"
