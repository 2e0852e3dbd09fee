#!/usr/bin/env bash
# Runs each libFuzzer target for a while: the JPEG picture (jpeg), the PNG, WebP, HEIC and AVIF
# pictures (png, webp, heic, avif) and the settings file (settings). Builds them first (the
# "fuzz" preset: clang-14, ASan and UBSan, build/fuzz).
#
#   scripts/fuzz.sh SECONDS [TARGET...]     e.g. scripts/fuzz.sh 60, scripts/fuzz.sh 3600 jpeg
#
# Each target starts from its seeds (tests/fuzz/corpus/TARGET, or for the pictures other than
# JPEG the files the build makes in build/fuzz/tests/fuzz/seeds/TARGET) and its kept findings
# (tests/fuzz/regressions/TARGET) and grows a working corpus in build/fuzz/corpus/TARGET, which
# later runs go on from. A finding (a crash, a sanitizer report, a property that does not hold)
# is written to build/fuzz/findings/ and fails the run; once fixed, move it to
# tests/fuzz/regressions/TARGET, where the replay tests run it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: $0 SECONDS [TARGET...]" >&2; exit 2; }
seconds=$1
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(jpeg png webp heic avif settings)

cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j 2 --target "${targets[@]/#/glimmora_fuzz_}"

# Leaks inside other libraries, each with its reason, as in the sanitizer test run.
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0

status=0
summary=()
for target in "${targets[@]}"; do
  work=build/fuzz/corpus/$target
  findings=build/fuzz/findings
  mkdir -p "$work" "$findings" tests/fuzz/regressions/"$target"
  log=build/fuzz/$target.log
  echo "fuzzing $target for ${seconds}s (log: $log)"
  seeds=tests/fuzz/corpus/$target
  [ -d "$seeds" ] || seeds=build/fuzz/tests/fuzz/seeds/$target
  # Any one allocation over 2 GB is a finding. The whole process may grow to 4 GB: after some
  # 700,000 PNG runs in a minute its resident memory passes 2 GB, though no input alone takes
  # more than about 50 MB.
  if build/fuzz/tests/fuzz/glimmora_fuzz_"$target" "$work" "$seeds" \
      tests/fuzz/regressions/"$target" -dict=tests/fuzz/"$target".dict \
      -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -malloc_limit_mb=2048 \
      -artifact_prefix="$findings/$target-" -print_final_stats=1 >"$log" 2>&1; then
    result=ok
  else
    result="FOUND (see $log and $findings)"
    status=1
    grep -E 'ERROR|property does not hold|SUMMARY' "$log" | head -5 >&2 || true
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
  summary+=("$(printf '%-9s %10s executions in %5ss (%s/s), corpus %s files: %s' \
    "$target" "${runs:-?}" "${time:-?}" "${rate:-?}" "$(find "$work" -type f | wc -l)" "$result")")
done
printf '%s\n' "${summary[@]}"
exit $status
