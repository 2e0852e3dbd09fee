# While the pointer rests on the photo, a caption shows its name and the date it was taken over
# the photo's lower part; it goes when the pointer leaves, and the window keeps its size.
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
# A light photo with the date the camera recorded (an EXIF block put in after SOI).
/usr/bin/convert -size 320x200 xc:'rgb(236,232,220)' "$E2E_TMP/plain.jpg"
python3 - "$E2E_TMP/plain.jpg" "$pictures/Beach at noon.jpg" <<'PY'
import struct, sys
date = b"2019:07:14 16:05:09\0"
tiff = b"II*\0" + struct.pack("<I", 8)
tiff += struct.pack("<H", 1) + struct.pack("<HHII", 0x8769, 4, 1, 26) + struct.pack("<I", 0)
tiff += struct.pack("<H", 1) + struct.pack("<HHII", 0x9003, 2, len(date), 44) + struct.pack("<I", 0)
tiff += date
app1 = b"Exif\0\0" + tiff
jpeg = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 + jpeg[2:])
PY

read -r wa_x wa_y _ _ <<<"$(work_area)"
write_settings Directory1="$pictures" TimerDelay=0 ViewerLeft=$((wa_x + 200)) ViewerTop=$((wa_y + 150))
start_glimmora
wait_catalogue # the keys below step through it
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
focus_window "$viewer"
mark_trace
send_keys Right
wait_trace 10 title "Glimmora Viewer - Beach at noon.jpg" || fail "the photo was not shown"
placed=$(stable_geometry "$viewer") || fail "the viewer did not settle"
read -r x y w h <<<"$placed"

# The lower 44 rows, where the caption goes, and the upper ones, which stay clear.
leave_window "$viewer"
area_shot "$x" "$((y + h - 44))" "$w" 44 "$E2E_TMP/bottom.png"
area_shot "$x" "$y" "$w" 40 "$E2E_TMP/top.png"
caption_shown() { [ "$(area_difference "$x" "$((y + h - 44))" "$w" 44 "$E2E_TMP/bottom.png")" -gt 500 ]; }
caption_gone() { [ "$(area_difference "$x" "$((y + h - 44))" "$w" 44 "$E2E_TMP/bottom.png")" -lt 20 ]; }

hover_window "$viewer"
wait_for 10 caption_shown || fail "no caption appeared while the pointer rested on the photo"
[ "$(area_difference "$x" "$y" "$w" 40 "$E2E_TMP/top.png")" -lt 20 ] ||
  fail "the caption covered the top of the photo"
geometry_is "$viewer" "$placed" || fail "the caption changed the window to $(window_geometry "$viewer")"
if [ -n "${E2E_ARTIFACTS:-}" ]; then
  mkdir -p "$E2E_ARTIFACTS"
  area_shot "$x" "$y" "$w" "$h" "$E2E_ARTIFACTS/caption.png"
fi

leave_window "$viewer"
wait_for 10 caption_gone || fail "the caption stayed after the pointer left"

# Switched off in the menu, the pointer brings no caption.
tray_menu c
hover_window "$viewer"
if wait_for 2 caption_shown; then
  fail "a caption appeared with the caption switched off"
fi
exit_glimmora
[ "$(settings_dword ShowCaption)" = 0 ] || fail "the caption switch was not saved"
