# A large progressive picture damaged after its first scans: drawn into the default box from
# those scans alone, it is on screen at once, and the damage further on is reported once in an
# error box, as it is at every other size. The slide show goes on.
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 400x300 plasma: "$pictures/a-good.jpg"
# 1/8 of it covers the box, so only the scans carrying the DC terms are read to draw it. The
# Huffman table before its last scan gets impossible code counts.
/usr/bin/convert -size 3200x2400 plasma: -interlace JPEG "$pictures/b-late-damage.jpg"
offsets() { LC_ALL=C grep -obUaP "$1" "$pictures/b-late-damage.jpg" | LC_ALL=C cut -d: -f1; }
last_scan=$(offsets '\xff\xda' | tail -n 1)
table=$(offsets '\xff\xc4' | awk -v scan="$last_scan" '$1 < scan + 0 { t = $1 } END { print t }')
first_scan=$(offsets '\xff\xda' | head -n 1)
[ -n "$table" ] && [ "$table" -gt "$first_scan" ] || fail "no Huffman table between the scans"
printf '\xff%.0s' {1..16} | dd of="$pictures/b-late-damage.jpg" bs=1 seek=$((table + 5)) conv=notrunc status=none

read -r wa_x wa_y _ _ <<<"$(work_area)"
write_settings Directory1="$pictures" TimerDelay=3000 RandomImages=0 \
  ViewerLeft=$((wa_x + 100)) ViewerTop=$((wa_y + 100))

start_glimmora
wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID" >/dev/null || fail "no viewer window"
wait_trace 30 "title" "Glimmora Viewer - b-late-damage.jpg" || fail "the damaged picture never came"
wait_trace 30 error || fail "the damage after the first scans was not reported"
error=$(sed -n '/^error /{s/^error //p;q}' "$TRACE")
[[ $error =~ ^JPEG\ error\ \#[0-9]+\.$ ]] || fail "the error reads \"$error\", expected \"JPEG error #<code>.\""
box=$(wait_window 10 "Glimmora Viewer - b-late-damage.jpg" "$GLIMMORA_PID") ||
  fail "no error box captioned with the damaged picture's title"

# The slide show goes on; the damaged picture comes round again and is reported once more,
# once per showing.
wait_for 40 eval '[ "$(grep -c "^title Glimmora Viewer - b-late-damage.jpg" "$TRACE")" -ge 2 ]' ||
  fail "the slide show did not come round to the damaged picture again"
mark_trace
wait_trace 20 title || fail "no picture came after the damaged one"
shown=$(grep -c '^title Glimmora Viewer - b-late-damage.jpg' "$TRACE")
wait_for 20 eval '[ "$(grep -c "^error " "$TRACE")" -ge '"$shown"' ]' ||
  fail "the damaged picture was shown $shown times but reported $(grep -c '^error ' "$TRACE") times"
[ "$(grep -c '^error ' "$TRACE")" -le "$shown" ] || fail "the damage was reported more than once a showing"
running || fail "the program ended"
