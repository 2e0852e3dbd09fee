# The options dialog's folder tree opens with its start folder, the desktop folder, selected and
# in view, although the folders around it are read only after the dialog is built and add
# many rows above it.
source "$(dirname "$0")/lib.sh"

home=$E2E_TMP/home
for i in $(seq -w 0 59); do mkdir -p "$home/A$i"; done
mkdir -p "$home/Desktop"
HOME=$home start_glimmora
dialog=$(wait_window 10 "Glimmora Options" "$GLIMMORA_PID") || fail "the options dialog did not open"
activate_for_keys "$dialog"
read -r x y w h <<<"$(stable_geometry "$dialog")"

HIGHLIGHT="48 140 198" # the selection colour of Qt's own palette
# The selected row is a band of the selection colour as wide as the tree; the track bar's
# groove, the only other thing of that colour, is a few pixels high.
band_rows() {
  local rows
  rows=$(colour_rows "$x" "$y" "$w" "$h" "$HIGHLIGHT")
  awk '$4 >= 60' <<<"$rows" | wc -l
}
selected_row_shown() { [ "$(band_rows)" -ge 12 ]; }
wait_for 30 selected_row_shown ||
  fail "the selected start folder is not in view in the folder tree ($(band_rows) rows of the selection colour)"
