# The options dialog: it opens on its own when there are no pictures, from the tray menu's
# Options command and from a double-click on the picture, and an open one is brought to the
# front. Its track bar sets the viewer's real opacity, its height box resizes the viewer
# keeping the bottom edge, and closing it writes the settings. About opens the about box,
# which Enter closes and Escape does not.
source "$(dirname "$0")/lib.sh"

# cover WID: opens another program's window over the given one, staying on top as the viewer
# does (an ordinary window cannot cover the dialogs, which stay above the viewer), and
# activates it, so that the given window is no longer in front. Prints the cover's id.
cover() {
  local x y w h cover_pid cover_wid
  read -r x y w h <<<"$(window_geometry "$1")"
  xmessage -title glimmora-cover -geometry "${w}x${h}+$x+$y" cover >/dev/null 2>&1 &
  cover_pid=$!
  cover_wid=$(wait_window 10 glimmora-cover) || fail "the covering window did not open"
  wmctrl -i -r "$cover_wid" -b add,above
  activate_window "$cover_wid"
  wait_for 10 stacked_above "$cover_wid" "$1" || fail "the covering window is not above $1"
  echo "$cover_wid $cover_pid"
}

# ---- No folders: the dialog opens by itself and by every way of asking for it.
start_glimmora
wait_catalogue
dialog=$(wait_window 10 "Glimmora Options" "$GLIMMORA_PID") ||
  fail "the options dialog did not open although there are no pictures"
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
placed=$(stable_geometry "$viewer") || fail "the viewer did not settle"
[ ! -e "$SETTINGS" ] || fail "the settings were written before the dialog was closed"

# The close box's request, through the window manager (Alt+F4 can be lost while the
# focus is still moving).
wmctrl -i -c "$dialog"
wait_for 10 window_gone "Glimmora Options" || fail "the close box did not close the options dialog"
wait_for 10 test -e "$SETTINGS" || fail "closing the options dialog wrote no settings"
[ "$(settings_dword TransparencyValue)" = 154 ] ||
  fail "the saved TransparencyValue is $(settings_dword TransparencyValue || echo missing), expected 154"

tray_menu o
dialog=$(wait_window 10 "Glimmora Options" "$GLIMMORA_PID") || fail "the Options command did not open the dialog"
read -r cover_wid cover_pid <<<"$(cover "$dialog")"
tray_menu o
wait_for 10 stacked_above "$dialog" "$cover_wid" ||
  fail "the Options command did not bring the open dialog to the front"
[ "$(find_window "Glimmora Options" "$GLIMMORA_PID")" = "$dialog" ] || fail "a second options dialog opened"

activate_window "$cover_wid"
wait_for 10 stacked_above "$cover_wid" "$dialog" || fail "the covering window did not come to the front"
read -r x y <<<"$(window_center "$viewer")"
click_at "$x" "$y" 1 double
wait_for 10 stacked_above "$dialog" "$cover_wid" ||
  fail "a double-click on the picture did not bring the open dialog to the front"
kill "$cover_pid"

wmctrl -i -c "$dialog"
wait_for 10 window_gone "Glimmora Options" || fail "the close box did not close the options dialog"
click_at "$x" "$y" 1 double
wait_window 10 "Glimmora Options" "$GLIMMORA_PID" >/dev/null ||
  fail "a double-click on the picture did not open the options dialog"
# The second press of a double-click starts a drag, but without a motion nothing moves.
[ "$(window_geometry "$viewer")" = "$placed" ] ||
  fail "the double-clicks moved the viewer from $placed to $(window_geometry "$viewer")"

tray_menu a
about=$(wait_window 10 "About" "$GLIMMORA_PID") || fail "About did not open the about box"
focus_window "$about"
send_keys Escape
# Escape is no way out of the about box: after it, Enter must still find the box open.
# About chosen again while the box is open fails, and the box stays as it was.
mark_trace
tray_menu a
wait_trace 10 error "Cannot make a visible window modal." ||
  fail "About chosen with the box open reported no error: $(trace_text error)"
window_viewable "$about" || fail "the about box closed"
box=$(wait_window 10 "Glimmora Viewer - " "$GLIMMORA_PID") ||
  fail "no error box captioned \"Glimmora Viewer - \""
focus_window "$box"
send_keys Return
wait_for 10 window_gone "Glimmora Viewer - " || fail "Enter did not close the error box"
window_viewable "$about" || fail "the about box closed with the error box"
focus_window "$about"
send_keys Return
wait_for 10 window_gone "About" || fail "Enter did not close the about box"
exit_glimmora

# ---- A picture of two flat colours: the track bar's ends give an opaque and an invisible
# viewer. The upper half is pure fuchsia, the key colour, which always shows what lies beneath.
# It is written as YCbCr values that only decode to it exactly because the conversion clips
# them: fuchsia itself, turned into YCbCr and back, comes out a step off.
pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 100x85 xc:'rgb(128,255,255)' -size 100x85 xc:'rgb(90,110,190)' -append \
  -set colorspace YCbCr "$pictures/flat.jpg"
colour=$(/usr/bin/convert "$pictures/flat.jpg" -format '%[fx:int(255*p{50,130}.r+.5)] %[fx:int(255*p{50,130}.g+.5)] %[fx:int(255*p{50,130}.b+.5)]' info:)
[ "$(djpeg -pnm "$pictures/flat.jpg" | /usr/bin/convert - -format '%[pixel:p{50,40}]' info:)" = "srgb(255,0,255)" ] ||
  fail "the picture's upper half does not decode to pure fuchsia"
read -r wa_x wa_y _ _ <<<"$(work_area)"
# Fitted to 150 x 255: left of the centred dialog, and clear of the edges.
left=$((wa_x + 40)) top=$((wa_y + 400))
write_settings Directory1="$pictures" TimerDelay=600000 RandomImages=0 ViewerLeft=$left ViewerTop=$top

start_glimmora
wait_catalogue
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
focus_window "$viewer"
mark_trace
send_keys Right
wait_trace 10 title "Glimmora Viewer - flat.jpg" || fail "the picture was not shown"
wait_for 10 geometry_is "$viewer" "$left $top 150 255" ||
  fail "the viewer is at $(window_geometry "$viewer"), expected $left $top 150 255"
# The picture is drawn at 1.5 times its size: rows 40 and 130 fall at 60 and 195.
px=$((left + 75)) py=$((top + 195)) ky=$((top + 60))
background=$(pixel $((wa_x + 600)) $((wa_y + 100)))
# The default alpha, 154 of 255, over the background.
read -r -a c <<<"$colour"
read -r -a b <<<"$background"
blend=
for i in 0 1 2; do blend+="$(((c[i] * 154 + b[i] * 101 + 127) / 255)) "; done
wait_for 10 pixel_is "$px" "$py" "$blend" 4 ||
  fail "the translucent viewer's pixel is $(pixel "$px" "$py"), expected $blend ($colour at alpha 154 over $background)"
pixel_is "$px" "$ky" "$background" 4 ||
  fail "the fuchsia half of the translucent viewer reads $(pixel "$px" "$ky"), expected the background's $background"

tray_menu o
dialog=$(wait_window 10 "Glimmora Options" "$GLIMMORA_PID") || fail "the Options command did not open the dialog"
focus_window "$dialog"
# The time box's label leads to it; the track bar lies five stops before it.
send_keys alt+c shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab End
wait_for 10 opacity_is "$viewer" 4294967295 ||
  fail "End on the track bar left the viewer's opacity at $(opacity "$viewer"), expected 4294967295"
wait_for 10 pixel_is "$px" "$py" "$colour" 4 ||
  fail "the opaque viewer's pixel is $(pixel "$px" "$py"), expected the picture's $colour"
pixel_is "$px" "$ky" "$background" 4 ||
  fail "the fuchsia half of the opaque viewer reads $(pixel "$px" "$ky"), expected the background's $background"
send_keys Home
wait_for 10 pixel_is "$px" "$py" "$background" 4 ||
  fail "the invisible viewer's pixel is $(pixel "$px" "$py"), expected the background's $background"
send_keys End
wait_for 10 pixel_is "$px" "$py" "$colour" 4 ||
  fail "back at the track bar's end the pixel is $(pixel "$px" "$py"), expected $colour"

# Typed into the height box, each keystroke resizes the viewer; the bottom edge stays.
bottom=$((top + 255))
send_keys alt+c Tab ctrl+a 2 0 0
wait_for 10 geometry_is "$viewer" "$left $((bottom - 200)) 150 200" ||
  fail "after typing 200 as the height the viewer is at $(window_geometry "$viewer"), expected $left $((bottom - 200)) 150 200"

wmctrl -i -c "$dialog"
wait_for 10 window_gone "Glimmora Options" || fail "the close box did not close the options dialog"
wait_for 10 eval '[ "$(settings_dword ViewerHeight)" = 200 ]' ||
  fail "closing the dialog saved ViewerHeight $(settings_dword ViewerHeight || echo missing), expected 200"
[ "$(settings_dword TransparencyValue)" = 255 ] ||
  fail "closing the dialog saved TransparencyValue $(settings_dword TransparencyValue || echo missing), expected 255"
