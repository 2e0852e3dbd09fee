#!/usr/bin/env bash
# Shows Glimmora at work without a display: makes a few pictures of different shapes, starts
# the program on them on a private headless desktop, saves a screenshot once a picture is on
# screen and prints where it is.
#
#   scripts/demo.sh PATH-TO-GLIMMORA        (the screenshot goes to build/demo.png)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" != --in-session ]; then
  [ $# -eq 1 ] || { echo "usage: $0 PATH-TO-GLIMMORA" >&2; exit 2; }
  [ -x "$1" ] || { echo "$0: $1 is not an executable" >&2; exit 2; }
  bin=$(realpath "$1")
  bash "$root/scripts/install-deps.sh" test
  mkdir -p "$root/build"
  exec bash "$root/scripts/desktop-session.sh" -- \
    bash "$root/scripts/demo.sh" --in-session "$bin" "$root/build/demo.png"
fi

# From here on, inside the desktop session.
export GLIMMORA_BIN=$2
out=$3
source "$root/tests/e2e/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 640x400 gradient:'#ff8c00-#4b0082' "$pictures/dusk.jpg"
/usr/bin/convert -size 300x480 radial-gradient:'#fff8dc-#2e8b57' "$pictures/meadow.jpg"
/usr/bin/convert -size 420x420 pattern:checkerboard -fill '#1e90ff' -tint 60 "$pictures/tiles.jpg"
/usr/bin/convert -size 800x260 plasma:'#87ceeb-#000080' -blur 0x2 "$pictures/sea.jpg"

# A picture every two seconds, the window away from the corner so that it shows whole.
write_settings "Directory1=$pictures" TimerDelay=2000 ViewerLeft=80 ViewerTop=60

start_glimmora
picture_shown() { [[ $(trace_text title) == "Glimmora Viewer - "?* ]]; }
wait_for 30 picture_shown || fail "no picture was shown"

# The title changes before the picture is painted: wait for two identical frames in a row.
frame_settled() {
  screenshot "ppm:$E2E_TMP/a.ppm"
  screenshot "ppm:$E2E_TMP/b.ppm"
  cmp -s "$E2E_TMP/a.ppm" "$E2E_TMP/b.ppm"
}
wait_for 10 frame_settled || fail "the screen did not settle"
/usr/bin/convert "$E2E_TMP/b.ppm" "$out"
note "captured while showing: $(trace_text title)"

tray_menu x
if ! wait_exit 10; then
  note "glimmora did not end after Exit; stopping it"
  stop_glimmora
fi
echo "$out"
