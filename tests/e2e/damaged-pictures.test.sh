# Damaged pictures in the slide show: one that cannot be read is reported in an error box
# captioned with the title of the picture still on screen, which keeps its window; one whose
# header reads but whose data fails is shown, fitted from its header, and reported once when
# it is drawn. The slide show goes on while the boxes are open, the program keeps running and
# Enter closes a box.
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
# Fitted into the default 340 x 255 box.
declare -A fitted=([good.jpg]="340 255" [cut-data.jpg]="102 255" [bad-table.jpg]="340 227")
/usr/bin/convert -size 400x300 plasma: "$pictures/good.jpg"
# A header cut short, a text file by a picture's name, and a picture whose data stops
# halfway: its header is whole, so it can be fitted.
/usr/bin/convert -size 200x500 plasma: "$E2E_TMP/whole.jpg"
head -c 100 "$E2E_TMP/whole.jpg" >"$pictures/cut-header.jpg"
echo "this is no picture" >"$pictures/text.jpg"
size=$(stat -c %s "$E2E_TMP/whole.jpg")
head -c $((size / 2)) "$E2E_TMP/whole.jpg" >"$pictures/cut-data.jpg"
# A progressive picture brings a Huffman table with each later scan; the first of them, read
# only while the data is decoded, gets impossible code counts.
/usr/bin/convert -size 300x200 plasma: -interlace JPEG "$pictures/bad-table.jpg"
offsets() { LC_ALL=C grep -obUaP "$1" "$pictures/bad-table.jpg" | LC_ALL=C cut -d: -f1; }
scan=$(offsets '\xff\xda' | awk 'NR == 1')
table=$(offsets '\xff\xc4' | awk -v scan="$scan" '$1 > scan + 0 && !found { print; found = 1 }')
[ -n "$table" ] || fail "the progressive picture has no Huffman table after its first scan"
printf '\xff%.0s' {1..16} | dd of="$pictures/bad-table.jpg" bs=1 seek=$((table + 5)) conv=notrunc status=none

read -r wa_x wa_y _ _ <<<"$(work_area)"
left=$((wa_x + 100)) top=$((wa_y + 100))
write_settings Directory1="$pictures" TimerDelay=1500 RandomImages=0 ViewerLeft=$left ViewerTop=$top

start_glimmora
wait_catalogue
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"

# The first failure comes within one round of the pictures.
wait_trace 20 error || fail "no error was reported for the damaged pictures"
trace_before_error=$(sed '/^error /q' "$TRACE")
error=$(sed -n '/^error /{s/^error //p;q}' "$TRACE")
[[ $error =~ ^JPEG\ error\ \#[0-9]+\.$ ]] || fail "the error reads \"$error\", expected \"JPEG error #<code>.\""
shown=$(grep '^title ' <<<"$trace_before_error" | tail -n 1)
shown=${shown#title }
name=${shown#Glimmora Viewer - }

# The window keeps the picture that was on screen. Only checked when no later picture has
# come yet; a title written after the reading would tell.
geometry=$(window_geometry "$viewer")
if [ "$(sed '1,/^error /d' "$TRACE" | grep -c '^title ')" -eq 0 ] && [ -n "$name" ]; then
  [ "$geometry" = "$left $top ${fitted[$name]}" ] ||
    fail "after the failure the window is at $geometry, not $name's $left $top ${fitted[$name]}"
fi

box=$(wait_window 10 "$shown" "$GLIMMORA_PID") || fail "no error box captioned \"$shown\""

# The slide show goes on while the box is open.
mark_trace
wait_trace 10 title || fail "no picture came after the error"
window_viewable "$box" || fail "the error box closed by itself"

# Two rounds: every picture has been tried twice.
wait_for 40 eval '[ "$(grep -c "^error " "$TRACE")" -ge 6 ]' ||
  fail "$(grep -c '^error ' "$TRACE") errors in 40 s, expected three for each round of the pictures"
titles=$(grep '^title ' "$TRACE")
for damaged in cut-header.jpg text.jpg; do
  grep -qxF "title Glimmora Viewer - $damaged" <<<"$titles" &&
    fail "the title named $damaged, which cannot be read"
done
for readable in good.jpg cut-data.jpg bad-table.jpg; do
  grep -qxF "title Glimmora Viewer - $readable" <<<"$titles" || fail "$readable was never shown"
done
# Each time bad-table.jpg is shown its failure is reported straight after, and only once: the
# same report does not come again before the next picture. (Pictures after it that fail to
# load add their own reports, with codes of their own.)
bad_reports=$(awk '
  /^title / { bad = ($0 == "title Glimmora Viewer - bad-table.jpg"); first = ""; if (bad) shown++; next }
  bad && first == "" { first = $0; if (first ~ /^error /) reported++; next }
  bad && $0 == first { again++ }
  END { print shown + 0, reported + 0, again + 0 }' "$TRACE")
read -r shown_bad reported_bad again_bad <<<"$bad_reports"
[ "$reported_bad" -eq "$shown_bad" ] ||
  fail "bad-table.jpg was shown $shown_bad times and reported straight after $reported_bad times"
[ "$again_bad" -eq 0 ] || fail "bad-table.jpg's failure was reported again $again_bad times before the next picture"
grep -v '^error JPEG error #[0-9]*\.$' <<<"$(grep '^error ' "$TRACE")" &&
  fail "an error other than a JPEG error was reported"

# With the damaged files gone no more boxes come: the catalogue notices by itself that they
# went and leaves them out (a path whose file is missing, still in the history, only names
# it). One round of the pictures later the boxes that are open are all there will be.
rm "$pictures/cut-header.jpg" "$pictures/text.jpg" "$pictures/bad-table.jpg"
mark_trace
wait_trace 10 catalogue 2 || fail "the removed pictures stayed in the catalogue: $(trace_text catalogue)"
mark_trace
wait_for 30 eval '[ "$(trace_count title)" -ge 5 ]' || fail "the slide show stopped"
for gone in cut-header.jpg text.jpg bad-table.jpg; do
  trace_has title "Glimmora Viewer - $gone" && fail "the removed $gone was still shown"
done
mark_trace

# Each box is modal, so only the newest one takes the keyboard: Enter closes that one.
newest_box() {
  local w last=
  for w in $(client_windows); do
    [ "$w" != "$viewer" ] && [ "$(window_pid "$w")" = "$GLIMMORA_PID" ] &&
      [[ $(window_title "$w") == "Glimmora Viewer - "* ]] && window_viewable "$w" && last=$w
  done
  [ -n "$last" ] && echo "$last"
}
box=$(newest_box) || fail "no error box is open"
focus_window "$box"
send_keys Return
wait_for 10 eval '! window_viewable "$box"' || fail "Enter did not close the newest error box"
if trace_has error; then fail "a missing picture was reported: $(trace_text error)"; fi
running || fail "the program ended"
if trace_has exit; then fail "the program ran its exit sequence"; fi
mark_trace
wait_trace 10 title || fail "the slide show stopped after the box was closed"
