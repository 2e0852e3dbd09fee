# Random order without repeats: with the switch on, the slide show shows every picture once
# before any again, and never one twice in a row. The menu turns it off, and that is saved.
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
for name in one two three four; do
  /usr/bin/convert -size 160x120 plasma: "$pictures/$name.jpg"
done

read -r wa_x wa_y _ _ <<<"$(work_area)"
interval=1000
write_settings Directory1="$pictures" TimerDelay=$interval RandomImages=1 ShuffleDeck=1 \
  ViewerLeft=$((wa_x + 200)) ViewerTop=$((wa_y + 150))
start_glimmora
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
# The pointer away from the picture, so that it does not hold the show.
leave_window "$viewer"

slides() { trace_lines | sed -n 's/^title Glimmora Viewer - \(..*\)$/\1/p'; }
eight_slides() { [ "$(slides | wc -l)" -ge 8 ]; }
wait_for $((8 * interval / 1000 + 20)) eight_slides || fail "eight slides did not come: $(slides | tr '\n' ' ')"
mapfile -t shown < <(slides | head -n 8)
for round in 0 4; do
  distinct=$(printf '%s\n' "${shown[@]:round:4}" | sort -u | wc -l)
  [ "$distinct" -eq 4 ] || fail "a round of four slides repeated a picture: ${shown[*]}"
done
for i in 1 2 3 4 5 6 7; do
  [ "${shown[i]}" != "${shown[i - 1]}" ] || fail "one picture came twice in a row: ${shown[*]}"
done

tray_menu n
exit_glimmora
[ "$(settings_dword ShuffleDeck)" = 0 ] || fail "turning the switch off was not saved"
