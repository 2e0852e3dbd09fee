# desktop: --sway
# On sway, which floats the frame and centres it when it maps it and after every resize, the
# frame is where the settings put it (asked of sway), the centring is not taken for the user's
# move, and Exit saves the place the user dragged the frame to.
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 400x300 plasma: "$pictures/a.jpg"
/usr/bin/convert -size 400x300 plasma: "$pictures/b.jpg"
left=100 top=120
write_settings Directory1="$pictures" TimerDelay=600000 RandomImages=0 ViewerLeft=$left ViewerTop=$top
start_glimmora
wait_catalogue
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"

# sway_node_type WID: sway's kind of container for the X11 window ("floating_con" or "con").
sway_node_type() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("window") == int(sys.argv[1], 0):
        print(node["type"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$1"
}
[ "$(sway_node_type "$viewer")" = floating_con ] || fail "sway does not float the viewer"
wait_for 10 geometry_is "$viewer" "$left $top 340 161" ||
  fail "the viewer is at $(window_geometry "$viewer"), expected $left $top 340 161"

# The first picture resizes the frame, and sway centres it again.
read -r x y <<<"$(window_center "$viewer")"
move_pointer "$x" "$y"
mark_trace
click 5
wait_trace 10 title || fail "the wheel brought no picture"
wait_trace 10 placed || fail "the program did not see sway place the frame"
wait_for 10 geometry_is "$viewer" "$left $top 340 255" ||
  fail "after the first picture the viewer is at $(window_geometry "$viewer"), expected $left $top 340 255"
if [ -n "${E2E_ARTIFACTS:-}" ]; then
  mkdir -p "$E2E_ARTIFACTS"
  $SWAY_CLIENT grim - >"$E2E_ARTIFACTS/sway-placement.png" || note "no screenshot"
fi

# The user's own drag: 60 right, 50 down, in steps.
read -r x y <<<"$(window_center "$viewer")"
move_pointer "$x" "$y"
mark_trace
mouse_down 1
for i in 1 2 3 4 5; do
  move_pointer "$((x + 12 * i))" "$((y + 10 * i))"
done
mouse_up 1
wait_trace 10 mouse-up || fail "the drag did not end"
wait_for 10 geometry_is "$viewer" "$((left + 60)) $((top + 50)) 340 255" ||
  fail "dragged, the viewer is at $(window_geometry "$viewer"), expected $((left + 60)) $((top + 50)) 340 255"

# Exit from the menu on the picture (sway has no tray here).
read -r x y <<<"$(window_center "$viewer")"
click_at "$((x + 5))" "$((y + 5))" 3
choose_menu_key x
wait_exit 10 || fail "glimmora did not end after Exit"
saved="$(settings_dword ViewerLeft),$(settings_dword ViewerTop)"
[ "$saved" = "$((left + 60)),$((top + 50))" ] ||
  fail "Exit saved $saved, expected $((left + 60)),$((top + 50)) (sway's centre is not the user's place)"
