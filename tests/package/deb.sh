#!/usr/bin/env bash
# The Debian package: built by CPack from BUILD_DIR, accepted by lintian, its desktop entry and
# AppStream data accepted by their validators, and its program answering --version when
# unpacked into a scratch root.
#   tests/package/deb.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log") ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
debs=("$scratch"/out/glimmora_*_*.deb)
[ -f "${debs[0]}" ] || { echo "cpack made no glimmora_*.deb" >&2; exit 1; }
deb=${debs[0]}

# Errors and warnings both fail; lintian's note about running as root is no finding.
lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)

dpkg-deb -x "$deb" "$scratch/root"
app=example.glimmora.Glimmora
desktop-file-validate "$scratch/root/usr/share/applications/$app.desktop"
appstreamcli validate --no-net "$scratch/root/usr/share/metainfo/$app.metainfo.xml" >/dev/null
for size in 16 32 48 64 128 256; do
  [ -f "$scratch/root/usr/share/icons/hicolor/${size}x$size/apps/$app.png" ] ||
    { echo "no $size px icon" >&2; exit 1; }
done
zcat "$scratch/root/usr/share/man/man1/glimmora.1.gz" | grep -q '^\.TH GLIMMORA 1' ||
  { echo "no man page" >&2; exit 1; }

version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$scratch/root/usr/bin/glimmora" --version)
[ "$version" = "glimmora $(dpkg-deb -f "$deb" Version)" ] ||
  { echo "the unpacked program says \"$version\"" >&2; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' ||
  { echo "the dependencies were not computed from the binary: $(dpkg-deb -f "$deb" Depends)" >&2; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q 'qt6-qpa-plugins' ||
  { echo "the package does not depend on Qt's platform plugins: $(dpkg-deb -f "$deb" Depends)" >&2; exit 1; }
dpkg-deb -f "$deb" Recommends | grep -q 'qt6-wayland' ||
  { echo "the package does not recommend qt6-wayland: $(dpkg-deb -f "$deb" Recommends)" >&2; exit 1; }
echo "$(basename "$deb"): lintian clean, installs $(dpkg-deb -c "$deb" | wc -l) entries, says $version"
