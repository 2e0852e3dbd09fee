#!/usr/bin/env bash
# A frame left running while one of its folders hangs, as a stalled network share does, in
# minutes instead of months: the program on a headless desktop (scripts/desktop-session.sh)
# over 30,000 photos in 30 folders and one more folder that hangs throughout (the stall shim of
# the end-to-end tests), with the poll of folders no watch sees shortened to POLL-MS through
# GLIMMORA_POLL_INTERVAL_MS, so every poll asks for the hung folder again. The slide show is
# stopped (TimerDelay 0), so what moves is the folders' side alone. Samples the program's
# threads (/proc/PID/status Threads) and resident memory (VmRSS) every SAMPLE seconds from the
# moment the other folders' photos are known, and gives the verdict: the threads never more
# than at the first sample, the memory of the last half within 1 MB of its first sample.
#   bench/hung-folder.sh [MINUTES (30)] [POLL-MS (1000)] [SAMPLE-S (60)]
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-30}
poll=${2:-1000}
sample=${3:-60}
growth_kb=1024 # what the last half may add: a page or two of the allocator's slack

if [ -z "${GLIMMORA_HUNG_INSIDE:-}" ]; then
  bash scripts/install-deps.sh test >/dev/null
  cmake --preset test >/dev/null
  cmake --build build/test --target glimmora glimmora_stall_shim >/dev/null
  export GLIMMORA_HUNG_INSIDE=1
  exec bash scripts/desktop-session.sh -- bash "$0" "$minutes" "$poll" "$sample"
fi

work=$(mktemp -d)
trap 'rm -f "$work/stall"; kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/config/glimmora" "$work/photos" "$work/share-hung"
/usr/bin/convert -size 60x40 plasma: "$work/one.jpg"
cp "$work/one.jpg" "$work/share-hung/0.jpg"
{
  printf 'Windows Registry Editor Version 5.00\n\n'
  printf '[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options]\n"Directory0"=""\n'
  for ((f = 1; f <= 30; f++)); do
    mkdir -p "$work/photos/$f"
    for ((i = 0; i < 1000; i++)); do ln "$work/one.jpg" "$work/photos/$f/$i.jpg"; done
    printf '"Directory%d"="%s"\n' "$f" "$work/photos/$f"
  done
  printf '"Directory31"="%s"\n' "$work/share-hung"
  printf '"TimerDelay"=dword:00000000\n\n'
} >"$work/config/glimmora/settings.reg"

trace=$work/trace
: >"$trace" >"$work/stall"
XDG_CONFIG_HOME=$work/config GLIMMORA_TRACE=$trace GLIMMORA_POLL_INTERVAL_MS=$poll \
  GLIMMORA_STALL_PATH=share-hung GLIMMORA_STALL_CONTROL=$work/stall \
  LD_PRELOAD=$PWD/build/test/tests/e2e/libglimmora_stall_shim.so \
  build/test/app/glimmora </dev/null >"$work/output" 2>&1 &
pid=$!

status() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$pid/status"; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }

for ((waited = 0; waited < 600; waited++)); do
  if grep -q '^catalogue-part 30000$' "$trace"; then break; fi
  kill -0 "$pid" 2>/dev/null || { echo "hung-folder: the program ended" >&2; exit 1; }
  sleep 0.1
done
grep -q '^catalogue-part 30000$' "$trace" || { echo "hung-folder: the photos never came" >&2; exit 1; }
[ -e "$work/stall.reached" ] || { echo "hung-folder: the folder never hung" >&2; exit 1; }

echo "Hung folder: 30,000 photos in 30 folders, one more folder hung, a poll every $poll ms, $minutes min"
printf '%8s %8s %10s\n' minute threads "RSS MB"
samples=$((minutes * 60 / sample))
threads=()
rss=()
for ((s = 0; s <= samples; s++)); do
  [ "$s" -eq 0 ] || sleep "$sample"
  kill -0 "$pid" 2>/dev/null || { echo "hung-folder: the program ended" >&2; exit 1; }
  threads+=("$(status Threads)")
  rss+=("$(status VmRSS)")
  printf '%8s %8s %10s\n' "$(awk -v s=$((s * sample)) 'BEGIN { printf "%.1f", s / 60 }')" \
    "${threads[s]}" "$(mb "${rss[s]}")"
done

verdict=pass
for t in "${threads[@]}"; do [ "$t" -le "${threads[0]}" ] || verdict=fail; done
half=$((samples / 2))
for ((s = half; s <= samples; s++)); do
  [ $((rss[s] - rss[half])) -le "$growth_kb" ] || verdict=fail
done
echo "threads ${threads[0]} at first, at most $(printf '%s\n' "${threads[@]}" | sort -n | tail -1);" \
  "RSS $(mb "${rss[0]}") to $(mb "${rss[samples]}") MB; verdict: $verdict"
[ "$verdict" = pass ]
