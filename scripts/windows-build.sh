#!/usr/bin/env bash
# Cross-builds the whole program for 64-bit Windows with Debian's mingw-w64 and the Windows SDK
# (Qt 6, libjpeg-turbo and Little CMS built for mingw, shared/windows-sdk/ beside the repository), then
# gathers build/windows/deploy/: glimmora.exe with the Qt DLLs, its plugins and the compiler's
# runtime, runnable as it stands. Extra arguments name the targets to build (default: all).
#   GLIMMORA_WINDOWS_SDK=FILE   another SDK archive than ../shared/windows-sdk/ from the repository
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/windows
sdk_archive=${GLIMMORA_WINDOWS_SDK:-$PWD/../shared/windows-sdk/glimmora-windows-sdk.tar.xz}
if [ ! -f "$sdk_archive" ]; then
  echo "windows-build.sh: no Windows SDK at $sdk_archive" >&2
  echo "  (shared/windows-sdk/ is expected beside the repository; or set GLIMMORA_WINDOWS_SDK)" >&2
  exit 1
fi

# shared/ is read-only: the SDK is unpacked into the build folder, again when the archive changes.
sdk=$PWD/$build/sdk
stamp="$(stat -c '%s %Y' "$sdk_archive")"
if [ "$(cat "$sdk/.unpacked" 2>/dev/null)" != "$stamp" ]; then
  rm -rf "$sdk"
  mkdir -p "$sdk"
  tar -xJf "$sdk_archive" -C "$sdk"
  echo "$stamp" >"$sdk/.unpacked"
fi

# The toolchain is chosen once, when the build folder is made. Tests run under Wine with the
# deployed program's DLLs, the SDK's Qt DLLs (Qt6Test too) and its plugins (offscreen too; Wine
# hands Qt's variables on only under other names, see scripts/wine-run.sh).
# pkg-config looks only at the Windows libraries, never at the host's: Little CMS is the SDK's
# (static), so the Windows build manages colour as the Linux one does; SQLite (the photo index)
# is the SDK's static build.
[ -f "$sdk/lcms2-mingw/lib/pkgconfig/lcms2.pc" ] ||
  { echo "windows-build.sh: the SDK at $sdk_archive has no Little CMS" >&2; exit 1; }
export PKG_CONFIG_LIBDIR="$sdk/libjpeg-turbo-mingw/lib/pkgconfig:$sdk/qt6-mingw/lib/pkgconfig:$sdk/lcms2-mingw/lib/pkgconfig:$sdk/sqlite3-mingw/lib/pkgconfig"
unset PKG_CONFIG_PATH
toolchain=()
[ -f "$build/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE="$sdk/toolchain-mingw-w64.cmake")
cmake -G Ninja -S . -B "$build" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$sdk/qt6-mingw;$sdk/libjpeg-turbo-mingw" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/wine-run.sh;$PWD/$build/wine-prefix;--dlls;$PWD/$build/deploy;--dlls;$sdk/qt6-mingw/bin;--plugins;$sdk/qt6-mingw/plugins" \
  -DGLIMMORA_E2E_TESTS=OFF -DGLIMMORA_FORM_TESTS=ON -DGLIMMORA_WERROR=ON >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j 2 "${targets[@]}"

# The folder a user could copy to a Windows machine: what the installer installs. Files
# already in place are left alone, so tests running from it meanwhile are not disturbed.
cmake --install "$build" --prefix "$build/deploy" --strip >/dev/null
