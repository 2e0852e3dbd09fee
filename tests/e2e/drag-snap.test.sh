# Dragging the picture with the left button moves the window; dropped with a side 20 pixels
# inside the work area it snaps onto that edge, at 21 pixels it stays where it was dropped.
# The right button never moves the window: it opens the command menu.
source "$(dirname "$0")/lib.sh"

read -r wa_x wa_y _ _ <<<"$(work_area)"
left=$((wa_x + 300)) top=$((wa_y + 200))
write_settings ViewerLeft=$left ViewerTop=$top

start_glimmora
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
wait_for 10 geometry_is "$viewer" "$left $top 340 161" ||
  fail "the viewer is at $(window_geometry "$viewer"), expected $left $top 340 161"
# With no pictures the options dialog opens too; it is not needed here.
close_options_dialog

# drop_at X Y EXPECTED_X EXPECTED_Y: drags the window so that its top-left corner is dropped
# at X,Y and checks where it lands.
drop_at() {
  local x y
  read -r x y _ _ <<<"$(window_geometry "$viewer")"
  drag_window "$viewer" $(($1 - x)) $(($2 - y))
  wait_for 10 geometry_is "$viewer" "$3 $4 340 161" ||
    fail "dropped at $1,$2 the window is at $(window_geometry "$viewer"), expected $3 $4 340 161"
}

# Left side 20 pixels in: onto the left edge; top 21 pixels in: stays.
drop_at $((wa_x + 20)) $((wa_y + 21)) "$wa_x" $((wa_y + 21))
# Away from the edges and back: left 21 pixels in stays; top 20 pixels in snaps.
drop_at $((wa_x + 200)) $((wa_y + 200)) $((wa_x + 200)) $((wa_y + 200))
drop_at $((wa_x + 21)) $((wa_y + 20)) $((wa_x + 21)) "$wa_y"

# A right-button drag: the window stays, the menu opens. The pointer goes up and to the left,
# away from the menu, so that the release chooses no item.
placed=$(window_geometry "$viewer")
read -r x y <<<"$(window_center "$viewer")"
move_pointer "$x" "$y"
mouse_down 3
xdotool mousemove $((x - 60)) $((y - 40))
wait_for 10 pointer_at $((x - 60)) $((y - 40)) || true
mouse_up 3
wait_for 10 menu_open || fail "the right button opened no menu"
[ "$(window_geometry "$viewer")" = "$placed" ] ||
  fail "a right-button drag moved the window from $placed to $(window_geometry "$viewer")"
menu_key Escape
wait_for 10 menu_closed || fail "Escape did not close the menu"
stable_geometry "$viewer" >/dev/null || fail "the viewer did not settle"
[ "$(window_geometry "$viewer")" = "$placed" ] ||
  fail "after the right-button drag the window moved from $placed to $(window_geometry "$viewer")"
running || fail "the program ended"
