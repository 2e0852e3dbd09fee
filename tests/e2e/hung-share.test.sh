# A listed folder whose share stops answering while the slide show runs does not stop the show:
# a tick's picture still unread one interval later is given up, and the show goes on with the
# pictures of the folder that still answers.
source "$(dirname "$0")/lib.sh"

photos=$E2E_TMP/photos
share=$E2E_TMP/share-stalled
make_pictures "$photos" 2
mkdir -p "$share"
/usr/bin/convert -size 80x40 plasma: "$share/s0.jpg"
cp "$share/s0.jpg" "$share/s1.jpg"
read -r wa_x wa_y _ _ <<<"$(work_area)"
write_settings Directory1="$photos" Directory2="$share" TimerDelay=1000 RandomImages=0 \
  ViewerLeft=$((wa_x + 300)) ViewerTop=$((wa_y + 200))

# The share answers while the folders are read, then stops answering for its files (the
# folder itself still answers: the window's folder watcher is not what this test is about).
stall_paths share-stalled/
release_stall
# Whatever happens, the hanging reads end with the test (its clean-up would hang on them too).
trap 'status=$?; release_stall; (exit $status); e2e_cleanup' EXIT
start_glimmora
wait_trace 20 catalogue || fail "the catalogue never arrived"
: >"$GLIMMORA_STALL_CONTROL"
mark_trace
wait_trace 30 given-up || fail "no picture of the stalled share was given up"
mark_trace
shows_photo() { case $(trace_text title) in "Glimmora Viewer - "[01].jpg) return 0 ;; esac; return 1; }
wait_for 30 shows_photo || fail "the show stopped at the stalled share (last title: $(trace_text title))"
[ -e "$GLIMMORA_STALL_CONTROL.reached" ] || fail "the share was never reached while stalled"

click_tray_icon right
wait_for 10 menu_open || fail "the tray menu did not open while the share hangs"
menu_key x
wait_exit 10 || fail "Exit did not end the program while the share hangs"
[ "$EXIT_STATUS" -eq 0 ] || fail "glimmora ended with status $EXIT_STATUS after Exit"
release_stall
