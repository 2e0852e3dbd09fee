# The menu opens the photo on screen in the system's picture viewer (xdg-open) and shows it in
# its folder: through the file manager's FileManager1 service on the session bus, or, where no
# file manager answers, by opening the folder. A name with spaces, quotes and a leading dash
# reaches them intact.
source "$(dirname "$0")/lib.sh"
: "${GLIMMORA_FILE_MANAGER:?GLIMMORA_FILE_MANAGER must name the stand-in file manager}"

pictures="$E2E_TMP/pic's \"folder\""
mkdir -p "$pictures"
name="-Mum's \"best\" day.jpg"
photo=$pictures/$name
/usr/bin/convert -size 200x150 plasma: "$photo"

# A stand-in xdg-open that writes down its arguments, one a line.
mkdir -p "$E2E_TMP/bin"
opened=$E2E_TMP/xdg-open.log
cat >"$E2E_TMP/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$#" "\$@" >>"$opened"
SH
chmod +x "$E2E_TMP/bin/xdg-open"
export PATH="$E2E_TMP/bin:$PATH"
: >"$opened"
line_count() { if [ -e "$1" ]; then wc -l <"$1"; else echo 0; fi; }
lines_above() { [ "$(line_count "$1")" -gt "$2" ]; }

read -r wa_x wa_y _ _ <<<"$(work_area)"
write_settings Directory1="$pictures" TimerDelay=0 ViewerLeft=$((wa_x + 200)) ViewerTop=$((wa_y + 150))
start_glimmora
wait_catalogue # the keys below step through it
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
focus_window "$viewer"
mark_trace
send_keys Right
wait_trace 10 title "Glimmora Viewer - $name" || fail "the photo was not shown"

# Open in picture viewer: xdg-open gets one argument, the photo's URL.
tray_menu v
wait_for 10 lines_above "$opened" 0 || fail "Open in picture viewer ran no xdg-open"
wait_for 5 lines_above "$opened" 1 || fail "xdg-open got no URL"
[ "$(sed -n 1p "$opened")" = 1 ] || fail "xdg-open got $(sed -n 1p "$opened") arguments: $(cat "$opened")"
got=$(url_path "$(sed -n 2p "$opened")") || fail "xdg-open got no file URL: $(sed -n 2p "$opened")"
[ "$got" = "$photo" ] || fail "xdg-open was asked for \"$got\", not \"$photo\""

# Show in folder with no file manager on the bus: the folder opens.
: >"$opened"
tray_menu f
wait_for 10 lines_above "$opened" 1 || fail "Show in folder without a file manager opened nothing"
got=$(url_path "$(sed -n 2p "$opened")") || fail "xdg-open got no file URL: $(sed -n 2p "$opened")"
[ "$got" = "$pictures" ] || fail "the folder opened was \"$got\", not \"$pictures\""

# With a file manager on the bus, it is asked to show the photo selected, and nothing opens.
shown=$E2E_TMP/file-manager.log
"$GLIMMORA_FILE_MANAGER" "$shown" >"$E2E_TMP/file-manager.out" 2>&1 &
e2e_pids+=("$!")
file_manager_ready() { grep -qx ready "$E2E_TMP/file-manager.out"; }
wait_for 10 file_manager_ready || fail "the stand-in file manager did not start: $(cat "$E2E_TMP/file-manager.out")"
: >"$opened"
tray_menu f
wait_for 10 lines_above "$shown" 1 || fail "Show in folder did not ask the file manager"
got=$(url_path "$(sed -n 1p "$shown")") || fail "the file manager got no file URL: $(sed -n 1p "$shown")"
[ "$got" = "$photo" ] || fail "the file manager was asked for \"$got\", not \"$photo\""
[ "$(sed -n 2p "$shown")" = "startup-id " ] || fail "the file manager got: $(cat "$shown")"
[ "$(line_count "$shown")" -eq 2 ] || fail "the file manager got more than one request: $(cat "$shown")"
[ "$(line_count "$opened")" -eq 0 ] || fail "xdg-open ran beside the file manager: $(cat "$opened")"
