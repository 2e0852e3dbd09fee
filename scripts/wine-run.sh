#!/bin/sh
# Runs a Windows program under Wine, headless, in the given prefix:
#   wine-run.sh PREFIX [--dlls DIR]... [--plugins DIR] PROGRAM.exe [ARGS...]
# --dlls DIR: the program finds DLLs in DIR too; --plugins DIR: Qt's plugins are in DIR.
# Nothing is written outside the prefix: no Mono or Gecko prompts, no menu entries.
prefix=$1
shift
# Windows paths: Wine's drive Z: is the Linux root.
windows_path() { printf 'Z:%s' "$(printf %s "$1" | tr / '\\')"; }
while :; do
  case ${1:-} in
    --dlls) export WINEPATH="${WINEPATH:+$WINEPATH;}$(windows_path "$2")"; shift 2 ;;
    --plugins) export QT_PLUGIN_PATH="$(windows_path "$2")"; shift 2 ;;
    *) break ;;
  esac
done
# Wine hands a program no variable whose name starts with QT_ (the host's Qt settings are not
# for a Windows Qt): it passes on WINEQT_... instead, without the WINE. Without QT_PLUGIN_PATH a
# program finds no platform plugin, and Qt's fatal error then waits in a message box.
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
  export "WINE$name=$(printenv "$name")"
done
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Headless unless the caller gives a display (Wine needs one for any window, even hidden).
[ -n "${GLIMMORA_WINE_DISPLAY:-}" ] || unset DISPLAY WAYLAND_DISPLAY
exec /usr/lib/wine/wine64 "$@"
