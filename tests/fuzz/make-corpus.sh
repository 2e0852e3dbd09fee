#!/usr/bin/env bash
# Writes the fuzz targets' seed corpora: tests/fuzz/corpus/jpeg (small pictures in each coding
# and colour space the decoder takes, with and without an EXIF orientation) and
# tests/fuzz/corpus/settings (settings files in each form the parser reads, good and bad).
# The files are kept in the repository; run this again only to change them.
# Needs cjpeg (libjpeg-turbo-progs), ImageMagick's convert and iconv.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jpeg=$here/corpus/jpeg
settings=$here/corpus/settings
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$jpeg" "$settings"
mkdir -p "$jpeg" "$settings"

# --- Pictures --------------------------------------------------------------------------------

convert -size 24x16 xc: -sparse-color bilinear '0,0 red 23,0 lime 0,15 blue 23,15 yellow' "$work/rgb.ppm"
convert -size 17x9 gradient:white-black "$work/odd.ppm"
convert -size 1x1 xc:orange "$work/one.ppm"

cjpeg -quality 75 "$work/rgb.ppm" >"$jpeg/baseline-420.jpg"
cjpeg -quality 75 -progressive "$work/rgb.ppm" >"$jpeg/progressive.jpg"
cjpeg -quality 75 -arithmetic "$work/rgb.ppm" >"$jpeg/arithmetic.jpg"
cjpeg -quality 75 -arithmetic -progressive "$work/rgb.ppm" >"$jpeg/arithmetic-progressive.jpg"
cjpeg -quality 75 -grayscale "$work/rgb.ppm" >"$jpeg/grey.jpg"
cjpeg -quality 75 -grayscale -progressive "$work/rgb.ppm" >"$jpeg/grey-progressive.jpg"
cjpeg -quality 90 -sample 1x1 "$work/rgb.ppm" >"$jpeg/baseline-444.jpg"
cjpeg -quality 90 -sample 2x1 "$work/rgb.ppm" >"$jpeg/baseline-422.jpg"
cjpeg -quality 75 -restart 1B "$work/rgb.ppm" >"$jpeg/restarts.jpg"
cjpeg -quality 75 -restart 1B -progressive "$work/rgb.ppm" >"$jpeg/restarts-progressive.jpg"
cjpeg -quality 75 -optimize "$work/rgb.ppm" >"$jpeg/optimised.jpg"
cjpeg -quality 10 -smooth 50 "$work/rgb.ppm" >"$jpeg/low-quality.jpg"
cjpeg -quality 75 "$work/odd.ppm" >"$jpeg/odd-size.jpg"
cjpeg -quality 75 "$work/one.ppm" >"$jpeg/one-pixel.jpg"
# Adobe's inverted CMYK and YCCK, as Photoshop writes them.
convert "$work/rgb.ppm" -colorspace CMYK -quality 75 "$jpeg/cmyk.jpg"
convert "$work/rgb.ppm" -colorspace CMYK -quality 75 -interlace JPEG "$jpeg/cmyk-progressive.jpg"

# An APP1 segment with one orientation tag, put right after SOI. $1: II or MM, $2: 1..8.
with_orientation() {
  local order=$1 value=$2 source=$3 tiff
  if [ "$order" = II ]; then
    tiff="II\x2a\x00\x08\x00\x00\x00\x01\x00\x12\x01\x03\x00\x01\x00\x00\x00\x0${value}\x00\x00\x00\x00\x00\x00\x00"
  else
    tiff="MM\x00\x2a\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x0${value}\x00\x00\x00\x00\x00\x00"
  fi
  # Length: its own two bytes, "Exif\0\0" and the 26 bytes of TIFF.
  { printf '\xff\xd8\xff\xe1\x00\x22Exif\x00\x00'; printf "$tiff"; tail -c +3 "$source"; }
}
with_orientation II 6 "$jpeg/baseline-420.jpg" >"$jpeg/exif-6-intel.jpg"
with_orientation MM 8 "$jpeg/progressive.jpg" >"$jpeg/exif-8-motorola.jpg"
with_orientation II 3 "$jpeg/grey.jpg" >"$jpeg/exif-3-grey.jpg"
with_orientation MM 5 "$jpeg/odd-size.jpg" >"$jpeg/exif-5-odd.jpg"

# --- Settings files --------------------------------------------------------------------------

key='[HKEY_CURRENT_USER\Software\Vistrelle (Glimmora)\Options]'
values='"Transparency"=dword:00000001
"StickyViewer"=dword:00000001
"StickAtTop"=dword:00000001
"StickAtLeft"=dword:00000000
"StickAtRight"=dword:00000001
"StickAtBottom"=dword:00000001
"RandomImages"=dword:00000001
"RecurseDirectories"=dword:00000001
"StickAt"=dword:00000014
"TimerDelay"=dword:00002710
"TransparencyValue"=dword:0000009a
"ViewerHeight"=dword:000000ff
"ViewerWidth"=dword:00000154
"ViewerTop"=dword:ffffffec
"ViewerLeft"=dword:fffffb00'

printf 'Windows Registry Editor Version 5.00\n\n%s\n"Directory0"=""\n"Directory1"="/home/ann/Pictures"\n"Directory2"="/srv/photos/2023 \\"summer\\""\n%s\n\n' \
  "$key" "$values" >"$settings/saved.reg"

# A folder name that is not UTF-8 (REG_SZ in hex), an expandable string, a continued line.
printf 'Windows Registry Editor Version 5.00\n\n%s\n"Directory0"=""\n"Directory1"=hex(1):2f,74,6d,70,2f,63,61,66,e9,\\\n  0a,2d,78,00\n"Directory2"=hex(2):25,48,4f,4d,45,25,00\n"StickAt"=dword:7fffffff\n"ViewerTop"=dword:80000000\n\n' \
  "$key" >"$settings/hex-strings.reg"

# Other keys kept as written, comments, deletions of a value and of a key, a default value.
printf 'Windows Registry Editor Version 5.00\n\n; written by hand\n[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Viewer]\n@="default"\n"Anything"=hex:00,01,02\n\n[-HKEY_CURRENT_USER\\Software\\Old]\n\n[HKEY_LOCAL_MACHINE\\Software\\Elsewhere]\n"Kept"=dword:1\n\n%s\n"StickAt"=dword:5\n"StickAt"=-\n"TimerDelay"=dword:0\n\n[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options\\Sub]\n"Deep"="x"\n' \
  "$key" >"$settings/other-keys.reg"

# regedit's own UTF-16LE with its byte-order mark and CRLF line ends.
printf 'Windows Registry Editor Version 5.00\r\n\r\n%s\r\n"Directory1"="C:\\\\Users\\\\Ann\\\\Pictures \xc3\xa5"\r\n"RandomImages"=dword:00000000\r\n\r\n' \
  "$key" | iconv -f UTF-8 -t UTF-16LE >"$work/utf16"
{ printf '\xff\xfe'; cat "$work/utf16"; } >"$settings/utf16.reg"

printf 'REGEDIT4\n\n%s\n"ViewerWidth"=dword:00000400\n' "$key" >"$settings/regedit4.reg"
printf '\xef\xbb\xbfWindows Registry Editor Version 5.00\n\n%s\n"StickAt"=dword:00000007\n' "$key" >"$settings/utf8-bom.reg"

# Values of the wrong type: loading stops at them.
printf 'Windows Registry Editor Version 5.00\n\n%s\n"Transparency"=dword:00000000\n"TimerDelay"="abc"\n"ViewerLeft"=hex(b):01,00,00,00,00,00,00,00\n' \
  "$key" >"$settings/wrong-types.reg"
printf 'Windows Registry Editor Version 5.00\n\n%s\n"Directory1"=dword:00000001\n' "$key" >"$settings/folder-as-number.reg"

# Files that do not parse: kept as .bad at the next save.
printf 'Windows Registry Editor Version 5.00\n\n%s\n"StickAt"=dword:000000001\n' "$key" >"$settings/long-dword.reg"
printf 'Windows Registry Editor Version 5.00\n\n%s\n"StickAt=dword:1\n' "$key" >"$settings/open-quote.reg"
printf 'Windows Registry Editor Version 5.00\n\n%s\n"Directory1"=hex(1):41,\\\n' "$key" >"$settings/ends-continued.reg"
printf 'not a settings file\n' >"$settings/text.reg"
: >"$settings/empty.reg"

ls -l "$jpeg" "$settings" | awk 'NF > 5 { n++; bytes += $5 } END { print n " files, " bytes " bytes" }'
