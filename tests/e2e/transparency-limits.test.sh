# A transparency strength far outside 0..255 in the settings file stops at the options dialog's
# track bar's nearer end instead of wrapping round: far above gives an opaque viewer, far below
# an invisible one, and that is what closing the dialog saves.
source "$(dirname "$0")/lib.sh"

opacity() { xprop -id "$1" -notype _NET_WM_WINDOW_OPACITY 2>/dev/null | sed -n 's/.* = //p'; }
# A window without the opacity property is opaque.
opacity_shows() {
  local o
  o=$(opacity "$1")
  [ "${o:-$((0xFFFFFFFF))}" = "$2" ]
}

for row in "600000001 255 $((0xFFFFFFFF))" "-600000000 0 0"; do
  read -r stored alpha want_opacity <<<"$row"
  write_settings TransparencyValue="$stored"
  start_glimmora
  viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
  dialog=$(wait_window 10 "Glimmora Options" "$GLIMMORA_PID") || fail "the options dialog did not open"
  wait_for 10 opacity_shows "$viewer" "$want_opacity" ||
    fail "with TransparencyValue $stored the viewer's opacity is \"$(opacity "$viewer")\", expected $want_opacity"
  # The file read at start-up goes first, so that what is found was written by the close.
  rm -f "$SETTINGS"
  wmctrl -i -c "$dialog"
  wait_for 10 window_gone "Glimmora Options" || fail "the close box did not close the options dialog"
  wait_for 10 test -s "$SETTINGS" || fail "closing the dialog saved nothing"
  wait_for 5 eval '[ "$(settings_dword TransparencyValue)" = "$alpha" ]' ||
    fail "closing the dialog saved TransparencyValue $(settings_dword TransparencyValue || echo missing), expected $alpha"
  stop_glimmora
done
