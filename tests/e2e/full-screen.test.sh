# A full-screen window active on the frame's monitor hides the frame and holds its show; the
# frame comes back, its show running, when the window leaves full screen. A full-screen window
# on the other monitor leaves the frame and its show alone.
# desktop: --size 2560x800 --monitors 2
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 200x100 plasma: "$pictures/one.jpg"
/usr/bin/convert -size 100x200 plasma: "$pictures/two.jpg"
read -r _ wa_y _ _ <<<"$(work_area)"
# The frame on the right-hand monitor.
write_settings Directory1="$pictures" TimerDelay=1000 RandomImages=0 ViewerLeft=1800 \
  ViewerTop=$((wa_y + 200))

start_glimmora
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
wait_trace 10 title "Glimmora Viewer - one.jpg" || fail "the slide show did not start"

# full_screen_at X TITLE: a window of another program at X, made active and full-screen; its id
# in FULL_SCREEN.
full_screen_at() {
  xmessage -title "$2" -geometry "300x200+$1+100" "$2" >/dev/null 2>&1 &
  e2e_pids+=("$!")
  FULL_SCREEN=$(wait_window 10 "$2") || fail "no window $2"
  activate_window "$FULL_SCREEN"
  wmctrl -i -r "$FULL_SCREEN" -b add,fullscreen
  wait_for 10 eval '[[ "$(window_state '"$FULL_SCREEN"')" == *_NET_WM_STATE_FULLSCREEN* ]]' ||
    fail "$2 did not become full-screen"
}

# On the frame's monitor: the frame steps aside.
mark_trace
full_screen_at 1500 film
film=$FULL_SCREEN
wait_trace 10 aside "full-screen on" || fail "a full-screen window on the frame's monitor did not hide it"
wait_for 10 eval '! window_viewable '"$viewer" || fail "the frame is still on screen"
wait_trace 10 slide-show held || fail "the show was not held"

# It leaves full screen: the frame comes back and its show runs.
mark_trace
wmctrl -i -r "$film" -b remove,fullscreen
wait_trace 10 aside "full-screen off" || fail "the end of full screen was not seen"
wait_for 10 window_viewable "$viewer" || fail "the frame did not come back"
wait_trace 10 title || fail "the show did not run again"
wmctrl -i -c "$film"

# On the other monitor: the frame stays and its show goes on, slide after slide.
mark_trace
full_screen_at 100 game
count_titles() { [ "$(trace_count title)" -ge 3 ]; }
wait_for 20 count_titles || fail "the show did not go on beside a full-screen window elsewhere"
! trace_has aside "full-screen on" || fail "a full-screen window on the other monitor hid the frame"
window_viewable "$viewer" || fail "the frame left the screen"
