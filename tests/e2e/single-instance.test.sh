# A second start with the same settings ends at once and makes the running copy show its
# viewer, so that two copies never overwrite each other's settings.
source "$(dirname "$0")/lib.sh"

start_glimmora
first_pid=$GLIMMORA_PID
first_trace=$TRACE
wait_window 10 "Glimmora Viewer" "$first_pid" >/dev/null || fail "no viewer window"
wait_tray_icon >/dev/null
mark_trace
tray_menu h
wait_trace 10 hidden || fail "Hide did not hide the viewer"
first_mark=$TRACE_MARK

launch_glimmora
second_pid=$GLIMMORA_PID
wait_exit 10 "$second_pid" || fail "the second copy is still running"
[ "$EXIT_STATUS" -eq 0 ] || fail "the second copy ended with status $EXIT_STATUS"
trace_has started && fail "the second copy set up a viewer of its own"

GLIMMORA_PID=$first_pid TRACE=$first_trace TRACE_MARK=$first_mark
wait_trace 10 shown || fail "the running copy did not show its viewer"
wait_window 10 "Glimmora Viewer" "$first_pid" >/dev/null || fail "the running copy's viewer is not mapped"
running "$first_pid" || fail "the running copy ended"
[ "$(tray_icon)" != "" ] || fail "the running copy lost its tray icon"
[ -z "$(find_window "Glimmora Viewer" "$second_pid")" ] || fail "the second copy left a window"
