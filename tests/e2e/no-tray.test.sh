# desktop: --no-tray
# A desktop without a system tray: the first Hide ever says how to bring the viewer back
# (starting Glimmora again, which shows it), and no later one says it again, also after a restart.
source "$(dirname "$0")/lib.sh"

# picture_menu KEY: chooses the item with that access key in the menu on the picture.
picture_menu() {
  local x y
  read -r x y <<<"$(window_center "$viewer")"
  click_at "$x" "$y" 3
  choose_menu_key "$1"
}

# The options dialog opens by itself while no folder is chosen; it is closed first.
close_options() {
  local dialog
  dialog=$(wait_window 10 "Glimmora Options" "$GLIMMORA_PID") || fail "the options dialog did not open"
  wmctrl -i -c "$dialog"
  wait_for 10 window_gone "Glimmora Options" || fail "the close box did not close the options dialog"
}

# start_again: starts a second copy, which asks the running one to show its viewer and ends;
# the trace helpers go on reading the running copy's trace from where they were.
start_again() {
  local pid=$GLIMMORA_PID trace=$TRACE mark=$TRACE_MARK
  launch_glimmora
  wait_exit 10 || fail "the second copy did not end"
  GLIMMORA_PID=$pid TRACE=$trace TRACE_MARK=$mark
}

write_settings
start_glimmora
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
close_options
mark_trace
picture_menu h
wait_trace 10 hidden || fail "Hide did not hide the viewer"
wait_trace 10 note || fail "hiding without a tray said nothing"
[[ $(trace_text note) == *"start Glimmora again"* ]] ||
  fail "the note does not say how to bring the viewer back: $(trace_text note)"
# Captioned as the error boxes are, with the program's title.
caption=$(grep '^title ' "$TRACE" | tail -n 1 | sed 's/^title //')
note_box=$(wait_window 10 "$caption" "$GLIMMORA_PID") || fail "no note box captioned \"$caption\""
focus_window "$note_box"
send_keys Return
wait_for 10 window_gone "$caption" "$GLIMMORA_PID" || fail "Enter did not close the note"

# Starting Glimmora again brings the viewer back, as the note says; hiding it again says nothing.
mark_trace
start_again
wait_trace 10 shown || fail "starting Glimmora again did not bring the viewer back"
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "the viewer is not mapped"
picture_menu h
wait_trace 10 hidden || fail "Hide did not hide the viewer the second time"
# The note is traced in the same step as the hiding, just after it.
trace_has note && fail "the second Hide said it again"
mark_trace
start_again
wait_trace 10 shown || fail "starting Glimmora again did not bring the viewer back"
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "the viewer is not mapped"
picture_menu x
wait_exit 10 || fail "glimmora did not end after Exit"
[ "$(settings_dword NoTrayHintShown)" = 1 ] || fail "that the note was shown was not saved"

# After a restart, hiding says nothing either.
start_glimmora
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window after the restart"
close_options
picture_menu h
wait_trace 10 hidden || fail "Hide did not hide the viewer after the restart"
trace_has note && fail "the note came again after a restart"
start_again
wait_trace 10 shown || fail "starting Glimmora again did not bring the viewer back"
