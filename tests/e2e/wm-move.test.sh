# A move by the window manager (Alt and a left-button drag) is where the viewer stays: the next
# picture keeps it there and Exit saves it. Dropped near a work-area edge it snaps onto the
# edge once the button is released, as the viewer's own drag does.
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 400x300 plasma: "$pictures/a.jpg"
/usr/bin/convert -size 400x300 plasma: "$pictures/b.jpg"
read -r wa_x wa_y _ _ <<<"$(work_area)"
left=$((wa_x + 300)) top=$((wa_y + 200))
write_settings Directory1="$pictures" TimerDelay=600000 RandomImages=0 ViewerLeft=$left ViewerTop=$top

start_glimmora
wait_catalogue
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
wait_for 10 geometry_is "$viewer" "$left $top 340 161" ||
  fail "the viewer is at $(window_geometry "$viewer"), expected $left $top 340 161"

# next_picture: turns the wheel a notch over the viewer and waits for the next picture.
next_picture() {
  local x y
  read -r x y <<<"$(window_center "$viewer")"
  move_pointer "$x" "$y"
  mark_trace
  click 5
  wait_trace 10 title || fail "the wheel brought no picture"
}

# wm_move_to X Y EXPECTED_X EXPECTED_Y: the window manager drags the window's top-left corner
# to X,Y; the viewer ends at the expected place, there also after the next picture.
wm_move_to() {
  local x y
  read -r x y _ _ <<<"$(window_geometry "$viewer")"
  mark_trace
  wm_drag_window "$viewer" $(($1 - x)) $(($2 - y))
  # The program has taken the move over (and snapped it) once it says so.
  wait_trace 10 moved "$3 $4" || fail "the program did not take over the move to $1,$2"
  wait_for 10 geometry_is "$viewer" "$3 $4 340 255" ||
    fail "moved to $1,$2 by the window manager the viewer is at $(window_geometry "$viewer"), expected $3 $4 340 255"
  next_picture
  [ "$(stable_geometry "$viewer")" = "$3 $4 340 255" ] ||
    fail "after the next picture the viewer is at $(window_geometry "$viewer"), expected $3 $4 340 255"
}

next_picture
wait_for 10 geometry_is "$viewer" "$left $top 340 255" ||
  fail "the first picture put the viewer at $(window_geometry "$viewer"), expected $left $top 340 255"
wm_move_to $((left + 240)) $((top + 160)) $((left + 240)) $((top + 160))
# Top 15 pixels below the work area's top: snapped onto it after the release.
wm_move_to $((wa_x + 500)) $((wa_y + 15)) $((wa_x + 500)) "$wa_y"

exit_glimmora
[ "$(settings_dword ViewerLeft)" = $((wa_x + 500)) ] && [ "$(settings_dword ViewerTop)" = "$wa_y" ] ||
  fail "Exit saved $(settings_dword ViewerLeft),$(settings_dword ViewerTop), expected $((wa_x + 500)),$wa_y"
