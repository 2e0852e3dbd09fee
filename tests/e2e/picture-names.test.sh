# The slide show takes JPEG files under every usual extension, in any letter case, and nothing
# else: a folder of a.JPEG, b.jpe, c.Jfif, d.jpg and e.png shows the first four, round and
# round, and never the PNG.
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
for name in a.JPEG b.jpe c.Jfif d.jpg; do
  /usr/bin/convert -size 120x90 plasma: "jpeg:$pictures/$name"
done
/usr/bin/convert -size 120x90 plasma: "png:$pictures/e.png"

read -r wa_x wa_y _ _ <<<"$(work_area)"
write_settings Directory1="$pictures" TimerDelay=1500 RandomImages=0 \
  ViewerLeft=$((wa_x + 100)) ViewerTop=$((wa_y + 100))

start_glimmora
wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID" >/dev/null || fail "no viewer window"
for name in a.JPEG b.jpe c.Jfif d.jpg; do
  wait_trace 30 title "Glimmora Viewer - $name" || fail "$name was never shown"
done
# A second round: the PNG would have come by now.
mark_trace
wait_trace 30 title "Glimmora Viewer - d.jpg" || fail "the slide show did not go round again"
if grep -qxF "title Glimmora Viewer - e.png" "$TRACE"; then fail "the PNG was shown"; fi
if grep -q '^error ' "$TRACE"; then fail "an error was reported: $(grep '^error ' "$TRACE" | head -n 1)"; fi
running || fail "the program ended"
