#!/usr/bin/env bash
# A day's slide show in minutes: the optimised program on a headless desktop
# (scripts/desktop-session.sh) shows the benchmark's 24 MP photographs, baseline and
# progressive, in the default box with a short slide interval, while its resident memory
# (VmRSS) is sampled from /proc, at each twentieth of the changes twice: just after a paint (the
# next picture being read ahead) and shortly before the next tick. Prints the samples, how long
# each slide took from the tick to the end of its paint, and the verdict on the samples before
# the tick: at most 45 MB, and no growth over the second half.
#   bench/soak.sh [CHANGES (2000)] [INTERVAL-MS (1000)]
# The program keeps its slide interval in whole seconds (the options dialog, made at start, rounds
# it down, and 0 stops the slide show): the interval must be a multiple of 1000 ms.
set -euo pipefail
cd "$(dirname "$0")/.."
changes=${1:-2000}
interval=${2:-1000}
if [ "$interval" -lt 1000 ] || [ $((interval % 1000)) -ne 0 ]; then
  echo "soak: the interval must be a whole number of seconds (1000, 2000, ... ms)" >&2
  exit 2
fi
limit_kb=$((45 * 1024))
growth_kb=1024 # what the second half may add: a page or two of the allocator's slack

if [ -z "${GLIMMORA_SOAK_INSIDE:-}" ]; then
  bash scripts/install-deps.sh bench >/dev/null
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target glimmora glimmora_bench >/dev/null
  export GLIMMORA_SOAK_INSIDE=1
  exec bash scripts/desktop-session.sh -- bash "$0" "$changes" "$interval"
fi

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
pictures=$work/pictures
mkdir -p "$pictures" "$work/config/glimmora"
while IFS=$'\t' read -r label path; do
  case $label in "24 MP"*) ln -s "$path" "$pictures/${label// /-}.jpg" ;; esac
done < <(build/bench/bench/glimmora_bench --pictures-only)
{
  printf 'Windows Registry Editor Version 5.00\n\n'
  printf '[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options]\n'
  printf '"Directory0"=""\n"Directory1"="%s"\n' "$pictures"
  printf '"TimerDelay"=dword:%08x\n"RandomImages"=dword:00000000\n\n' "$interval"
} >"$work/config/glimmora/settings.reg"

trace=$work/trace
: >"$trace"
XDG_CONFIG_HOME=$work/config GLIMMORA_TRACE=$trace build/bench/app/glimmora \
  </dev/null >"$work/output" 2>&1 &
pid=$!

mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
shown() { grep -c '^painted ' "$trace" || true; }

echo "Soak: $changes slide changes of 24 MP photographs (baseline and progressive) every $interval ms"
printf '%8s %12s %12s\n' changes "after paint" "before tick"
every=$((changes / 20))
samples=()       # "changes kB" before the next tick
busy_peak=0      # the largest sample taken just after a paint
quiet=$(awk -v ms="$interval" 'BEGIN { printf "%.2f", (ms - 350) / 1000 }')
next=0
last_n=-1 last_change=$SECONDS
while :; do
  kill -0 "$pid" 2>/dev/null || { cat "$work/output"; echo "glimmora ended"; exit 1; }
  n=$(shown)
  [ "$n" -ne "$last_n" ] && last_n=$n last_change=$SECONDS
  if [ $((SECONDS - last_change)) -gt $((30 + 10 * interval / 1000)) ]; then
    echo "no slide change for $((SECONDS - last_change)) s after $n: the slide show stopped"
    exit 1
  fi
  if [ "$n" -ge "$next" ]; then
    # Within 0.2 s of the paint, while the next picture is read ahead; then shortly before the
    # next tick, with nothing under way. A sample that met the next slide is taken again.
    busy_kb=$(rss_kb)
    sleep "$quiet"
    kb=$(rss_kb)
    if [ "$(shown)" -eq "$n" ]; then
      samples+=("$n $kb")
      [ "$busy_kb" -gt "$busy_peak" ] && busy_peak=$busy_kb
      printf '%8d %12s %12s\n' "$n" "$(mb "$busy_kb")" "$(mb "$kb")"
      next=$((next + every))
      [ "$n" -ge "$changes" ] && break
    fi
    continue
  fi
  sleep 0.2
done

# Tick to the end of the paint, per picture.
echo
echo "Tick to pixels, ms (from the handler taking the tick to the end of the window's paint):"
for kind in baseline progressive; do
  awk -v k="$kind" '/^title /{name=$NF} /^painted /{ if (index(name, k)) print $2 }' "$trace" |
    sort -n >"$work/latency"
  n=$(wc -l <"$work/latency")
  [ "$n" -gt 0 ] || continue
  p95=$((n * 95 / 100)); [ "$p95" -ge 1 ] || p95=1
  printf '  24 MP %-12s n=%-5d median %6s  p95 %6s  max %6s\n' "$kind" "$n" \
    "$(sed -n "$(((n + 1) / 2))p" "$work/latency")" "$(sed -n "${p95}p" "$work/latency")" \
    "$(tail -n 1 "$work/latency")"
done

peak=0 half_kb=
for s in "${samples[@]}"; do
  read -r n kb <<<"$s"
  [ "$kb" -gt "$peak" ] && peak=$kb
  [ -z "$half_kb" ] && [ "$n" -ge $((changes / 2)) ] && half_kb=$kb
done
last_kb=${samples[-1]#* }
max_second=0
for s in "${samples[@]}"; do
  read -r n kb <<<"$s"
  [ "$n" -ge $((changes / 2)) ] && [ "$kb" -gt "$max_second" ] && max_second=$kb
done
printf '\nBefore the tick: peak %s MB; at %d changes %s MB, at the end %s MB\n' "$(mb "$peak")" \
  $((changes / 2)) "$(mb "$half_kb")" "$(mb "$last_kb")"
printf 'Just after the paint, the next picture being read ahead: peak %s MB\n' "$(mb "$busy_peak")"
verdict=ok
[ "$max_second" -le "$limit_kb" ] || verdict="MISS (over 45 MB)"
[ $((last_kb - half_kb)) -le "$growth_kb" ] || verdict="MISS (grew $(((last_kb - half_kb) / 1024)) MB)"
echo "Verdict: $verdict"
