# The viewer's menu opens when the right button comes up over the viewer, where the pointer
# is then; a press alone opens nothing, and a release outside the viewer opens no menu.
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 400x300 plasma: "$pictures/a.jpg"
read -r wa_x wa_y _ _ <<<"$(work_area)"
left=$((wa_x + 300)) top=$((wa_y + 200))
write_settings Directory1="$pictures" TimerDelay=600000 ViewerLeft=$left ViewerTop=$top

start_glimmora
wait_catalogue
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
wait_for 10 geometry_is "$viewer" "$left $top 340 161" ||
  fail "the viewer is at $(window_geometry "$viewer"), expected $left $top 340 161"
read -r x y <<<"$(window_center "$viewer")"

# Pressed over the viewer, moved within it, released: the menu opens at the release.
move_pointer "$x" "$y"
mark_trace
mouse_down 3
wait_trace 10 mouse-down right || fail "the viewer saw no right-button press"
if menu_open || trace_has menu; then
  mouse_up 3
  fail "the menu opened on the right button's press"
fi
xdotool mousemove $((x - 60)) $((y - 40))
wait_for 10 pointer_at $((x - 60)) $((y - 40)) || true
mouse_up 3
wait_for 10 menu_open || fail "the right button's release opened no menu"
read -r mx my _ _ <<<"$(window_geometry "$(menu_window)")"
[ "$mx $my" = "$((x - 60)) $((y - 40))" ] ||
  fail "the menu opened at $mx,$my, expected the release point $((x - 60)),$((y - 40))"
menu_key Escape
wait_for 10 menu_closed || fail "Escape did not close the menu"

# Pressed over the viewer, released outside it: no menu. (Moved off the first spot, so that
# this is no double-click.)
move_pointer $((x + 20)) $((y + 20))
mark_trace
mouse_down 3
wait_trace 10 mouse-down right || fail "the viewer saw no right-button press"
xdotool mousemove $((left + 400)) $((y + 20))
wait_for 10 pointer_at $((left + 400)) $((y + 20)) || true
mouse_up 3
wait_trace 10 mouse-up right || fail "the viewer saw no right-button release"
if menu_open || trace_has menu; then fail "a release outside the viewer opened the menu"; fi
running || fail "the program ended"
