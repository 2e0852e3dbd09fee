# A settings file that cannot be read: start-up reports it in an error box captioned with the
# start-up title, goes on with the form's own place, adds no tray icon, and the next save
# keeps the unreadable file as settings.reg.bad.
source "$(dirname "$0")/lib.sh"

mkdir -p "${SETTINGS%/*}"
printf 'this is not a registry export\n"ViewerTop"=dword:zz\n' >"$SETTINGS"
cp "$SETTINGS" "$E2E_TMP/garbage"

launch_glimmora
wait_trace 10 error || fail "no error was reported for an unreadable settings file"
[[ $(trace_text error) == *"$SETTINGS"* ]] ||
  fail "the error does not name the settings file: $(trace_text error)"
box=$(wait_window 10 "Glimmora" "$GLIMMORA_PID") || fail "no error box captioned \"Glimmora\""
# No folder is chosen, so the options dialog opens beside the box and takes the focus when it
# comes: the box is given the focus once the dialog is there.
wait_window 10 "Glimmora Options" "$GLIMMORA_PID" >/dev/null ||
  fail "the options dialog did not open with no folder chosen"
focus_window "$box"
send_keys Return
wait_for 10 window_gone "Glimmora" "$GLIMMORA_PID" || fail "Enter did not close the error box"

wait_trace 10 shown || fail "the viewer was not shown after the error"
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
placed=$(stable_geometry "$viewer") || fail "the viewer did not settle"
trace_has tray-added && fail "the tray icon was added although loading the settings failed"
[ "$(cat "$SETTINGS")" = "$(cat "$E2E_TMP/garbage")" ] || fail "starting changed the unreadable file"

# Without a tray icon, Exit is reached through the viewer's own context menu. The options
# dialog, open as no folder is chosen, stays above the viewer: it is moved off it first.
move_options_aside
read -r x y <<<"$(window_center "$viewer")"
click_at "$x" "$y" 3
choose_menu_key x
wait_exit 10 || fail "glimmora did not end after Exit"

[ -f "$SETTINGS.bad" ] || fail "the unreadable file was not kept as settings.reg.bad"
cmp -s "$SETTINGS.bad" "$E2E_TMP/garbage" || fail "settings.reg.bad is not the unreadable file"
read -r left top _ _ <<<"$placed"
[ "$(settings_dword ViewerLeft)" = "$left" ] && [ "$(settings_dword ViewerTop)" = "$top" ] ||
  fail "the new settings file does not hold the viewer's place $left,$top"

# No settings were applied, and the first load of the options dialog finds its size boxes
# already showing the default box, so nothing moves the form's own place (242,303): the
# placeholder is fitted there.
[ "$placed" = "242 303 340 161" ] ||
  fail "the viewer was at $placed, expected the form's own place fitted: 242 303 340 161"
