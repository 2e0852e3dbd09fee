# One copy per user, safely: the lock and socket live in the user's own runtime folder, so a
# lock that another user made in the shared temporary folder under the old name stops nothing.
source "$(dirname "$0")/lib.sh"

hash=$(printf %s "$SETTINGS" | sha256sum | cut -c1-16)
squatted=${TMPDIR:-/tmp}/glimmora-$hash.lock # the shared temporary folder's old name
# A lock of someone else's, held by a live process (init), as QLockFile writes it.
printf '1\nglimmora\n%s\n' "$(hostname)" >"$squatted"
chown nobody "$squatted"
chmod 0644 "$squatted"

write_settings
start_glimmora
wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID" >/dev/null || fail "no viewer: a foreign lock stopped the start"
lock=$XDG_RUNTIME_DIR/glimmora-$hash.lock
[ -f "$lock" ] || fail "no lock in the runtime folder $XDG_RUNTIME_DIR"
[ "$(stat -c %U "$squatted")" = nobody ] || fail "the foreign lock was touched"

# A second start still finds the first and ends.
first=$GLIMMORA_PID first_trace=$TRACE
launch_glimmora
wait_exit 20 || fail "the second copy did not end"
running "$first" || fail "the first copy ended"
GLIMMORA_PID=$first TRACE=$first_trace
exit_glimmora
