#!/usr/bin/env bash
# Indexes COUNT photos (default 100,000) on the local disk, in folders of 1,000, then restarts
# over them: times and the index's size. The photos are one small camera-like JPEG with an
# EXIF date, copied. Usage: bench/index.sh BUILD_DIR [COUNT]
set -euo pipefail
build=$1
count=${2:-100000}
work=$(mktemp -d "${TMPDIR:-/var/tmp}/glimmora-index-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
/usr/bin/convert -size 640x480 plasma: -set exif:DateTimeOriginal "2019:06:01 10:00:00" "$work/one.jpg"
python3 - "$work" "$count" <<'PY'
import os, sys
work, count = sys.argv[1], int(sys.argv[2])
one = open(os.path.join(work, "one.jpg"), "rb").read()
for n in range(count):
    folder = os.path.join(work, "photos", str(n // 1000))
    if n % 1000 == 0:
        os.makedirs(folder)
    with open(os.path.join(folder, "%d.jpg" % n), "wb") as f:
        f.write(one)
PY
sync
"$build/bench/glimmora_index_bench" "$work/photos" "$work/index"
