# The slide timer shows the catalogue's pictures in order, starting with the second one and
# wrapping at the end; any key, also one that steps nowhere, makes the next slide a full
# interval away. A key step whose picture fails to load leaves the slide show stopped until
# a later key press completes.
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 200x100 plasma: "$pictures/one.jpg"
/usr/bin/convert -size 100x200 plasma: "$pictures/two.jpg"
/usr/bin/convert -size 150x150 plasma: "$pictures/three.jpg"
mapfile -t catalogue < <(ls -U "$pictures")
# reached MS: that moment has passed (for waits that watch for something not to happen).
reached() { [ "$(now_ms)" -ge "$1" ]; }

read -r wa_x wa_y _ _ <<<"$(work_area)"
interval=3000
write_settings Directory1="$pictures" TimerDelay=$interval RandomImages=0 \
  ViewerLeft=$((wa_x + 200)) ViewerTop=$((wa_y + 150))

# next_slide WHAT NAME: waits for the first picture after the mark, which must be NAME, and
# moves the mark past it; sets slide_ms to the moment it was seen.
next_slide() {
  local line
  wait_trace $((interval / 1000 + 10)) title || fail "$1: no slide came"
  slide_ms=$(now_ms)
  line=$(grep -n -m 1 '^title ' <<<"$(trace_lines)")
  TRACE_MARK=$((TRACE_MARK + ${line%%:*}))
  [ "${line#*:}" = "title Glimmora Viewer - $2" ] ||
    fail "$1: the title is \"${line#*:title }\", expected \"Glimmora Viewer - $2\""
}

# The first slide is counted from the show, which titles the window with no picture: on a
# slow machine it can come before the viewer has the focus.
start_glimmora
wait_catalogue
wait_trace 10 shown || fail "the viewer was not shown"
mark_trace
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
focus_window "$viewer"

next_slide "the first slide" "${catalogue[1]}"
next_slide "the second slide" "${catalogue[2]}"

# Halfway to the next slide, a key that steps nowhere. The slide that was due comes well
# inside the following 2.4 s; the restarted countdown ends after them, even if the timer
# fires a little early.
wait_for 10 reached $((slide_ms + interval / 2))
mark_trace
# Measured from the press: send_keys returns only once the program has reported the key.
key_ms=$(now_ms)
send_keys space
wait_for 10 reached $((key_ms + 2400))
if trace_has title; then
  fail "a slide came $(($(now_ms) - key_ms)) ms or less after the space bar: the key did not restart the countdown"
fi
next_slide "the slide after the space bar" "${catalogue[0]}"
stop_glimmora

# A key step onto a picture that cannot be read. The slides stop; Enter closes the box and a
# key that completes starts them again.
echo "this is no picture" >"$pictures/broken.jpg"
rm "$pictures/one.jpg" "$pictures/three.jpg"
# Long enough that no slide comes before the first key, however slowly the viewer gets the focus.
interval=6000
write_settings Directory1="$pictures" TimerDelay=$interval RandomImages=0 \
  ViewerLeft=$((wa_x + 200)) ViewerTop=$((wa_y + 150))
start_glimmora
wait_catalogue
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window after the restart"
focus_window "$viewer"
# Right steps through the two pictures; every press restarts the countdown, so no slide
# comes in between.
for _ in 1 2; do
  mark_trace
  send_keys Right
  wait_for 10 eval 'trace_has title || trace_has error' || fail "Right showed nothing"
  trace_has error && break
done
trace_has error || fail "no error after stepping onto broken.jpg with Right"
failed_ms=$(now_ms)
[[ $(trace_text error) =~ ^JPEG\ error\ \#[0-9]+\.$ ]] || fail "the error reads \"$(trace_text error)\""
box=$(wait_window 10 "$(grep '^title ' "$TRACE" | tail -n 1 | sed 's/^title //')" "$GLIMMORA_PID") ||
  fail "no error box captioned with the title of the picture on screen"
mark_trace
wait_for $((2 * interval / 1000 + 10)) reached $((failed_ms + 2 * interval + 500))
if trace_has title || trace_has error; then
  fail "after the failed key step the slide show went on: $(trace_lines | tr '\n' '|')"
fi
focus_window "$box"
send_keys Return
wait_for 10 eval '! window_viewable "$box"' || fail "Enter did not close the error box"
focus_window "$viewer"
mark_trace
send_keys space
wait_for $((interval / 1000 + 10)) eval 'trace_has title || trace_has error' ||
  fail "no slide came after a key press completed"
