# A window on the work area's bottom and right edges stays on both from picture to picture,
# however the pictures' shapes change its size, also with snapping off; one beyond the edges
# is pulled back onto them. A window as tall as the work area touches both the top and the
# bottom: the fit leaves it on the bottom.
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
# Fitted into the default 340 x 255 box.
declare -A fitted=([tall.jpg]="13 255" [wide.jpg]="340 17" [small.jpg]="255 255")
/usr/bin/convert -size 50x1000 gradient:navy-gold "$pictures/tall.jpg"
/usr/bin/convert -size 1000x50 gradient:navy-gold "$pictures/wide.jpg"
/usr/bin/convert -size 20x20 plasma: "$pictures/small.jpg"

read -r wa_x wa_y wa_w wa_h <<<"$(work_area)"
wa_right=$((wa_x + wa_w)) wa_bottom=$((wa_y + wa_h))

# on_edges WID "W H": the window has that size and lies on the bottom and right edges.
on_edges() {
  local x y w h
  read -r x y w h <<<"$(window_geometry "$1")" || return 1
  [ "$w $h" = "$2" ] && [ $((x + w)) -eq "$wa_right" ] && [ $((y + h)) -eq "$wa_bottom" ]
}

# Snapping off, so only the fitting can bring the window back to the edges. The stored place
# lies beyond both: the window, 340 x 255 until the first fit, sticks out past the corner.
write_settings Directory1="$pictures" TimerDelay=600000 RandomImages=0 StickyViewer=0 \
  ViewerLeft=$((wa_right - 180)) ViewerTop=$((wa_bottom - 70))

start_glimmora
wait_catalogue
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
# The placeholder (167 x 79) fills the box across its width.
wait_for 10 on_edges "$viewer" "340 161" ||
  fail "the placeholder's window is at $(window_geometry "$viewer"), not 340 x 161 in the bottom-right corner of $wa_x $wa_y $wa_w $wa_h"
focus_window "$viewer"

# Every picture of the folder once, then the first one again: each change of shape is met
# from another one.
for step in 1 2 3 4; do
  mark_trace
  send_keys Right
  wait_trace 10 title || fail "step $step: no picture was shown"
  name=$(trace_text title)
  name=${name#Glimmora Viewer - }
  [ -n "${fitted[$name]:-}" ] || fail "step $step: unexpected title \"$(trace_text title)\""
  wait_for 10 on_edges "$viewer" "${fitted[$name]}" ||
    fail "step $step: $name's window is at $(window_geometry "$viewer"), not ${fitted[$name]} in the bottom-right corner"
done
stop_glimmora

# As tall as the work area at its top: the window touches the top and the bottom, and the
# placeholder's fit takes it to the bottom. Snapping on (the defaults) changes nothing here.
write_settings Directory1="$pictures" TimerDelay=600000 RandomImages=0 \
  ViewerHeight="$wa_h" ViewerLeft=$((wa_x + 300)) ViewerTop="$wa_y"
start_glimmora
wait_catalogue
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window after the restart"
wait_for 10 geometry_is "$viewer" "$((wa_x + 300)) $((wa_bottom - 161)) 340 161" ||
  fail "the window that touched top and bottom is at $(window_geometry "$viewer"), expected $((wa_x + 300)) $((wa_bottom - 161)) 340 161"
