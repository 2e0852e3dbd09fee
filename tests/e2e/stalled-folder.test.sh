# A listed folder that hangs, as a stalled network share does, holds up nothing: the viewer
# comes up and drags, shows the photos of the folder read before it, both menus open, the
# options dialog opens, and Exit ends the program at once with every folder saved, the hanging
# read abandoned.
source "$(dirname "$0")/lib.sh"

photos=$E2E_TMP/photos
share=$E2E_TMP/share-stalled
make_pictures "$photos" 2
make_pictures "$share" 1
read -r wa_x wa_y _ _ <<<"$(work_area)"
write_settings Directory1="$photos" Directory2="$share" TimerDelay=0 \
  ViewerLeft=$((wa_x + 200)) ViewerTop=$((wa_y + 150))

stall_paths share-stalled
start_glimmora
wait_trace 10 shown || fail "the viewer was not shown while a folder hangs"
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
stable_geometry "$viewer" >/dev/null || fail "the viewer did not settle"
trace_has catalogue && fail "the catalogue arrived although a folder hangs"

before=$(window_geometry "$viewer")
drag_window "$viewer" 120 80
wait_for 10 geometry_changed "$viewer" "$before" || fail "the viewer did not move while a folder hangs"

# The photos of the folder read before the hanging one are known, and a key shows one.
wait_trace 10 catalogue-part || fail "the photos read so far never arrived while a folder hangs"
activate_for_keys "$viewer"
mark_trace
send_keys Right
wait_trace 10 title || fail "Right showed nothing while a folder hangs"
case $(trace_text title) in
"Glimmora Viewer - "?*.jpg) ;;
*) fail "Right showed \"$(trace_text title)\" while a folder hangs" ;;
esac

# The viewer's own menu, then the tray's.
read -r x y <<<"$(window_center "$viewer")"
click_at "$x" "$y" 3
wait_for 10 menu_open || fail "the viewer's menu did not open while a folder hangs"
menu_key Escape
wait_for 10 menu_closed || fail "the viewer's menu did not close"
tray_menu o
dialog=$(wait_window 10 "Glimmora Options" "$GLIMMORA_PID") ||
  fail "the options dialog did not open while a folder hangs"
wmctrl -i -c "$dialog"
wait_for 10 window_gone "Glimmora Options" || fail "the options dialog did not close"

rm -f "$SETTINGS"
click_tray_icon right
wait_for 10 menu_open || fail "the tray menu did not open while a folder hangs"
menu_key x
wait_exit 5 || fail "Exit did not end the program while a folder hangs"
[ "$EXIT_STATUS" -eq 0 ] || fail "glimmora ended with status $EXIT_STATUS after Exit"
[ -e "$GLIMMORA_STALL_CONTROL" ] || fail "the stall ended before the program did"
grep -qF "\"Directory1\"=\"$photos\"" "$SETTINGS" || fail "Exit did not save the first folder"
grep -qF "\"Directory2\"=\"$share\"" "$SETTINGS" || fail "Exit did not save the hanging folder"
release_stall
