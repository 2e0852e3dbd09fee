# Also PNG, WebP, HEIF and AVIF, from the menu after the four commands: off at first, the slide
# show takes only the JPEG; switched on, the folders are scanned again and the PNG shows too,
# and the setting is saved.
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 120x90 plasma: "jpeg:$pictures/a.jpg"
/usr/bin/convert -size 90x120 plasma: "png:$pictures/b.png"

read -r wa_x wa_y _ _ <<<"$(work_area)"
write_settings Directory1="$pictures" TimerDelay=1500 RandomImages=0 \
  ViewerLeft=$((wa_x + 100)) ViewerTop=$((wa_y + 100))

start_glimmora
wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID" >/dev/null || fail "no viewer window"
wait_trace 30 title "Glimmora Viewer - a.jpg" || fail "a.jpg was never shown"
if grep -qxF "title Glimmora Viewer - b.png" "$TRACE"; then fail "the PNG was shown while off"; fi
tray_menu w
wait_trace 30 title "Glimmora Viewer - b.png" || fail "the PNG was not shown once switched on"
[ "$(settings_dword AllPictureFormats)" = 1 ] || fail "the switch was not saved"
if grep -q '^error ' "$TRACE"; then fail "an error was reported: $(grep '^error ' "$TRACE" | head -n 1)"; fi
exit_glimmora
