#!/usr/bin/env bash
# Builds the benchmark (preset "bench", optimised) and prints its table. Arguments go to
# glimmora_bench, e.g. --repetitions 3, --no-memory or --benchmark_filter='24 MP'.
# The first run generates the test photographs into build/bench/bench/pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target glimmora_bench
exec build/bench/bench/glimmora_bench "$@"
