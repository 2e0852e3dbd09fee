# With a large catalogue the viewer comes up without waiting for it, and the options dialog,
# which opens at start only when there are no pictures, never opens. The picture files are
# empty: with no slide show nothing is decoded.
source "$(dirname "$0")/lib.sh"

library=$E2E_TMP/library
for ((f = 0; f < 200; f++)); do
  mkdir -p "$library/$f"
  (cd "$library/$f" && seq -f "%g.jpg" 1 100 | xargs touch)
done
settings=()
for ((f = 0; f < 200; f++)); do settings+=("Directory$((f + 1))=$library/$f"); done
write_settings "${settings[@]}" TimerDelay=0

start_glimmora
wait_trace 10 shown || fail "the viewer was not shown"
wait_catalogue 60
catalogue_is 20000 || fail "the catalogue holds $(trace_text catalogue) pictures, expected 20000"
# A round trip through the tray menu: a dialog opened with the catalogue would be up by now.
tray_menu h
wait_trace 10 hidden || fail "Hide did not hide the viewer"
window_gone "Glimmora Options" || fail "the options dialog opened although there are pictures"
trace_has error && fail "an error was reported: $(trace_text error)"
exit_glimmora
