# Clicks on what the viewer draws fully see-through go to the window beneath, as if the viewer
# were not there: the pure fuchsia half of a picture, and the whole of a picture of no size.
# Clicks on the rest of the picture still reach the viewer.
source "$(dirname "$0")/lib.sh"

# The upper half decodes to pure fuchsia, the key colour (see options-dialog.test.sh).
pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 100x85 xc:'rgb(128,255,255)' -size 100x85 xc:'rgb(90,110,190)' -append \
  -set colorspace YCbCr "$pictures/a-flat.jpg"
[ "$(djpeg -pnm "$pictures/a-flat.jpg" | /usr/bin/convert - -format '%[pixel:p{50,40}]' info:)" = "srgb(255,0,255)" ] ||
  fail "the picture's upper half does not decode to pure fuchsia"
# A picture of no bytes: nothing of it is drawn.
: >"$pictures/b-empty.jpg"
read -r wa_x wa_y _ _ <<<"$(work_area)"
left=$((wa_x + 200)) top=$((wa_y + 150))
write_settings Directory1="$pictures" TimerDelay=600000 RandomImages=0 ViewerLeft=$left ViewerTop=$top

# The window beneath: xev reports every button press it gets.
xev -geometry 600x450+$((wa_x + 100))+$((wa_y + 100)) -event button >"$E2E_TMP/xev.log" 2>&1 &
xev_pid=$!
e2e_pids+=("$xev_pid")
target=$(wait_window 10 "Event Tester") || fail "no xev window"

start_glimmora
wait_catalogue
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
wait_trace 10 shown || fail "the viewer was not shown"
# The catalogue's order is the folder's: the first Right shows one of the two pictures.
focus_window "$viewer"
mark_trace
send_keys Right
wait_for 10 eval 'trace_has title || trace_has error' || fail "Right showed no picture"
if ! trace_has title "Glimmora Viewer - a-flat.jpg"; then
  focus_window "$viewer"
  mark_trace
  send_keys Right
  wait_trace 10 title "Glimmora Viewer - a-flat.jpg" || fail "the picture was not shown"
fi
# 100 x 170 fitted into 340 x 255.
wait_for 10 geometry_is "$viewer" "$left $top 150 255" ||
  fail "the viewer is at $(window_geometry "$viewer"), expected $left $top 150 255"

presses() { grep -c '^ButtonPress' "$E2E_TMP/xev.log" || true; }

# click_through X Y: a double-click at X,Y reaches the window beneath, not the viewer.
click_through() {
  local before
  move_pointer "$1" "$2"
  before=$(presses)
  mark_trace
  click 1 double
  wait_for 10 eval '[ "$(presses)" -ge $((before + 2)) ]' ||
    fail "a double-click at $1,$2 did not reach the window beneath"
  if trace_has mouse-down; then fail "a double-click at $1,$2 reached the viewer"; fi
  if window_shown "Glimmora Options" "$GLIMMORA_PID"; then
    fail "a double-click at $1,$2 opened the options dialog"
  fi
}

# The fuchsia half.
click_through $((left + 75)) $((top + 40))

# The other half takes the click.
move_pointer $((left + 75)) $((top + 200))
mark_trace
before=$(presses)
click 1
wait_trace 10 mouse-down left || fail "a click on the picture's drawn half did not reach the viewer"
[ "$(presses)" -eq "$before" ] || fail "a click on the picture's drawn half reached the window beneath"

# The picture of no bytes cannot be fitted (its error box names why); nothing of it is drawn,
# so no part of the viewer takes a click.
focus_window "$viewer"
mark_trace
send_keys Right
wait_trace 10 error "Invalid floating point operation." || fail "the empty picture gave no error"
read -r vx vy vw vh <<<"$(stable_geometry "$viewer")"
click_through $((vx + vw / 2)) $((vy + vh / 2))
running || fail "the program ended"
