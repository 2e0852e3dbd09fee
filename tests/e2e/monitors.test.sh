# Two monitors side by side: the viewer keeps a place on the right-hand one, snaps to the edges
# between them, and a place on a monitor that is gone is pulled onto the one that is left.
# desktop: --size 2560x800 --monitors 2
source "$(dirname "$0")/lib.sh"

[ "$(xrandr --listmonitors | sed -n 's/^Monitors: //p')" = 2 ] || fail "the desktop has not two monitors"
read -r wa_x wa_y wa_w _ <<<"$(work_area)"
[ "$wa_w" = 2560 ] || fail "the work area is $wa_w wide, expected both monitors' 2560"
edge=1280 # where the left monitor ends and the right one begins

write_settings ViewerLeft=1800 ViewerTop=$((wa_y + 200))
start_glimmora
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
wait_for 10 geometry_is "$viewer" "1800 $((wa_y + 200)) 340 161" ||
  fail "the viewer is at $(window_geometry "$viewer"), expected on the right monitor at 1800"
# With no pictures the options dialog opens too; it is not needed here.
close_options_dialog

# drop_at X EXPECTED_X: drags the window so that its left side is dropped at X.
drop_at() {
  local x
  read -r x _ _ _ <<<"$(window_geometry "$viewer")"
  drag_window "$viewer" $(($1 - x)) 0
  wait_for 10 geometry_is "$viewer" "$2 $((wa_y + 200)) 340 161" ||
    fail "dropped at x $1 the window is at $(window_geometry "$viewer"), expected x $2"
}
# 15 px right of the edge between the monitors: onto it, from the right-hand side. (A drag that
# starts on an edge is held there by the snapping for its first steps, so each drag below
# starts away from the edge it is headed for.)
drop_at $((edge + 15)) "$edge"
drop_at 1800 1800
# Its right side 15 px short of the edge, on the left monitor: onto it from the left.
drop_at $((edge - 340 - 15)) $((edge - 340))
# Back onto the right-hand monitor, away from its edges.
drop_at 400 400
drop_at 1800 1800

exit_glimmora
[ "$(settings_dword ViewerLeft)" = 1800 ] || fail "ViewerLeft saved as $(settings_dword ViewerLeft)"

# The right-hand monitor is unplugged; the saved place is pulled onto the left one.
xrandr --delmonitor M1 >/dev/null
wait_for 10 eval '[ "$(xrandr --listmonitors | sed -n "s/^Monitors: //p")" = 1 ]' ||
  fail "the second monitor did not go"
start_glimmora
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window after the restart"
wait_for 10 geometry_is "$viewer" "$((edge - 340)) $((wa_y + 200)) 340 161" ||
  fail "with one monitor left the viewer is at $(window_geometry "$viewer"), expected x $((edge - 340))"
exit_glimmora
