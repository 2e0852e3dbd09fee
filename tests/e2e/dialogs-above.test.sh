# The options dialog and the about box stay above the viewer that they belong to, though it stays
# on top of other programs' windows: they open above it and stay there when it or they are
# clicked or it is hidden and shown again, and the viewer still stays above another program's
# window.
source "$(dirname "$0")/lib.sh"

# click_title_bar WID: a left click on the left end of the window's title bar.
click_title_bar() {
  local x y w h ext top=0
  read -r x y w h <<<"$(window_geometry "$1")"
  ext=$(xprop -id "$1" -notype _NET_FRAME_EXTENTS 2>/dev/null || true)
  [[ $ext =~ =\ [0-9]+,\ [0-9]+,\ ([0-9]+), ]] && top=${BASH_REMATCH[1]}
  [ "$top" -gt 0 ] || fail "window $1 has no title bar"
  click_at "$((x + 30))" "$((y + top / 2))" 1
}

# The viewer in the middle of the screen, where the dialogs open. A folder is chosen, so the
# options dialog opens only when asked for (with none it opens by itself, and a menu open at
# that moment would close); the show stands still.
make_pictures "$E2E_TMP/photos" 1
write_settings ViewerLeft=470 ViewerTop=330 ViewerWidth=340 ViewerHeight=255 \
  Directory1="$E2E_TMP/photos" TimerDelay=0
xmessage -geometry +420+280 "another program's window" &
other_pid=$!
e2e_platform_cleanup() { kill "$other_pid" 2>/dev/null || true; }
other=$(wait_window 10 xmessage "$other_pid") || other=$(wait_window 10 xmessage) ||
  fail "the other program's window did not appear"

start_glimmora
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
stable_geometry "$viewer" >/dev/null || fail "the viewer did not settle"
activate_window "$other"
wait_for 10 stacked_above "$viewer" "$other" ||
  fail "the activated window of another program covers the viewer: $(stacking)"

# ---- The options dialog opens above the viewer and stays there, whichever is clicked.
tray_menu o
dialog=$(wait_window 10 "Glimmora Options" "$GLIMMORA_PID") || fail "the options dialog did not open"
stable_geometry "$dialog" >/dev/null || fail "the options dialog did not settle"
wait_for 10 stacked_above "$dialog" "$viewer" || fail "the options dialog opened below the viewer: $(stacking)"
read -r x y <<<"$(window_center "$viewer")"
click_at "$x" "$y" 1
wait_for 10 stacked_above "$dialog" "$viewer" ||
  fail "a click on the viewer put it above the options dialog: $(stacking)"
click_title_bar "$dialog"
wait_for 10 has_focus "$dialog" || fail "a click on the options dialog did not activate it"
stacked_above "$dialog" "$viewer" || fail "the clicked options dialog is below the viewer: $(stacking)"

# The other program, activated, goes under the viewer and its dialog alike.
activate_window "$other"
wait_for 10 stacked_above "$viewer" "$other" ||
  fail "the activated window of another program covers the viewer: $(stacking)"
stacked_above "$dialog" "$viewer" || fail "the options dialog went below the viewer: $(stacking)"

# Hidden and shown again with the dialog open, the viewer comes back below it.
mark_trace
tray_menu h
wait_trace 10 hidden || fail "Hide did not hide the viewer"
tray_menu s
wait_trace 10 shown || fail "Show did not show the viewer"
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "the viewer did not come back"
wait_for 10 stacked_above "$dialog" "$viewer" ||
  fail "the viewer came back above the options dialog: $(stacking)"

# ---- The about box likewise.
tray_menu a
about=$(wait_window 10 "About" "$GLIMMORA_PID") || fail "About did not open the about box"
stable_geometry "$about" >/dev/null || fail "the about box did not settle"
wait_for 10 stacked_above "$about" "$viewer" || fail "the about box opened below the viewer: $(stacking)"
click_title_bar "$about"
wait_for 10 has_focus "$about" || fail "a click on the about box did not activate it"
stacked_above "$about" "$viewer" || fail "the clicked about box is below the viewer: $(stacking)"
activate_for_keys "$about"
send_keys Return
wait_for 10 window_gone "About" || fail "Enter did not close the about box"
exit_glimmora
