#!/usr/bin/env bash
# Builds the unit, widget and dialog tests with AddressSanitizer, LeakSanitizer and UBSan
# (the "asan" preset, build/asan) and runs them on Qt's offscreen platform. Any error report,
# a leak included, fails its test. The options live in the preset; the leak suppressions,
# each with its reason, in tests/sanitizer/lsan.supp. Extra arguments go to ctest.
# Then the loader's thread pool tests under ThreadSanitizer (the "tsan" preset, build/tsan):
# only those, because the other tests hand results between threads through Qt's queued
# connections, whose locks ThreadSanitizer cannot see in a Qt not built for it, so every such
# hand-over would be reported as a race. Suppressions, each with its reason, go in
# tests/sanitizer/tsan.supp.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan "$@"
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan
