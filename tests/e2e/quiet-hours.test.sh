# Quiet hours, on a clock the test sets (GLIMMORA_CLOCK_OFFSET: seconds added to the local
# time): started within them the frame stays out of sight, its show held, and comes back by
# itself when they end; Show brings it back at once meanwhile.
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 200x100 plasma: "$pictures/one.jpg"
/usr/bin/convert -size 100x200 plasma: "$pictures/two.jpg"
# Quiet from 10:00 to 10:01.
write_settings Directory1="$pictures" TimerDelay=1000 RandomImages=0 QuietFrom=600 QuietTo=601

# clock_at SECONDS: the program's clock set to that many seconds after 10:00 today.
clock_at() {
  export GLIMMORA_CLOCK_OFFSET=$(($(date -d 'today 10:00' +%s) + $1 - $(date +%s)))
}

# Within them, 8 s before their end: out of sight, then back by itself. (On a machine slow
# enough to start after their end, only the frame's return is seen.)
clock_at 52
start_glimmora
wait_trace 10 aside "quiet-hours on" || fail "quiet hours did not put the frame aside"
trace_has aside "quiet-hours off" || window_gone "Glimmora Viewer" "$GLIMMORA_PID" ||
  fail "the frame showed within quiet hours"
wait_trace 20 aside "quiet-hours off" || fail "the quiet hours' end was not seen"
wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID" >/dev/null || fail "the frame did not come back"
mark_trace
wait_trace 10 title "Glimmora Viewer - one.jpg" || fail "the show did not run after quiet hours"
exit_glimmora

# Within them, half a minute before their end: Show brings the frame back at once.
clock_at 30
start_glimmora
wait_trace 10 aside "quiet-hours on" || fail "quiet hours did not put the frame aside"
tray_menu s
wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID" >/dev/null || fail "Show did not bring the frame back"
mark_trace
wait_trace 10 title "Glimmora Viewer - one.jpg" || fail "the show did not run once shown"
trace_has aside "quiet-hours off" && fail "the quiet hours ended early"
exit_glimmora
