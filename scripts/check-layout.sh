#!/usr/bin/env bash
# Checks the source's layout: one code style (clang-format, the project's .clang-format) and
# includes that run one way only: app, then options and about, then viewer, then library, then
# model, then picture, then platform. A folder may include its own headers and those of folders
# below it.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}" || status=1

declare -A rank=([app]=6 [options]=5 [about]=5 [viewer]=4 [library]=3 [model]=2 [picture]=1 [platform]=0)
declare -A home
for folder in "${!rank[@]}"; do
  for file in $(git ls-files "$folder/*.h"); do
    home[${file##*/}]=$folder
  done
done
for folder in "${!rank[@]}"; do
  for file in $(git ls-files "$folder/*.cpp" "$folder/*.h"); do
    while read -r header; do
      to=${home[$header]:-}
      [ -n "$to" ] && [ "$to" != "$folder" ] || continue
      if [ "${rank[$to]}" -ge "${rank[$folder]}" ]; then
        echo "$file includes $to/$header: includes run app, options/about, viewer, library, model, picture, platform" >&2
        status=1
      fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  done
done
exit "$status"
