# Showing the viewer loads the options dialog from the settings, and every value the dialog
# cannot show as stored is applied as the dialog shows it: whole seconds, sizes within the
# work area (the viewer keeping its bottom and right edges), no negative snap distance, and
# the track bar's coarser strength. A value the dialog already shows is left as stored.
source "$(dirname "$0")/lib.sh"

read -r wa_x wa_y _ wa_h <<<"$(work_area)"

# close_and_check NAME=VALUE...: closes the open dialog and checks the settings it saved. The
# file read at start-up goes first, so that what is found was written by the close.
close_and_check() {
  local kv
  rm -f "$SETTINGS"
  # The close box's request, through the window manager (Alt+F4 can be lost while the
  # focus is still moving).
  wmctrl -i -c "$dialog"
  wait_for 10 window_gone "Glimmora Options" || fail "the close box did not close the options dialog"
  wait_for 10 test -s "$SETTINGS" || fail "closing the dialog saved nothing"
  for kv in "$@"; do
    wait_for 5 eval '[ "$(settings_dword "${kv%%=*}")" = "${kv#*=}" ]' ||
      fail "closing the dialog saved ${kv%%=*} $(settings_dword "${kv%%=*}" || echo missing), expected ${kv#*=}"
  done
}

# Snapping off, so that only the loading moves the window. It starts 3 x 5000 at 300,100.
left=$((wa_x + 300)) top=$((wa_y + 100))
write_settings TimerDelay=2500 StickAt=-5 TransparencyValue=7 ViewerHeight=5000 ViewerWidth=3 \
  StickyViewer=0 ViewerLeft=$left ViewerTop=$top
start_glimmora
wait_catalogue
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
dialog=$(wait_window 10 "Glimmora Options" "$GLIMMORA_PID") || fail "the options dialog did not open"
# Height cut to the work area with the bottom edge kept (far below the screen), width raised
# to 10 with the right edge kept; then the placeholder (167 x 79) is fitted into 10 x wa_h:
# 10 x 5, still on the bottom edge it touched.
wait_for 10 geometry_is "$viewer" "$((left + 3 - 10)) $((wa_y + wa_h - 5)) 10 5" ||
  fail "the viewer is at $(window_geometry "$viewer"), expected $((left + 3 - 10)) $((wa_y + wa_h - 5)) 10 5"
# Strength 7 puts the track bar at 27, which gives 6.
[ "$(opacity "$viewer")" = $((0x06060606)) ] ||
  fail "the viewer's opacity is $(opacity "$viewer"), expected alpha 6"
# The place saved is the one loaded: only Exit stores where the window is.
close_and_check TimerDelay=2000 StickAt=0 TransparencyValue=6 ViewerHeight="$wa_h" ViewerWidth=10 \
  ViewerLeft="$left" ViewerTop="$top"
stop_glimmora

# 10500 ms: the dialog shows 10 s, which its time box shows from the start, so nothing is
# rewritten. 154 puts the track bar at 604, which gives 154 again.
write_settings TimerDelay=10500 TransparencyValue=154
start_glimmora
wait_catalogue
dialog=$(wait_window 10 "Glimmora Options" "$GLIMMORA_PID") || fail "the options dialog did not open after the restart"
close_and_check TimerDelay=10500 TransparencyValue=154
stop_glimmora

# Half a second loads as 0 s: the slide show stops.
pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 200x100 plasma: "$pictures/one.jpg"
/usr/bin/convert -size 100x200 plasma: "$pictures/two.jpg"
write_settings Directory1="$pictures" TimerDelay=500 RandomImages=0
start_glimmora
wait_catalogue
wait_trace 10 shown || fail "the viewer was not shown"
mark_trace
shown_ms=$(now_ms)
wait_for 10 eval "[ \$(now_ms) -ge $((shown_ms + 2000)) ]"
if trace_has title; then fail "a slide came although the interval loaded as 0 s"; fi
tray_menu o
dialog=$(wait_window 10 "Glimmora Options" "$GLIMMORA_PID") || fail "the Options command did not open the dialog"
close_and_check TimerDelay=0
