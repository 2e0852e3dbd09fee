# The options dialog and the about box as windows: each has a close box and no minimise or
# maximise button; a minimised options dialog comes back with the Options command, a
# minimised about box as soon as a form it blocks is activated; the about box opens again
# where the user left it; Enter on a focused button presses it.
source "$(dirname "$0")/lib.sh"

# close_box_only WID: the window asks for a title bar with a close box and no minimise or
# maximise button (its Motif hints), and the window manager offers no maximising. openbox keeps
# minimising possible whatever a window asks, which is why a minimised dialog must come back.
close_box_only() {
  local hints functions decorations actions
  hints=$(xprop -id "$1" -notype _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.* = //p')
  IFS=', ' read -r _ functions decorations _ <<<"$hints"
  [ -n "$decorations" ] || return 1
  ((functions & 0x20 && !(functions & 0x18))) || return 1 # close; neither minimise nor maximise
  ((decorations & 0x08 && !(decorations & 0x60))) || return 1 # title; no such buttons
  actions=$(window_allowed_actions "$1")
  [[ $actions == *_NET_WM_ACTION_CLOSE* && $actions != *MAXIMIZE* ]]
}
# window_hints WID: what close_box_only looked at, for a failure's message.
window_hints() {
  echo "Motif hints $(xprop -id "$1" -notype _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.* = //p');" \
    "allowed $(window_allowed_actions "$1")"
}

start_glimmora
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
dialog=$(wait_window 10 "Glimmora Options" "$GLIMMORA_PID") || fail "the options dialog did not open"
wait_for 10 close_box_only "$dialog" ||
  fail "the options dialog asks for more than a close box: $(window_hints "$dialog")"

# ---- The options dialog, minimised (as a click on its task-bar button does), comes back.
xdotool windowminimize "$dialog"
wait_for 10 window_minimised "$dialog" || fail "the options dialog could not be minimised"
tray_menu o
wait_for 10 window_restored "$dialog" ||
  fail "the Options command left the minimised options dialog minimised ($(window_state "$dialog"))"
[ "$(find_window "Glimmora Options" "$GLIMMORA_PID")" = "$dialog" ] || fail "a second options dialog opened"

# ---- Enter on the focused OK button presses it. The time box's label leads to the time box;
# OK lies eight stops before it (the tab order wraps round from the first control to Refresh).
activate_for_keys "$dialog"
send_keys alt+c shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Return
wait_for 10 window_gone "Glimmora Options" || fail "Enter on the focused OK button did not close the options dialog"

# ---- The about box: a close box only, centred the first time.
tray_menu a
about=$(wait_window 10 "About" "$GLIMMORA_PID") || fail "About did not open the about box"
wait_for 10 close_box_only "$about" ||
  fail "the about box asks for more than a close box: $(window_hints "$about")"
first=$(stable_geometry "$about") || fail "the about box did not settle"
read -r wa_x wa_y wa_w wa_h <<<"$(work_area)"
read -r x y w h <<<"$first"
dx=$((x + w / 2 - wa_x - wa_w / 2)) dy=$((y + h / 2 - wa_y - wa_h / 2))
# Roughly: Qt centres the box as it is before its layout has fixed its size.
[ "${dx#-}" -le 60 ] && [ "${dy#-}" -le 60 ] ||
  fail "the about box opened at $first, not about the middle of the work area $(work_area)"

# Moved by its title bar, it stays there when minimised and brought back, and when it is closed
# and opened again.
drag_title_bar "$about" -200 -120
moved=$(stable_geometry "$about") || fail "the about box did not settle after the move"
[ "$moved" != "$first" ] || fail "dragging the about box's title bar did not move it"
xdotool windowminimize "$about"
wait_for 10 window_minimised "$about" || fail "the about box could not be minimised"
# The viewer takes no input while the box is open: activating it brings the box back (so the
# viewer itself never gets the focus, and nothing waits for that).
xdotool windowactivate "$viewer" >/dev/null 2>&1 || true
wait_for 10 window_restored "$about" ||
  fail "activating the blocked viewer left the minimised about box minimised ($(window_state "$about"))"
wait_for 10 geometry_is "$about" "$moved" ||
  fail "the about box came back at $(window_geometry "$about"), expected where it was left: $moved"

activate_for_keys "$about"
send_keys Return
wait_for 10 window_gone "About" || fail "Enter did not close the about box"
tray_menu a
about=$(wait_window 10 "About" "$GLIMMORA_PID") || fail "About did not open the about box again"
again=$(stable_geometry "$about") || fail "the about box did not settle"
[ "$again" = "$moved" ] || fail "the about box opened again at $again, expected where it was left: $moved"
activate_for_keys "$about"
send_keys Return
wait_for 10 window_gone "About" || fail "Enter did not close the about box"
exit_glimmora
