# A picture file that stalls when opened, as on a network share that stopped answering, holds
# up nothing: the next picture's read is left hanging while the window still drags, its menu
# opens, and Exit ends the program with its place saved, the read never waited for.
source "$(dirname "$0")/lib.sh"

[ -n "${GLIMMORA_STALL_SHIM:-}" ] || fail "GLIMMORA_STALL_SHIM (the stalling open()) is not set"
pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 200x100 plasma: "$pictures/one.jpg"
/usr/bin/convert -size 100x200 plasma: "$pictures/two.jpg"
/usr/bin/convert -size 150x150 plasma: "$pictures/three.jpg"
mapfile -t catalogue < <(ls -U "$pictures")

read -r wa_x wa_y _ _ <<<"$(work_area)"
write_settings Directory1="$pictures" TimerDelay=600000 RandomImages=0 StickyViewer=0 \
  ViewerLeft=$((wa_x + 300)) ViewerTop=$((wa_y + 200))

# The picture Right shows first hangs in open() while the control file exists.
control=$E2E_TMP/stall
: >"$control"
export GLIMMORA_STALL_PATH=$pictures/${catalogue[1]} GLIMMORA_STALL_CONTROL=$control
real_bin=$GLIMMORA_BIN
GLIMMORA_BIN=$E2E_TMP/glimmora-stalling
printf '#!/bin/bash\nLD_PRELOAD=%q exec %q "$@"\n' "$GLIMMORA_STALL_SHIM" "$real_bin" >"$GLIMMORA_BIN"
chmod +x "$GLIMMORA_BIN"
# Whatever happens, the hanging read ends with the test.
trap 'status=$?; rm -f "$control"; (exit $status); e2e_cleanup' EXIT

start_glimmora
wait_trace 10 shown || fail "the viewer was not shown"
wait_catalogue # Right steps through the catalogue: before it has come there is nothing to show
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
focus_window "$viewer"
mark_trace
send_keys Right
wait_for 20 test -e "$control.reached" || fail "the program never opened ${catalogue[1]}"

# The window drags while the read hangs.
before=$(stable_geometry "$viewer") || fail "the viewer's geometry never settled"
drag_window "$viewer" 120 80
read -r bx by _ _ <<<"$before"
moved() { read -r x y _ _ <<<"$(window_geometry "$viewer")" && [ "$x" -ne "$bx" ] && [ "$y" -ne "$by" ]; }
wait_for 10 moved || fail "the window did not follow the drag (at $(window_geometry "$viewer"))"
after=$(stable_geometry "$viewer") || fail "the viewer's geometry never settled after the drag"

# Its menu opens on the right button's release, and closes again.
read -r cx cy <<<"$(window_center "$viewer")"
click_at "$cx" "$cy" 3
wait_for 10 menu_open || fail "the menu did not open while the read hung"
menu_key Escape
wait_for 10 menu_closed || fail "the menu did not close"

trace_has title && fail "a title changed while the picture hung: $(trace_text title)"

# Exit ends the program while the read still hangs.
exit_ms=$(now_ms)
tray_menu x
wait_exit 10 || fail "glimmora did not end after Exit while a read hung"
note "ended $(($(now_ms) - exit_ms)) ms after Exit was chosen in the tray menu"
[ "$EXIT_STATUS" -eq 0 ] || fail "glimmora ended with status $EXIT_STATUS"
[ -e "$control" ] || fail "the stall ended before the program did"
read -r ax ay _ _ <<<"$after"
[ "$(settings_dword ViewerLeft)" = "$ax" ] && [ "$(settings_dword ViewerTop)" = "$ay" ] ||
  fail "saved place $(settings_dword ViewerLeft),$(settings_dword ViewerTop), expected $ax,$ay"
