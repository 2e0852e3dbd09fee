# Start at login, from the menu after the four commands: it makes the session's autostart entry,
# and chosen again removes it.
source "$(dirname "$0")/lib.sh"

write_settings
start_glimmora
entry=$GLIMMORA_CONFIG/autostart/glimmora.desktop
[ ! -e "$entry" ] || fail "an autostart entry exists before the switch was used"
tray_menu l
wait_for 10 test -f "$entry" || fail "Start at login made no entry at $entry"
grep -qx "Exec=\"$GLIMMORA_BIN\"" "$entry" || fail "the entry does not start $GLIMMORA_BIN: $(cat "$entry")"
tray_menu l
wait_for 10 test ! -e "$entry" || fail "Start at login chosen again left the entry"
exit_glimmora
