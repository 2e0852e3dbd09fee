#!/usr/bin/env bash
# Right held down through 24 MP progressive photographs: the optimised program on a headless
# desktop (scripts/desktop-session.sh), key repeat on at 30 a second, shows a folder of the
# benchmark's progressive 24 MP photograph under 24 names while Right is held for SECONDS.
# Prints the program's peak resident memory (VmHWM from /proc), the most threads it had at
# once (sampled every 50 ms; the window system's and the loader's together), the keys that reached it, and the slides painted; the verdict:
# peak under 150 MB, at most 12 threads.
#   bench/hold-right.sh [SECONDS (10)] [PROGRAM (build/bench/app/glimmora)]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
program=${2:-build/bench/app/glimmora}
limit_kb=$((150 * 1024))
thread_limit=12

if [ -z "${GLIMMORA_HOLD_INSIDE:-}" ]; then
  bash scripts/install-deps.sh bench >/dev/null
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target glimmora glimmora_bench >/dev/null
  export GLIMMORA_HOLD_INSIDE=1
  exec bash scripts/desktop-session.sh -- bash "$0" "$seconds" "$program"
fi

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
pictures=$work/pictures
mkdir -p "$pictures" "$work/config/glimmora"
while IFS=$'\t' read -r label path; do
  case $label in
    "24 MP progressive"*)
      for i in $(seq -w 1 24); do ln -s "$path" "$pictures/progressive-$i.jpg"; done
      ;;
  esac
done < <(build/bench/bench/glimmora_bench --pictures-only)
[ -n "$(ls "$pictures")" ] || { echo "hold-right: no 24 MP progressive photograph" >&2; exit 1; }
{
  printf 'Windows Registry Editor Version 5.00\n\n'
  printf '[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options]\n'
  printf '"Directory0"=""\n"Directory1"="%s"\n' "$pictures"
  printf '"TimerDelay"=dword:%08x\n"RandomImages"=dword:00000000\n\n' 600000
} >"$work/config/glimmora/settings.reg"

trace=$work/trace
: >"$trace"
XDG_CONFIG_HOME=$work/config GLIMMORA_TRACE=$trace "$program" </dev/null >"$work/output" 2>&1 &
pid=$!

status_kb() { awk -v f="$1:" '$1 == f { print $2 }' "/proc/$pid/status"; }
wait_for() { # SECONDS COMMAND...: polls until COMMAND succeeds
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
painted() { grep -c '^painted ' "$trace" || true; }
keys() { grep -c '^key ' "$trace" || true; }
# The viewer: the visible managed window of the program whose title begins so.
window() {
  local w
  for w in $(xprop -root -notype _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-fA-F]*'); do
    [[ $(xdotool getwindowname "$w" 2>/dev/null) == "Glimmora Viewer"* ]] || continue
    [[ $(xprop -id "$w" -notype _NET_WM_PID 2>/dev/null) == *" = $pid" ]] || continue
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$w" && return
  done
}
focused() { [ "$(($(xdotool getwindowfocus 2>/dev/null || echo 0)))" -eq "$((viewer))" ]; }

wait_for 30 grep -q '^catalogue ' "$trace" || { cat "$work/output"; echo "no catalogue"; exit 1; }
viewer=
wait_for 30 eval 'viewer=$(window); [ -n "$viewer" ]' || { echo "no viewer window"; exit 1; }
focus_deadline=$((SECONDS + 20))
until focused; do
  [ "$SECONDS" -lt "$focus_deadline" ] || { echo "the viewer never got the keyboard focus"; exit 1; }
  xdotool windowactivate "$viewer" >/dev/null 2>&1 || true
  wait_for 2 focused && break
done
xset r on
xset r rate 250 30

echo "Right held for $seconds s through 24 MP progressive photographs ($program)"
before_painted=$(painted)
threads_idle=$(status_kb Threads)
threads_peak=0
xdotool keydown Right
end=$((SECONDS + seconds))
while [ "$SECONDS" -lt "$end" ]; do
  t=$(status_kb Threads)
  [ "$t" -gt "$threads_peak" ] && threads_peak=$t
  sleep 0.05
done
xdotool keyup Right
# What the keys started settles: the last step's picture arrives.
quiet_since=$SECONDS last=$(painted)
while [ $((SECONDS - quiet_since)) -lt 3 ]; do
  t=$(status_kb Threads)
  [ "$t" -gt "$threads_peak" ] && threads_peak=$t
  n=$(painted)
  [ "$n" -ne "$last" ] && last=$n quiet_since=$SECONDS
  sleep 0.05
done
peak_kb=$(status_kb VmHWM)
printf 'Keys that reached it: %d; slides painted: %d\n' "$(keys)" $(($(painted) - before_painted))
printf 'Peak resident memory: %s MB; most threads at once: %d (%d before the keys)\n' \
  "$(awk -v kb="$peak_kb" 'BEGIN { printf "%.1f", kb / 1024 }')" "$threads_peak" "$threads_idle"
verdict=ok
[ "$peak_kb" -le "$limit_kb" ] || verdict="MISS (over 150 MB)"
[ "$threads_peak" -le "$thread_limit" ] || verdict="$verdict; MISS (over $thread_limit threads)"
echo "Verdict: $verdict"
