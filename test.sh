#!/usr/bin/env bash
# Installs what is missing, checks the code layout and the direction of includes, builds
# Glimmora with every test and runs the whole suite:
# unit and widget tests, then the end-to-end tests on a headless desktop; the Windows build
# (cross-built with mingw-w64 and the Windows SDK beside the repository) with its unit, widget
# and dialog tests, its end-to-end tests and its installer under Wine; the unit and widget tests
# under the sanitizers, and a minute of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh test
bash scripts/check-layout.sh
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test "$@"
# The Windows build needs the SDK kept beside the repository (scripts/windows-build.sh); where
# it is missing, the Windows parts are skipped, saying so.
sdk=${GLIMMORA_WINDOWS_SDK:-$PWD/../shared/windows-sdk/glimmora-windows-sdk.tar.xz}
if [ -f "$sdk" ]; then
  bash scripts/wine-tests.sh
  bash scripts/wine-e2e-tests.sh
  bash scripts/wine-installer-test.sh
else
  echo "test.sh: SKIPPED the Windows build and its tests under Wine: no SDK at $sdk" >&2
fi
bash scripts/sanitizer-tests.sh
bash scripts/fuzz.sh 60
