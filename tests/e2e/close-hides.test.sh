# Closing the viewer (Alt+F4) only hides it: the program and its tray icon stay, and Show
# brings the viewer back.
source "$(dirname "$0")/lib.sh"

start_glimmora
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
stable_geometry "$viewer" >/dev/null || fail "the viewer did not settle"
wait_tray_icon >/dev/null
# With no pictures the options dialog opens too; it is not needed here.
close_options_dialog

mark_trace
focus_window "$viewer"
send_wm_key alt+F4
wait_trace 10 hidden || fail "Alt+F4 did not hide the viewer"
wait_for 10 window_gone "Glimmora Viewer" || fail "the viewer window is still mapped after Alt+F4"
running || fail "Alt+F4 ended the program"
tray_icon_shown || fail "the tray icon went away after Alt+F4"
trace_has exit && fail "Alt+F4 ran the exit sequence"

mark_trace
tray_menu s
wait_trace 10 shown || fail "Show did not bring the closed viewer back"
wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID" >/dev/null || fail "no viewer window after Show"
