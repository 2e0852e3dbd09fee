# A listed folder removed and made again (a disk taken out and put back, a share remounted by
# hand) is watched again: photos written into it afterwards join the catalogue by themselves,
# and so do photos written into the other folders meanwhile.
source "$(dirname "$0")/lib.sh"

photos=$E2E_TMP/photos
card=$E2E_TMP/card
make_pictures "$photos" 1
make_pictures "$card" 2
write_settings Directory1="$photos" Directory2="$card" TimerDelay=0
start_glimmora
wait_catalogue
catalogue_is 3 || fail "the catalogue holds $(trace_text catalogue) pictures, expected 3"

# Gone and back at once, before the program has read the folder again.
mark_trace
rm -rf "$card"
mkdir "$card"
cp "$photos/0.jpg" "$card/again.jpg"
wait_trace 10 catalogue 2 || fail "the folder made again was not read: $(trace_text catalogue)"

# Only a watch set again sees this one: the program polls no local folder within the test.
mark_trace
cp "$photos/0.jpg" "$card/later.jpg"
wait_trace 10 catalogue 3 || fail "a photo written later into the folder made again was missed: $(trace_text catalogue)"
cp "$photos/0.jpg" "$photos/1.jpg"
wait_trace 10 catalogue 4 || fail "a photo written into the other folder was missed: $(trace_text catalogue)"
exit_glimmora
