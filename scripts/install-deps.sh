#!/usr/bin/env bash
# Installs what Glimmora needs to build, run and test on Debian 12 or Ubuntu.
# Usage: scripts/install-deps.sh [build|bench|test]   (default: test, which has everything)
set -euo pipefail

what=${1:-test}

build_pkgs=(
  cmake g++ make pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libxcb-shape0-dev
  libjpeg62-turbo-dev liblcms2-dev libheif-dev libsqlite3-dev qt6-image-formats-plugins libqt6svg6
)
# bench/soak.sh, bench/hold-right.sh (which holds a key down with xdotool and xset) and
# bench/peers.sh run on the headless desktop (scripts/desktop-session.sh),
# the latter against the viewers feh and nsxiv.
bench_pkgs=(
  libbenchmark-dev feh nsxiv
  xvfb xauth openbox tint2 picom xdotool x11-utils x11-xserver-utils imagemagick dbus
  fonts-dejavu-core
)
# The sway end-to-end tests run sway headless with XWayland (scripts/sway-session.sh), read its
# tree with swaymsg and python3 and take screenshots with grim.
test_pkgs=(
  clang-format
  lintian desktop-file-utils appstream dpkg-dev file
  libgtest-dev libgmock-dev libjpeg-turbo-progs liblcms2-utils sqlite3
  xvfb xauth openbox tint2 picom xdotool wmctrl x11-utils x11-xserver-utils
  imagemagick dbus fonts-dejavu-core adwaita-qt6
  g++-mingw-w64-x86-64-posix wine wine64 googletest nsis
  clang-14 libclang-rt-14-dev
  sway xwayland grim python3
)

pkgs=("${build_pkgs[@]}")
case $what in
  build) ;;
  bench) pkgs+=("${bench_pkgs[@]}") ;;
  test) pkgs+=("${bench_pkgs[@]}" "${test_pkgs[@]}") ;;
  *) echo "usage: $0 [build|bench|test]" >&2; exit 2 ;;
esac

# Ubuntu names the libjpeg-turbo headers differently.
if ! apt-cache show libjpeg62-turbo-dev >/dev/null 2>&1; then
  pkgs=("${pkgs[@]/libjpeg62-turbo-dev/libjpeg-turbo8-dev}")
fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
