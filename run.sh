#!/usr/bin/env bash
# Installs what is missing, builds Glimmora and starts it.
#   ./run.sh          start the program on this desktop
#   ./run.sh --demo   start it on a virtual desktop with generated pictures and save a screenshot
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh build
cmake --preset default >/dev/null
cmake --build --preset default

if [ "${1:-}" = --demo ]; then
  exec bash scripts/demo.sh build/default/app/glimmora
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "There is no display here, so Glimmora cannot open its window." >&2
  echo "Run './run.sh --demo' to start it on a virtual desktop with a few generated" >&2
  echo "pictures; it saves a screenshot you can look at." >&2
  exit 1
fi
exec build/default/app/glimmora
