# An open error box locks nobody out: with a damaged picture in a running slide show, the
# failure is reported every round but only one box with its text opens, the viewer's menu and
# the tray menu still open, and Exit ends the program.
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 400x300 plasma: "$pictures/a-good.jpg"
echo "this is no picture" >"$pictures/b-text.jpg"
read -r wa_x wa_y _ _ <<<"$(work_area)"
write_settings Directory1="$pictures" TimerDelay=1000 RandomImages=0 \
  ViewerLeft=$((wa_x + 100)) ViewerTop=$((wa_y + 100))

start_glimmora
wait_catalogue
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
# error_boxes: the program's open windows other than the viewer, one id a line.
error_boxes() {
  local w
  for w in $(client_windows); do
    [ "$w" != "$viewer" ] && [ "$(window_pid "$w")" = "$GLIMMORA_PID" ] && window_viewable "$w" && echo "$w"
  done
  return 0
}
wait_for 20 eval '[ -n "$(error_boxes)" ]' || fail "no error box opened"
box=$(error_boxes | sed -n 1p)

# Two more rounds: each failure is traced, and a picture shown after the last one tells that
# its box would have opened by now.
wait_for 20 eval '[ "$(grep -c "^error " "$TRACE")" -ge 3 ]' ||
  fail "$(grep -c '^error ' "$TRACE") errors traced in 20 s, expected one a round"
mark_trace
wait_trace 10 title || fail "the slide show stopped"
boxes=$(error_boxes | wc -l)
[ "$boxes" -eq 1 ] || fail "$boxes error boxes with the same text are open, expected one"

# The viewer's menu, from a right click on the picture.
read -r x y <<<"$(window_center "$viewer")"
move_pointer "$x" "$y"
click 3
wait_for 10 menu_open || fail "with an error box open the viewer's menu did not open"
menu_key Escape
wait_for 10 menu_closed || fail "Escape did not close the viewer's menu"
window_viewable "$box" || fail "the error box closed"

# The tray menu, and its Exit.
exit_glimmora
trace_has exit || fail "the program did not run its exit sequence"
