# Windows (under Wine): the tray icon's menu hides and shows the viewer, a double-click on the
# icon shows it, and Exit ends the program. Under Wine a menu that opens while another window
# of the program holds the focus closes again at once (Windows hands the menu the foreground,
# Wine does not), so a picture keeps the options dialog from opening, at start and at Show.
source "$(dirname "$0")/../lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 200x100 plasma: "$pictures/wide.jpg"
write_settings Directory1="$pictures" TimerDelay=600000

start_glimmora
viewer=$(wait_window 20 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
placed=$(stable_geometry "$viewer") || fail "the viewer did not settle"
window_gone "Glimmora Options" || fail "the options dialog opened although there is a picture"
wait_tray_icon 20 >/dev/null

mark_trace
tray_menu h
wait_trace 10 hidden || fail "Hide did not hide the viewer"
wait_for 10 window_gone "Glimmora Viewer" || fail "the viewer window is still mapped after Hide"
tray_icon_shown || fail "the tray icon went away with the viewer"

mark_trace
tray_menu s
wait_trace 10 shown || fail "Show did not show the viewer"
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window after Show"
wait_for 10 geometry_is "$viewer" "$placed" ||
  fail "the viewer came back at $(window_geometry "$viewer"), not at $placed"

mark_trace
tray_menu h
wait_trace 10 hidden || fail "the second Hide did not hide the viewer"
mark_trace
click_tray_icon double
wait_trace 10 shown || fail "a double-click on the icon did not show the hidden viewer"
wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID" >/dev/null || fail "no viewer window after the double-click"

mark_trace
exit_glimmora
trace_has exit || fail "Exit did not run the exit sequence"
