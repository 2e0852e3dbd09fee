# The viewer's place survives a restart: it starts where the settings say, Exit stores where
# it was dragged to, and the next start puts it there again.
source "$(dirname "$0")/lib.sh"

read -r wa_x wa_y _ _ <<<"$(work_area)"
# Well away from every edge, so that snapping plays no part.
left=$((wa_x + 200)) top=$((wa_y + 150))
write_settings ViewerLeft=$left ViewerTop=$top

start_glimmora
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
wait_for 10 geometry_is "$viewer" "$left $top 340 161" ||
  fail "viewer at $(window_geometry "$viewer"), expected the stored $left $top 340 161"
move_options_aside # open as no folder is chosen, above the viewer

drag_window "$viewer" 150 100
left=$((left + 150)) top=$((top + 100))
wait_for 10 geometry_is "$viewer" "$left $top 340 161" ||
  fail "after dragging by 150,100 the viewer is at $(window_geometry "$viewer")"

mark_trace
exit_glimmora
trace_has exit || fail "the exit sequence was not reported"
[ -f "$SETTINGS" ] || fail "Exit wrote no settings file"
[ "$(settings_dword ViewerLeft)" = "$left" ] ||
  fail "ViewerLeft saved as $(settings_dword ViewerLeft || echo nothing), expected $left"
[ "$(settings_dword ViewerTop)" = "$top" ] ||
  fail "ViewerTop saved as $(settings_dword ViewerTop || echo nothing), expected $top"
[ "$(head -n 1 "$SETTINGS" | tr -d '\r\357\273\277')" = "Windows Registry Editor Version 5.00" ] ||
  fail "the settings file does not start with the registry-export header"

start_glimmora
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window after the restart"
wait_for 10 geometry_is "$viewer" "$left $top 340 161" ||
  fail "after the restart the viewer is at $(window_geometry "$viewer"), not at $left $top"
exit_glimmora
