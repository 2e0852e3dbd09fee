# The slide show holds while the pointer rests on the picture and moves on a full interval
# after it leaves. The Pause command in the menu holds it too, also when the pointer comes and
# goes, and a key still steps through the pictures while it is held.
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 200x100 plasma: "$pictures/one.jpg"
/usr/bin/convert -size 100x200 plasma: "$pictures/two.jpg"
/usr/bin/convert -size 150x150 plasma: "$pictures/three.jpg"
reached() { [ "$(now_ms)" -ge "$1" ]; }

read -r wa_x wa_y _ _ <<<"$(work_area)"
interval=3000
write_settings Directory1="$pictures" TimerDelay=$interval RandomImages=0 \
  ViewerLeft=$((wa_x + 200)) ViewerTop=$((wa_y + 150))

# no_slide_until MS WHAT: no picture is shown until that moment.
no_slide_until() {
  wait_for $(($1 / 1000 - $(now_ms) / 1000 + 10)) reached "$1"
  if trace_has title; then
    fail "$2: a slide came: $(trace_lines | grep '^title ' | tr '\n' '|')"
  fi
}

start_glimmora
wait_catalogue # the keys below step through it
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
stable_geometry "$viewer" >/dev/null || fail "the viewer did not settle"
mark_trace
wait_trace $((interval / 1000 + 10)) title || fail "the slide show did not start"

# The pointer rests on the picture: three intervals pass without a slide.
mark_trace
hover_window "$viewer"
wait_trace 10 slide-show held || fail "the pointer on the picture did not hold the slide show"
mark_trace
no_slide_until $(($(now_ms) + 3 * interval)) "while the pointer rested on the picture"

# It leaves: the next slide comes a full interval later, not at once.
mark_trace
left_ms=$(now_ms)
leave_window "$viewer"
wait_trace 10 slide-show running || fail "the slide show did not go on when the pointer left"
no_slide_until $((left_ms + interval - 1000)) "right after the pointer left"
wait_trace $((interval / 1000 + 10)) title || fail "no slide came after the pointer left"

# Pause from the tray menu holds the show; the pointer coming and going does not end it.
mark_trace
tray_menu p
wait_trace 10 slide-show held || fail "Pause did not hold the slide show"
hover_window "$viewer"
leave_window "$viewer"
trace_has slide-show running && fail "the pointer leaving ended the pause"
# A key steps to the next picture; the show stays held.
focus_window "$viewer"
send_keys Right
wait_trace 10 title || fail "Right showed no picture while paused"
mark_trace
no_slide_until $(($(now_ms) + 2 * interval)) "after a key step while paused"
trace_has slide-show running && fail "a key step ended the pause"

# Pause again lets go: the show goes on.
tray_menu p
wait_trace 10 slide-show running || fail "choosing Pause again did not let the show go on"
wait_trace $((interval / 1000 + 10)) title || fail "no slide came after the pause ended"
