# The about box's two links react to a click over their text only: a click on the empty space
# beside a link opens nothing, a click on the text opens the address with the desktop's handler.
source "$(dirname "$0")/lib.sh"

# The desktop's handler, as Qt finds it: xdg-open, here one that notes what it was given.
opened=$E2E_TMP/opened
mkdir -p "$E2E_TMP/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$opened" >"$E2E_TMP/bin/xdg-open"
chmod +x "$E2E_TMP/bin/xdg-open"
: >"$opened"

PATH=$E2E_TMP/bin:$PATH start_glimmora
dialog=$(wait_window 10 "Glimmora Options" "$GLIMMORA_PID") || fail "the options dialog did not open"
wmctrl -i -c "$dialog"
wait_for 10 window_gone "Glimmora Options" || fail "the close box did not close the options dialog"
tray_menu a
about=$(wait_window 10 "About" "$GLIMMORA_PID") || fail "About did not open the about box"
read -r x y w h <<<"$(stable_geometry "$about")"

# Each link is underlined in the link colour (Qt's own palette here) from end to end of its text.
LINK_COLOUR="0 0 255"
underlines() {
  local rows
  rows=$(colour_rows "$x" "$y" "$w" "$h" "$LINK_COLOUR" 0)
  awk '$4 >= 60 && $4 >= ($3 - $2 + 1) * 9 / 10' <<<"$rows"
}
two_underlines() { [ "$(underlines | wc -l)" -eq 2 ]; }
wait_for 10 two_underlines || fail "the about box does not show two underlined links: $(underlines)"
read -r mail_y mail_left mail_right _ <<<"$(underlines | sed -n 1p)"
read -r home_y home_left home_right _ <<<"$(underlines | sed -n 2p)"
[ $((mail_left - x)) -ge 30 ] && [ $((home_left - x)) -ge 30 ] ||
  fail "the links' text reaches the box's edge ($mail_left, $home_left; the box starts at $x)"

# Beside the mail link's text, in its row: nothing. Then over the homepage link's text.
move_pointer $(((x + mail_left) / 2 + 5)) $((mail_y - 5))
click 1
move_pointer $(((home_left + home_right) / 2)) $((home_y - 5))
click 1
wait_for 10 test -s "$opened" || fail "a click on the homepage link opened nothing"
[ "$(cat "$opened")" = "https://glimmora.example/" ] ||
  fail "the clicks opened \"$(cat "$opened")\", expected only the homepage https://glimmora.example/"

activate_for_keys "$about"
send_keys Return
wait_for 10 window_gone "About" || fail "Enter did not close the about box"
exit_glimmora
