#!/usr/bin/env bash
# Glimmora beside feh and nsxiv, as a user meets them, on the headless desktop
# (scripts/desktop-session.sh): from starting the program on one photograph until the photograph
# is on screen, and from the "next" key until the next photograph is on screen, for the
# benchmark's 24, 12 and 2 MP baseline photographs (and the 24 MP progressive one) fitted into
# 340 x 255. "On screen" is seen
# from outside, the same way for all three: bench/ScreenProbe.cpp reads a 64 x 48 rectangle at
# the middle of the picture back from the X server every 2 ms and reports when it reached its
# final look. Runs are interleaved (Glimmora, feh, nsxiv, Glimmora, ...); prints every run,
# then the medians and the ratios peer / Glimmora.
#   bench/peers.sh [REPETITIONS (7)]
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${1:-7}

if [ -z "${GLIMMORA_PEERS_INSIDE:-}" ]; then
  bash scripts/install-deps.sh bench >/dev/null
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target glimmora glimmora_bench glimmora_screen_probe >/dev/null
  export GLIMMORA_PEERS_INSIDE=1
  exec bash scripts/desktop-session.sh -- bash "$0" "$@"
fi

probe=build/bench/bench/glimmora_screen_probe
programs=(glimmora feh nsxiv)
# Where each window is asked to stand (Glimmora through its settings, the peers by -g).
left=400
top=200
work=$(mktemp -d)
running=
trap '[ -n "$running" ] && kill "$running" 2>/dev/null; rm -rf "$work"' EXIT

# The photographs, and for each a plain one of the same shape to change from (so that
# Glimmora's window, which fits itself to each picture, keeps its size across the change).
declare -A photo before
while IFS=$'\t' read -r label path; do
  case $label in
    *baseline) photo[${label%% MP*}]=$path ;;
    "24 MP progressive") photo[24p]=$path ;;
  esac
done < <(build/bench/bench/glimmora_bench --pictures-only 2>/dev/null)
sizes=(24 24p 12 2) # 24p: the 24 MP photograph, progressive
for size in "${sizes[@]}"; do
  read -r w h < <(identify -format '%w %h\n' "${photo[$size]}")
  before[$size]=$work/before-${w}x$h.jpg
  [ -e "${before[$size]}" ] ||
    convert -size "$((w / 4))x$((h / 4))" xc:'#3a5f8f' -quality 90 "${before[$size]}"
done

# Writes a fresh settings folder for Glimmora listing one folder; the slide interval in ms.
glimmora_settings() { # CONFIG FOLDER INTERVAL
  mkdir -p "$1/glimmora"
  {
    printf 'Windows Registry Editor Version 5.00\n\n'
    printf '[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options]\n'
    printf '"Directory0"=""\n"Directory1"="%s"\n' "$2"
    printf '"TimerDelay"=dword:%08x\n"RandomImages"=dword:00000000\n' "$3"
    printf '"ViewerLeft"=dword:%08x\n"ViewerTop"=dword:%08x\n\n' "$left" "$top"
  } >"$1/glimmora/settings.reg"
}

# The command line that starts PROGRAM on the files of a run folder (their names in order).
command_for() { # PROGRAM FOLDER INTERVAL
  local files=("$2"/*.jpg)
  case $1 in
    glimmora)
      glimmora_settings "$2.config" "$2" "$3"
      echo env "XDG_CONFIG_HOME=$2.config" "GLIMMORA_TRACE=$2.trace" build/bench/app/glimmora ;;
    feh) echo env feh -g "340x255+$left+$top" --scale-down "${files[@]}" ;;
    nsxiv) echo env nsxiv -b -g "340x255+$left+$top" -s d "${files[@]}" ;;
  esac
}

next_key() { case $1 in nsxiv) echo 0x6e ;; *) echo 0xff53 ;; esac; } # n, Right

find_window() {
  case $1 in
    glimmora) xdotool search --onlyvisible --name '^Glimmora Viewer' ;;
    *) xdotool search --onlyvisible --class "$1" ;;
  esac 2>/dev/null | head -n 1
}

# Polls COMMAND until it succeeds, for at most SECONDS.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" "$2"; }

stop_running() {
  [ -n "$running" ] || return 0
  kill "$running" 2>/dev/null || true
  wait "$running" 2>/dev/null || true
  running=
}

# Starts PROGRAM on the folder under the probe at X Y W H; leaves it running, its pid in
# $running, and the probe's report in the folder's .start file.
start_watched() { # PROGRAM FOLDER INTERVAL X Y W H
  local report=$2.start
  rm -f "$report"
  # shellcheck disable=SC2046
  "$probe" "$4" "$5" "$6" "$7" --output "$report" -- $(command_for "$1" "$2" "$3") \
    >"$2.log" 2>&1 &
  running=$!
  wait_for 60 test -s "$report"
}

# A run folder holding the given files as 1.jpg, 2.jpg, ... in order.
run_folder() {
  local folder i=1
  folder=$(mktemp -d "$work/run.XXXXXX")
  for f in "$@"; do
    ln -s "$f" "$folder/$i.jpg"
    i=$((i + 1))
  done
  echo "$folder"
}

# Where each program shows each photograph: a first, untimed start over a large rectangle, then
# the middle of its window (Glimmora's window is the picture; the peers centre it in theirs).
declare -A probe_at
calibrate() { # PROGRAM SIZE
  local folder win x y w h
  folder=$(run_folder "${photo[$2]}")
  start_watched "$1" "$folder" 1000 $((left - 20)) $((top - 40)) 400 340
  win=$(find_window "$1")
  read -r x y w h < <(xwininfo -id "$win" | awk '
    /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
  probe_at[$1.$2]="$((x + w / 2 - 32)) $((y + h / 2 - 24)) 64 48"
  [ -n "${PEERS_SHOTS:-}" ] && import -window root -crop "${w}x$h+$x+$y" "$PEERS_SHOTS/$1-$2mp.png"
  stop_running
}

results=$work/results
: >"$results"

# Start: the program started on one photograph. Glimmora shows its first picture at the first
# tick of its slide show, which comes one interval after the timer starts (the shortest the
# program takes is 1 s; its default is 10 s). Appends "start SIZE PROGRAM shown first painted
# spread".
measure_start() { # PROGRAM SIZE
  local folder painted=-
  folder=$(run_folder "${photo[$2]}")
  # shellcheck disable=SC2086
  start_watched "$1" "$folder" 1000 ${probe_at[$1.$2]}
  stop_running
  [ "$1" = glimmora ] && painted=$(sed -n 's/^painted //p;T;q' "$folder.trace")
  echo "start $2 $1 $(field shown_ms "$folder.start") $(field first_change_ms "$folder.start") \
$painted $(field spread "$folder.start")" >>"$results"
}

# The next key: the program shows the plain picture, its window is activated (Glimmora's by a
# click, as it takes no focus of its own; the peers' through the window manager), the pointer is
# moved off it, and the probe presses the key. Appends "next SIZE PROGRAM shown first painted".
measure_next() { # PROGRAM SIZE
  local folder win painted=- key
  folder=$(run_folder "${before[$2]}" "${photo[$2]}")
  # shellcheck disable=SC2086
  start_watched "$1" "$folder" 0 ${probe_at[$1.$2]}
  key=$(next_key "$1")
  win=$(find_window "$1")
  if [ "$1" = glimmora ]; then
    # No slide show (interval 0): a key steps to the first picture, the next to the second.
    read -r x y _ _ <<<"${probe_at[$1.$2]}"
    xdotool mousemove --sync $((x + 32)) $((y + 24)) click 1
  else
    xdotool windowactivate --sync "$win"
  fi
  wait_for 10 focused "$win" || echo "focus not on $1" >&2
  xdotool mousemove --sync 5 5
  if [ "$1" = glimmora ]; then
    # Steps until the plain picture is shown and painted, whichever the catalogue lists first.
    local tries=0
    until [ "$(sed -n 's/^title .* - //p' "$folder.trace" | tail -n 1)" = 1.jpg ]; do
      [ $((tries += 1)) -le 4 ] || { echo "glimmora did not step to the plain picture" >&2; break; }
      : >"$folder.trace"
      xdotool key Right
      wait_for 20 grep -q '^painted ' "$folder.trace" || true
    done
    : >"$folder.trace"
  fi
  "$probe" ${probe_at[$1.$2]} --quiet 1000 --key "$key" >"$folder.next"
  [ "$1" = glimmora ] && painted=$(sed -n 's/^painted //p;T;q' "$folder.trace")
  stop_running
  echo "next $2 $1 $(field shown_ms "$folder.next") $(field first_change_ms "$folder.next") \
$painted $(field spread "$folder.next")" >>"$results"
}

echo "Load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
# The pointer off every window: on Glimmora's picture it would hold the show and bring the caption.
xdotool mousemove --sync 5 5
for size in "${sizes[@]}"; do
  for p in "${programs[@]}"; do calibrate "$p" "$size"; done
done
printf '%-5s %4s %-8s %3s | %9s %9s %9s %6s\n' kind MP program rep shown_ms first_ms painted spread
for ((rep = 1; rep <= repetitions; rep++)); do
  for size in "${sizes[@]}"; do
    for kind in start next; do
      for p in "${programs[@]}"; do
        "measure_$kind" "$p" "$size"
        read -r k s prog shown first painted spread < <(tail -n 1 "$results")
        printf '%-5s %4s %-8s %3d | %9s %9s %9s %6s\n' "$k" "$s" "$prog" "$rep" "$shown" "$first" \
          "$painted" "$spread"
      done
    done
  done
done
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -n | awk '{v[NR]=$1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR+1)/2]; else printf "%.1f\n", (v[NR/2]+v[NR/2+1])/2}'; }
# The values of column C of the runs of one kind, size and program; Glimmora's start less its
# one-second interval as kind "start-1s" (the peers' start as it is).
pick() {
  awk -v k="$1" -v s="$2" -v p="$3" -v c="$4" '
    k == "start-1s" && $1 == "start" && $2 == s && $3 == p && $c + 0 > 0 {
      print (p == "glimmora" && c == 4) ? $c - 1000 : $c }
    $1 == k && $2 == s && $3 == p && $c != "none" && $c != "-" { print $c }' "$results"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2f", a / b; else print "-" }'; }
echo
echo "Medians of $repetitions runs, ms, and the ratios peer / Glimmora. shown: to the photograph on"
echo "screen; start-1s: Glimmora's start less its slide interval of 1 s, the peers' as they are;"
echo "window: to the first change on screen (Glimmora's window with its placeholder); painted:"
echo "Glimmora's own trace, from its handler taking the tick or key to the end of its paint."
printf '%-8s %4s | %9s %9s %9s | %9s %10s | %8s %8s %8s | %8s\n' kind MP glimmora feh nsxiv \
  feh/glim nsxiv/glim "window:g" feh nsxiv painted
for kind in start start-1s next; do
  for size in "${sizes[@]}"; do
    g=$(pick "$kind" "$size" glimmora 4 | median)
    f=$(pick "$kind" "$size" feh 4 | median)
    n=$(pick "$kind" "$size" nsxiv 4 | median)
    printf '%-8s %4s | %9s %9s %9s | %9s %10s | %8s %8s %8s | %8s\n' "$kind" "$size" "$g" "$f" "$n" \
      "$(ratio "$f" "$g")" "$(ratio "$n" "$g")" \
      "$(pick "$kind" "$size" glimmora 5 | median)" "$(pick "$kind" "$size" feh 5 | median)" \
      "$(pick "$kind" "$size" nsxiv 5 | median)" "$(pick "$kind" "$size" glimmora 6 | median)"
  done
done
