# The options dialog's settings act on the running viewer at once: the width box keeps the
# right edge, an emptied height box applies its minimum and a number being typed applies as
# it stands, the transparency box makes the viewer opaque and back, and the snapping switch
# and distance change where a dragged window lands. A distance that is no number is refused
# with an error box for every keystroke.
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
# Fitted to 150 x 255: left of the centred dialog.
/usr/bin/convert -size 100x170 xc:'rgb(200,60,30)' "$pictures/flat.jpg"
read -r wa_x wa_y _ _ <<<"$(work_area)"
left=$((wa_x + 40)) top=$((wa_y + 400))
write_settings Directory1="$pictures" TimerDelay=600000 RandomImages=0 ViewerLeft=$left ViewerTop=$top

saved_is() { [ "$(settings_dword "$1")" = "$2" ]; }

# expect_geometry WHAT "X Y W H"
expect_geometry() {
  wait_for 10 geometry_is "$viewer" "$2" ||
    fail "$1: the viewer is at $(window_geometry "$viewer"), expected $2"
}

open_dialog() {
  tray_menu o
  dialog=$(wait_window 10 "Glimmora Options" "$GLIMMORA_PID") || fail "the Options command did not open the dialog"
  focus_window "$dialog"
}

# close_dialog NAME VALUE: closes the dialog and waits until the settings it saves hold VALUE
# for NAME.
close_dialog() {
  # The close box's request, through the window manager (Alt+F4 can be lost while the
  # focus is still moving).
  wmctrl -i -c "$dialog"
  wait_for 10 window_gone "Glimmora Options" || fail "the close box did not close the options dialog"
  wait_for 10 saved_is "$1" "$2" ||
    fail "closing the dialog saved $1 $(settings_dword "$1" || echo missing), expected $2"
}

start_glimmora
wait_catalogue
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
focus_window "$viewer"
mark_trace
send_keys Right
wait_trace 10 title "Glimmora Viewer - flat.jpg" || fail "the picture was not shown"
expect_geometry "the picture" "$left $top 150 255"
right=$((left + 150)) bottom=$((top + 255))

open_dialog
# From the time box (its label's accelerator) the height and width boxes follow.
send_keys alt+c Tab Tab ctrl+a 1 0 0
expect_geometry "width 100" "$((right - 100)) $top 100 255"
send_keys shift+Tab ctrl+a BackSpace
expect_geometry "an emptied height box" "$((right - 100)) $((bottom - 10)) 100 10"
send_keys 3
expect_geometry "height 3, being typed" "$((right - 100)) $((bottom - 3)) 100 3"
send_keys Tab
expect_geometry "height 3, left behind" "$((right - 100)) $((bottom - 10)) 100 10"

# Transparency off makes the viewer opaque; on again brings the same strength back.
send_keys alt+t
wait_for 10 opacity_is "$viewer" 4294967295 ||
  fail "unchecking Transparency left the opacity at $(opacity "$viewer")"
send_keys alt+t
wait_for 10 opacity_is "$viewer" $((0x9a9a9a9a)) ||
  fail "checking Transparency again gave the opacity $(opacity "$viewer"), expected alpha 154"

# Snapping off: a window dropped 20 pixels from the left edge stays there. (The box's own
# accelerator clicks it only a moment later, after the dialog may have closed; the space bar
# clicks at once.)
send_keys alt+c Tab Tab Tab space
close_dialog StickyViewer 0
saved_is ViewerWidth 100 || fail "ViewerWidth saved as $(settings_dword ViewerWidth || echo missing), expected 100"
saved_is ViewerHeight 10 || fail "ViewerHeight saved as $(settings_dword ViewerHeight || echo missing), expected 10"
# drop_left X: drags the window so that its left side is dropped at X.
drop_left() {
  local x
  read -r x _ _ _ <<<"$(window_geometry "$viewer")"
  drag_window "$viewer" $(($1 - x)) 0
}
drop_left $((wa_x + 20))
expect_geometry "dropped 20 pixels from the left with snapping off" \
  "$((wa_x + 20)) $((bottom - 10)) 100 10"

# Snapping on with a distance of 50: dropped 50 pixels from the left edge, it lands on it.
open_dialog
send_keys alt+c Tab Tab Tab space
close_dialog StickyViewer 1
open_dialog
send_keys alt+c Tab Tab Tab Tab ctrl+a 5 0
close_dialog StickAt 50
drop_left $((wa_x + 200))
expect_geometry "dropped 200 pixels from the left" "$((wa_x + 200)) $((bottom - 10)) 100 10"
drop_left $((wa_x + 50))
expect_geometry "dropped 50 pixels from the left with a distance of 50" \
  "$wa_x $((bottom - 10)) 100 10"

# Each letter typed into the distance box is refused with its own error box; the distance
# stays 50.
open_dialog
send_keys alt+c Tab Tab Tab Tab ctrl+a BackSpace
for letter in a b c; do
  send_keys "$letter"
  box=$(wait_window 10 "Error" "$GLIMMORA_PID") || fail "typing '$letter' as the distance showed no error box"
  focus_window "$box"
  send_keys Return
  wait_for 10 window_gone "Error" || fail "Enter did not close the error box"
  focus_window "$dialog"
done
close_dialog StickAt 50
