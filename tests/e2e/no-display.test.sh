# Started where there is no desktop to show on (no X11 or Wayland display, as from a plain
# console), the program says so in words of its own and ends with status 1, instead of Qt's
# abort; the Wayland session under test keeps using X11 through XWayland.
source "$(dirname "$0")/lib.sh"

status=0
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$GLIMMORA_CONFIG" \
  "$GLIMMORA_BIN" </dev/null 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "with no display the program ended with status $status: $output"
[[ $output == *"found no desktop"*"DISPLAY"*"WAYLAND_DISPLAY"* ]] ||
  fail "with no display the program said: $output"

# A Wayland session with XWayland (here a Wayland display name that nothing serves): X11.
QT_QPA_PLATFORM= WAYLAND_DISPLAY=wayland-e2e-none start_glimmora
wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID" >/dev/null ||
  fail "under Wayland with XWayland the viewer did not open on X11"
exit_glimmora
