# Windows (under Wine): the first start with no settings key shows the placeholder at the
# top-left of the work area, fitted into the default box, with no error; the options dialog
# opens because there are no pictures; the tray icon appears; starting writes no settings.
source "$(dirname "$0")/../lib.sh"

start_glimmora
wait_trace 20 shown || fail "the viewer was not shown"

viewer=$(wait_window 20 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
read -r wa_x wa_y wa_w wa_h <<<"$(work_area)"
[ "$wa_h" -lt 800 ] || fail "the panel reserves no space: work area $wa_x $wa_y $wa_w $wa_h"
# The placeholder (167 x 79) fills the 340 x 255 box across its width.
wait_for 10 geometry_is "$viewer" "$wa_x $wa_y 340 161" ||
  fail "viewer at $(window_geometry "$viewer"), expected $wa_x $wa_y 340 161"

# Wine leaves the frameless tool window to itself (override-redirect), so the window manager
# neither lists it in the task bar nor stacks it.
xprop -root -notype _NET_CLIENT_LIST | grep -qi "$viewer" &&
  [[ $(window_state "$viewer") != *_NET_WM_STATE_SKIP_TASKBAR* ]] && fail "the viewer has a task-bar button"
dialog=$(wait_window 20 "Glimmora Options" "$GLIMMORA_PID") ||
  fail "the options dialog did not open although there are no pictures"
activate_window "$dialog"
# top_level WID: the child of the root that holds the window (a managed one is in a frame).
top_level() {
  local w=$1 parent
  while parent=$(xwininfo -id "$w" -tree 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
    [ -n "$parent" ] && ! xwininfo -id "$parent" 2>/dev/null | grep -q '(the root window)'; do
    w=$parent
  done
  echo "$w"
}
# xwininfo lists the root's children from the top of the stack down.
stacked_above() {
  local order
  order=$(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }')
  [ "$(grep -nxi "$(top_level "$1")" <<<"$order" | cut -d: -f1)" -lt \
    "$(grep -nxi "$(top_level "$2")" <<<"$order" | cut -d: -f1)" ]
}
# The options dialog belongs to the viewer (an owned window): activated, it is above the viewer.
stacked_above "$dialog" "$viewer" || fail "the activated options dialog is below the viewer"
# Another program's window, activated later, goes below the viewer all the same.
xmessage -title glimmora-other "another program" >/dev/null 2>&1 &
other_pid=$!
other=$(wait_window 10 glimmora-other) || fail "the other program's window did not open"
activate_window "$other"
wait_for 10 stacked_above "$viewer" "$other" || fail "the viewer went below another program's window"
kill "$other_pid" # it ends with the desktop too, should a check above fail

trace_has title "Glimmora Viewer - " || fail "the title is not \"Glimmora Viewer - \" after the show"
wait_tray_icon 20 >/dev/null

trace_has error && fail "an error was reported: $(trace_text error)"
window_gone "Glimmora" || fail "an error box is open"
settings_key_exists && fail "starting wrote the settings key"
exit_glimmora
