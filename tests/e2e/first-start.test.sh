# First start with no settings at all: the viewer shows the placeholder at the top-left of the
# work area, fitted into the default box, with no error; it stays off the task bar and above
# other windows; the options dialog opens because there are no pictures; nothing is written.
source "$(dirname "$0")/lib.sh"

start_glimmora
wait_trace 10 shown || fail "the viewer was not shown"

viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
read -r wa_x wa_y wa_w wa_h <<<"$(work_area)"
[ "$wa_h" -lt 800 ] || fail "the panel reserves no space: work area $wa_x $wa_y $wa_w $wa_h"
# The placeholder (167 x 79) fills the 340 x 255 box across its width.
wait_for 10 geometry_is "$viewer" "$wa_x $wa_y 340 161" ||
  fail "viewer at $(window_geometry "$viewer"), expected $wa_x $wa_y 340 161"

state=$(window_state "$viewer")
[[ $state == *_NET_WM_STATE_SKIP_TASKBAR* ]] || fail "the viewer has a task-bar button: $state"
[[ $state == *_NET_WM_STATE_ABOVE* ]] || fail "the viewer does not stay on top: $state"

trace_has title "Glimmora Viewer - " || fail "the title is not \"Glimmora Viewer - \" after the show"
wait_tray_icon >/dev/null

wait_window 10 "Glimmora Options" "$GLIMMORA_PID" >/dev/null ||
  fail "the options dialog did not open although there are no pictures"

trace_has error && fail "an error was reported: $(trace_text error)"
window_gone "Glimmora" || fail "an error box is open"
window_gone "Glimmora Viewer - " || fail "an error box is open"
[ ! -e "$SETTINGS" ] || fail "starting wrote the settings file"
