#!/usr/bin/env bash
# From starting the optimised program until its window, with the placeholder, is on screen, seen
# from outside on the headless desktop (scripts/desktop-session.sh) by glimmora_screen_probe,
# for libraries of several sizes on the local disk: runs interleaved, medians printed.
#   bench/start/on-screen.sh [REPETITIONS (7)]
# The libraries are made below a temporary folder: one photo in one folder, and 1,000, 10,000
# and 100,000 photos in 1,000 folders (empty files named *.jpg: only the names are read before
# the first tick). The slide show is off (interval 0), so the placeholder stays.
set -euo pipefail
cd "$(dirname "$0")/../.."
repetitions=${1:-7}

if [ -z "${GLIMMORA_ON_SCREEN_INSIDE:-}" ]; then
  bash scripts/install-deps.sh bench >/dev/null
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target glimmora glimmora_screen_probe >/dev/null
  export GLIMMORA_ON_SCREEN_INSIDE=1
  exec bash scripts/desktop-session.sh -- bash "$0" "$@"
fi

probe=build/bench/bench/glimmora_screen_probe
left=400
top=200
work=$(mktemp -d)
running=
trap '[ -n "$running" ] && kill "$running" 2>/dev/null; rm -rf "$work"' EXIT

# A library of PHOTOS photos in FOLDERS folders, and a settings folder listing every folder.
make_library() { # NAME PHOTOS FOLDERS
  local root=$work/$1 f per=$(($2 / $3))
  mkdir -p "$root/config/glimmora"
  {
    printf 'Windows Registry Editor Version 5.00\n\n'
    printf '[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options]\n'
    printf '"Directory0"=""\n'
    for ((f = 1; f <= $3; f++)); do
      mkdir -p "$root/photos/$f"
      (cd "$root/photos/$f" && seq -f '%g.jpg' "$per" | xargs touch)
      printf '"Directory%d"="%s"\n' "$f" "$root/photos/$f"
    done
    printf '"TimerDelay"=dword:00000000\n'
    printf '"ViewerLeft"=dword:%08x\n"ViewerTop"=dword:%08x\n\n' "$left" "$top"
  } >"$root/config/glimmora/settings.reg"
}

libraries=(1 1000 10000 100000)
for n in "${libraries[@]}"; do
  if [ "$n" -eq 1 ]; then make_library "$n" 1 1; else make_library "$n" "$n" 1000; fi
done

stop_running() {
  [ -n "$running" ] || return 0
  kill "$running" 2>/dev/null || true
  wait "$running" 2>/dev/null || true
  running=
}

# Starts the program on library N under the probe at X Y W H; waits for the probe's report.
start_watched() { # N X Y W H
  local report=$work/$1.start deadline=$((SECONDS + 60))
  rm -f "$report"
  "$probe" "$2" "$3" "$4" "$5" --output "$report" -- \
    env "XDG_CONFIG_HOME=$work/$1/config" build/bench/app/glimmora >"$work/$1.log" 2>&1 &
  running=$!
  until [ -s "$report" ]; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "no report for $1" >&2; return 1; }
    sleep 0.05
  done
}

field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" "$2"; }

# Where the placeholder stands: a first, untimed start (which also fills the page cache).
start_watched 1 $((left - 20)) $((top - 40)) 400 340
win=$(xdotool search --onlyvisible --name '^Glimmora Viewer' | head -n 1)
read -r x y w h < <(xwininfo -id "$win" | awk '
  /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
  /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
stop_running
at="$((x + w / 2 - 16)) $((y + h / 2 - 12)) 32 24"

echo "Load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
results=$work/results
printf '%8s %3s | %9s %9s\n' photos rep first_ms shown_ms
for ((rep = 1; rep <= repetitions; rep++)); do
  for n in "${libraries[@]}"; do
    # shellcheck disable=SC2086
    start_watched "$n" $at
    stop_running
    first=$(field first_change_ms "$work/$n.start")
    shown=$(field shown_ms "$work/$n.start")
    echo "$n $first $shown" >>"$results"
    printf '%8s %3d | %9s %9s\n' "$n" "$rep" "$first" "$shown"
  done
done
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -n | awk '{v[NR]=$1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR+1)/2]; else printf "%.1f\n", (v[NR/2]+v[NR/2+1])/2}'; }
echo
echo "Medians of $repetitions runs, ms from the start: first_ms, the first change of the screen where"
echo "the window comes; shown_ms, the placeholder's final look there."
printf '%8s %8s | %9s %9s\n' photos folders first_ms shown_ms
for n in "${libraries[@]}"; do
  folders=1000
  [ "$n" -eq 1 ] && folders=1
  printf '%8s %8s | %9s %9s\n' "$n" "$folders" \
    "$(awk -v n="$n" '$1 == n { print $2 }' "$results" | median)" \
    "$(awk -v n="$n" '$1 == n { print $3 }' "$results" | median)"
done
