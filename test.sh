#!/usr/bin/env bash
# Installs what is missing, checks the code layout and the direction of includes, builds
# Glimmora with every test and runs the whole suite:
# unit and widget tests, then the end-to-end tests on a headless desktop, the model's tests
# under Wine, the unit and widget tests under the sanitizers, and a minute of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh test
bash scripts/check-layout.sh
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test "$@"
bash scripts/wine-tests.sh
bash scripts/sanitizer-tests.sh
bash scripts/fuzz.sh 60
