# Photos named in other scripts than ASCII (Ærø 東京.jpg) are shown and named in the title, and
# one such photo added to the listed folder joins the slide show. Runs on Linux and, under Wine,
# against the Windows build, which reads names as UTF-8.
source "$(dirname "$0")/lib.sh"

photos=$E2E_TMP/photos
mkdir -p "$photos"
first='Ærø 東京.jpg'
added='Ñandú 大阪.jpg'
/usr/bin/convert -size 400x300 plasma: "jpeg:$photos/$first"
write_settings Directory1="$photos" TimerDelay=1000 RandomImages=0
start_glimmora
wait_catalogue
catalogue_is 1 || fail "the catalogue holds $(trace_text catalogue) pictures, expected 1"
wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID" >/dev/null || fail "no viewer window"
wait_trace 20 title "Glimmora Viewer - $first" || fail "$first was not shown: $(trace_text title)"

mark_trace
/usr/bin/convert -size 300x300 plasma: "jpeg:$E2E_TMP/whole.jpg"
mv "$E2E_TMP/whole.jpg" "$photos/$added"
wait_trace 30 catalogue 2 || fail "$added did not join the catalogue: $(trace_text catalogue)"
wait_trace 20 title "Glimmora Viewer - $added" || fail "$added was not shown: $(trace_text title)"
if grep -q '^error ' "$TRACE"; then fail "an error was reported: $(grep '^error ' "$TRACE" | head -n 1)"; fi
running || fail "the program ended"
