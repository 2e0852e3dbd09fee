# A listed folder that is missing (a disk not plugged in, a share not mounted yet) stays in
# the folder list and in the settings, and its pictures join the catalogue by themselves
# when it appears.
source "$(dirname "$0")/lib.sh"

photos=$E2E_TMP/photos
usb=$E2E_TMP/media/usb-disk/holiday
make_pictures "$photos" 1
mkdir -p "$E2E_TMP/media"
write_settings Directory1="$photos" Directory2="$usb" TimerDelay=0
start_glimmora
wait_catalogue
catalogue_is 1 || fail "the catalogue holds $(trace_text catalogue) pictures, expected 1"

# The disk comes: the folder appears whole, in one move, as a mount brings it.
make_pictures "$E2E_TMP/staging/usb-disk/holiday" 3
mark_trace
mv "$E2E_TMP/staging/usb-disk" "$E2E_TMP/media/"
wait_trace 10 catalogue 4 || fail "the folder that appeared did not join the catalogue: $(trace_text catalogue)"

# Gone again before the exit: still listed and saved.
rm -rf "$E2E_TMP/media/usb-disk"
mark_trace
wait_trace 10 catalogue 1 || fail "the folder that went is still read: $(trace_text catalogue)"
rm -f "$SETTINGS"
exit_glimmora
# Saved in the list's order: media/... before photos.
grep -qF "\"Directory1\"=\"$usb\"" "$SETTINGS" || fail "the missing folder was not saved"
grep -qF "\"Directory2\"=\"$photos\"" "$SETTINGS" || fail "the other folder was not saved"
