# A lock that cannot be made for any reason other than a running copy (here no runtime folder
# and a settings folder that cannot be written) ends the start plainly: an error box naming the
# lock file, the same words on standard error, and a failing exit status.
source "$(dirname "$0")/lib.sh"

write_settings
folder=${SETTINGS%/*}
# The settings folder mounted read-only for the program alone (root writes to any folder
# whatever its mode), in a mount namespace of its own; every step execs, so the program keeps
# the process id that its windows are found by.
wrapper=$E2E_TMP/read-only-settings.sh
cat >"$wrapper" <<END
#!/bin/sh
if [ -z "\${E2E_NAMESPACE:-}" ]; then export E2E_NAMESPACE=1; exec unshare -m "\$0" "\$@"; fi
mount --bind -o ro '$folder' '$folder' || exit 125
exec env -u XDG_RUNTIME_DIR -u E2E_NAMESPACE '$GLIMMORA_BIN' "\$@"
END
chmod +x "$wrapper"
GLIMMORA_BIN=$wrapper
launch_glimmora
output=$E2E_TMP/output.$e2e_instances

box=$(wait_window 10 "Glimmora" "$GLIMMORA_PID") || fail "no error box captioned \"Glimmora\""
[[ $(trace_text error) == *"$folder/glimmora-"*".lock"* ]] ||
  fail "the error does not name the lock file: $(trace_text error)"
grep -qF "$(trace_text error)" "$output" || fail "standard error does not carry the message"
trace_has started && fail "a viewer was set up without the lock"
focus_window "$box"
send_keys Return
wait_exit 10 || fail "the program did not end when its error box was closed"
[ "$EXIT_STATUS" -ne 0 ] || fail "the refused start ended with status 0"
[ "$EXIT_STATUS" -ne 125 ] || fail "the settings folder could not be mounted read-only"
