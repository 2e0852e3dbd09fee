# A photo written into a listed folder joins the catalogue without Refresh once it is
# complete, never while it is still being written; a photo removed leaves it again, and
# stepping on brings no error.
source "$(dirname "$0")/lib.sh"

photos=$E2E_TMP/photos
make_pictures "$photos" 2
write_settings Directory1="$photos" TimerDelay=0 RandomImages=0
start_glimmora
wait_catalogue
catalogue_is 2 || fail "the catalogue holds $(trace_text catalogue) pictures, expected 2"
window_gone "Glimmora Options" || fail "the options dialog opened although there are pictures"
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"

# Written slowly, in pieces a quarter of a second apart, for three seconds.
/usr/bin/convert -size 400x300 plasma: "$E2E_TMP/whole.jpg"
size=$(stat -c %s "$E2E_TMP/whole.jpg")
piece=$(((size + 11) / 12))
mark_trace
for ((i = 0; i < 12; i++)); do
  dd if="$E2E_TMP/whole.jpg" of="$photos/new.jpg" bs="$piece" skip="$i" seek="$i" count=1 \
    conv=notrunc status=none
  if trace_has catalogue 3; then
    fail "the photo joined the catalogue while it was still being written (piece $i of 12)"
  fi
  sleep 0.25 # the writer's pace, not a wait for the program
done
wait_trace 10 catalogue 3 || fail "the complete photo did not join the catalogue: $(trace_text catalogue)"

# Stepped onto, then removed: going back to it in the history brings no error box.
focus_window "$viewer"
mark_trace
shown_new() { [[ $(trace_text title) == *new.jpg ]]; }
for _ in 1 2 3; do
  send_keys Right
  wait_for 5 shown_new && break
done
shown_new || fail "the new photo was never shown: $(trace_text title)"
mark_trace
rm "$photos/new.jpg"
wait_trace 10 catalogue 2 || fail "the removed photo stayed in the catalogue: $(trace_text catalogue)"
send_keys Right Left Right Right Right
trace_has error && fail "stepping after the removal reported an error: $(trace_text error)"
window_gone "Error" || fail "an error box is open"
exit_glimmora
