#!/usr/bin/env bash
# Builds the unit, widget and dialog tests with AddressSanitizer, LeakSanitizer and UBSan
# (the "asan" preset, build/asan) and runs them on Qt's offscreen platform. Any error report,
# a leak included, fails its test. The options live in the preset; the leak suppressions,
# each with its reason, in tests/sanitizer/lsan.supp. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan "$@"
