#!/usr/bin/env bash
# Kills the index writer (IndexWriter.cpp) with SIGKILL at random moments while it indexes
# 20,000 photos, 200 times: every restart must open the index whole, with every photo that a
# commit had reported. Usage: index-kill.test.sh WRITER [KILLS]
set -euo pipefail
writer=$1
kills=${2:-200}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$dir/out
committed=0 # photos the last killed writer had reported committed

for ((k = 1; k <= kills; k++)); do
  : >"$out"
  "$writer" "$dir/index" >"$out" &
  pid=$!
  # The kill comes at a random moment after the index opened (the check is part of the run).
  until grep -q '^open \|^damaged\|^failed' "$out"; do
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.01
  done
  if ! opened=$(sed -n 's/^open //p' "$out" | head -1) || [ -z "$opened" ]; then
    echo "kill $k: the index did not open whole: $(cat "$out")" >&2
    exit 1
  fi
  if [ "$opened" -lt "$committed" ]; then
    echo "kill $k: $committed photos were committed, the index holds $opened" >&2
    exit 1
  fi
  sleep "0.$(printf '%03d' $((RANDOM % 250)))"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  last=$(sed -n 's/^committed //p' "$out" | tail -1)
  # A writer that went round again starts its count from 0; what it holds stays 20,000.
  if [ -n "$last" ] && [ "$last" -ge "$opened" ]; then committed=$last; else committed=$opened; fi
done
echo "$kills kills: the index opened whole every time, holding every committed photo"
