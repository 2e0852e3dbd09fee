# The tray icon's menu hides and shows the viewer, its first item naming what it would do;
# a double-click on the icon shows the viewer and never hides it.
source "$(dirname "$0")/lib.sh"

start_glimmora
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
placed=$(stable_geometry "$viewer") || fail "the viewer did not settle"

# While the viewer is shown the first item is "&Hide": its access key h hides it.
mark_trace
tray_menu h
wait_trace 10 hidden || fail "Hide did not hide the viewer"
wait_for 10 window_gone "Glimmora Viewer" || fail "the viewer window is still mapped after Hide"
tray_icon_shown || fail "the tray icon went away with the viewer"

# Now it is "&Show".
mark_trace
tray_menu s
wait_trace 10 shown || fail "Show did not show the viewer"
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window after Show"
wait_for 10 geometry_is "$viewer" "$placed" ||
  fail "the viewer came back at $(window_geometry "$viewer"), not at $placed"
trace_has title "Glimmora Viewer - " || fail "showing again did not reset the title"

# And "&Hide" again, so the caption follows the state both ways.
mark_trace
tray_menu h
wait_trace 10 hidden || fail "the second Hide did not hide the viewer"

mark_trace
click_tray_icon double
wait_trace 10 shown || fail "a double-click on the icon did not show the hidden viewer"
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window after the double-click"

mark_trace
click_tray_icon double
# A second double-click only raises it: the window stays mapped and no hide is reported.
# The Hide below is the next event the trace must show.
tray_menu h
wait_trace 10 hidden || fail "Hide after the double-click did not hide the viewer"
[ "$(trace_count hidden)" -eq 1 ] || fail "a double-click on the icon hid the viewer"
