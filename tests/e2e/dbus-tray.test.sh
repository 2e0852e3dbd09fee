# With a StatusNotifier tray on the session bus (KDE Plasma, waybar), the icon registers there
# as an item, and its menu, run through the item's com.canonical.dbusmenu, hides and shows the
# viewer, opens the options dialog and exits; activating the item shows the hidden viewer.
source "$(dirname "$0")/lib.sh"
: "${GLIMMORA_TRAY_WATCHER:?GLIMMORA_TRAY_WATCHER must name the stand-in tray watcher}"

items=$E2E_TMP/tray-items
"$GLIMMORA_TRAY_WATCHER" "$items" >"$E2E_TMP/tray-watcher.out" 2>&1 &
e2e_pids+=("$!")
watcher_ready() { grep -qx ready "$E2E_TMP/tray-watcher.out"; }
wait_for 10 watcher_ready || fail "the stand-in tray did not start: $(cat "$E2E_TMP/tray-watcher.out")"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 400x300 plasma: "$pictures/a.jpg"
write_settings Directory1="$pictures" TimerDelay=600000
start_glimmora
wait_catalogue
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"

item_registered() { [ -s "$items" ]; }
wait_for 10 item_registered || fail "the tray icon did not register with the StatusNotifier tray"
read -r item_name item_path <"$items"

# item_call INTERFACE.METHOD PATH ARGS...: calls a method of the tray item's.
item_call() {
  local method=$1 path=$2
  shift 2
  gdbus call --session --dest "$item_name" --object-path "$path" --method "$method" "$@"
}
menu_path=$(gdbus introspect --session --dest "$item_name" --object-path "$item_path" --only-properties |
  sed -n "s/.*Menu = '\\(.*\\)';/\\1/p")
[ -n "$menu_path" ] || fail "the tray item names no menu"

# menu_entry LABEL: the id of the menu entry with that label ("_Show": access keys as "_").
menu_entry() {
  item_call com.canonical.dbusmenu.GetLayout "$menu_path" 0 -- -1 '@as []' | python3 -c '
import re, sys
for id, label in re.findall(r"\((\d+), \{[^}]*?'"'"'label'"'"': <'"'"'([^'"'"']*)'"'"'>", sys.stdin.read()):
    if label == sys.argv[1]:
        print(id)
        break' "$1"
}

# menu_click LABEL: opens the menu as a tray does (AboutToShow) and clicks the entry.
menu_click() {
  local id
  item_call com.canonical.dbusmenu.AboutToShow "$menu_path" 0 >/dev/null
  id=$(menu_entry "$1")
  [ -n "$id" ] || fail "the tray menu has no entry $1"
  item_call com.canonical.dbusmenu.Event "$menu_path" "$id" clicked '<0>' 0 >/dev/null
}

viewer_hidden() { window_gone "Glimmora Viewer" "$GLIMMORA_PID"; }
viewer_shown() { window_shown "Glimmora Viewer" "$GLIMMORA_PID"; }

menu_click _Hide
wait_for 10 viewer_hidden || fail "Hide in the tray's menu left the viewer on screen"
menu_click _Show
wait_for 10 viewer_shown || fail "Show in the tray's menu did not bring the viewer back"
menu_click _Hide
wait_for 10 viewer_hidden || fail "Hide in the tray's menu left the viewer on screen"
item_call org.kde.StatusNotifierItem.Activate "$item_path" 0 0 >/dev/null
wait_for 10 viewer_shown || fail "activating the tray item did not show the viewer"

menu_click _Options...
wait_window 10 "Glimmora Options" "$GLIMMORA_PID" >/dev/null ||
  fail "Options in the tray's menu opened no options dialog"

menu_click E_xit
wait_exit 10 || fail "Exit in the tray's menu did not end glimmora"
[ "$EXIT_STATUS" -eq 0 ] || fail "glimmora ended with status $EXIT_STATUS after Exit"
