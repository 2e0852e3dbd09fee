# Without a compositor nothing black shows around the picture: the window's shape follows what
# is drawn, so the key colour's pixels and every pixel not drawn show the desktop beneath.
# desktop: --no-compositor
source "$(dirname "$0")/lib.sh"

xsetroot -solid 'rgb:30/60/90'
# The upper half decodes to pure fuchsia, the key colour.
pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 100x85 xc:'rgb(128,255,255)' -size 100x85 xc:'rgb(90,110,190)' -append \
  -set colorspace YCbCr "$pictures/flat.jpg"
read -r wa_x wa_y _ _ <<<"$(work_area)"
left=$((wa_x + 200)) top=$((wa_y + 150))
write_settings Directory1="$pictures" TimerDelay=600000 ViewerLeft=$left ViewerTop=$top

start_glimmora
wait_catalogue
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
focus_window "$viewer"
mark_trace
send_keys Right
wait_trace 10 title "Glimmora Viewer - flat.jpg" || fail "the picture was not shown"
wait_for 10 geometry_is "$viewer" "$left $top 150 255" ||
  fail "the viewer is at $(window_geometry "$viewer"), expected $left $top 150 255"

# The fuchsia half shows the desktop's colour; the other half the picture's (177, 52, 58 as
# decoded), not translucent
# (translucency needs a compositor).
wait_for 10 pixel_is $((left + 75)) $((top + 40)) "48 96 144" ||
  fail "the key colour's pixels show $(pixel $((left + 75)) $((top + 40))), not the desktop"
wait_for 10 pixel_is $((left + 75)) $((top + 200)) "177 52 58" 12 ||
  fail "the picture's drawn half shows $(pixel $((left + 75)) $((top + 200)))"
exit_glimmora
