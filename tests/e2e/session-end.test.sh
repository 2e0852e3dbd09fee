# A frame on a desk: the viewer shows on every workspace, and the system's requests to end the
# program (TERM, HUP, INT) save its place and settings as Exit does.
source "$(dirname "$0")/lib.sh"

read -r wa_x wa_y _ _ <<<"$(work_area)"
left=$((wa_x + 200)) top=$((wa_y + 150))
write_settings ViewerLeft=$left ViewerTop=$top

start_glimmora
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
desktops=$(xprop -root -notype _NET_NUMBER_OF_DESKTOPS | sed -n 's/.* = //p')
[ "${desktops:-1}" -ge 2 ] || fail "the window manager has one workspace only"
xdotool set_desktop 1
wait_for 10 eval '[ "$(xdotool get_desktop)" = 1 ]' || fail "the workspace did not change"
window_viewable "$viewer" || fail "the viewer is not shown on the second workspace"
xdotool set_desktop 0

for signal in TERM HUP INT; do
  viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window ($signal)"
  wait_for 10 geometry_is "$viewer" "$left $top 340 161" ||
    fail "before $signal the viewer is at $(window_geometry "$viewer"), not at $left $top"
  move_options_aside # open as no folder is chosen, above the viewer
  drag_window "$viewer" 40 30
  left=$((left + 40)) top=$((top + 30))
  wait_for 10 geometry_is "$viewer" "$left $top 340 161" ||
    fail "after dragging the viewer is at $(window_geometry "$viewer")"
  mark_trace
  kill -"$signal" "$GLIMMORA_PID"
  wait_exit 10 || fail "glimmora did not end on $signal"
  [ "$EXIT_STATUS" -eq 0 ] || fail "glimmora ended with status $EXIT_STATUS on $signal"
  trace_has exit || fail "$signal did not run the exit sequence"
  [ "$(settings_dword ViewerLeft)" = "$left" ] && [ "$(settings_dword ViewerTop)" = "$top" ] ||
    fail "on $signal the place saved is $(settings_dword ViewerLeft),$(settings_dword ViewerTop), expected $left,$top"
  start_glimmora
done
exit_glimmora
