# Windows (under Wine): the settings are the registry key. The viewer starts where the key
# says; Exit in the tray menu writes the place it was dragged to, with the other settings, and
# the next start puts it there again.
source "$(dirname "$0")/../lib.sh"

read -r wa_x wa_y _ _ <<<"$(work_area)"
# Well away from every edge, so that snapping plays no part.
left=$((wa_x + 200)) top=$((wa_y + 150))
write_settings ViewerLeft=$left ViewerTop=$top TimerDelay=7000

start_glimmora
viewer=$(wait_window 20 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
wait_for 10 geometry_is "$viewer" "$left $top 340 161" ||
  fail "viewer at $(window_geometry "$viewer"), expected the stored $left $top 340 161"
close_options_dialog

drag_window "$viewer" 150 100
left=$((left + 150)) top=$((top + 100))
wait_for 10 geometry_is "$viewer" "$left $top 340 161" ||
  fail "after dragging by 150,100 the viewer is at $(window_geometry "$viewer")"

mark_trace
exit_glimmora
trace_has exit || fail "the exit sequence was not reported"
settings_key_exists || fail "Exit wrote no settings key"
for name_value in ViewerLeft=$left ViewerTop=$top TimerDelay=7000; do
  name=${name_value%%=*} want=${name_value#*=}
  [ "$(settings_dword "$name")" = "$want" ] ||
    fail "$name saved as $(settings_dword "$name" || echo nothing), expected $want"
done

start_glimmora
viewer=$(wait_window 20 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window after the restart"
wait_for 10 geometry_is "$viewer" "$left $top 340 161" ||
  fail "after the restart the viewer is at $(window_geometry "$viewer"), not at $left $top"
exit_glimmora
