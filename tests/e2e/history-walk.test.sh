# The arrow keys and the mouse wheel walk the history of the pictures shown: Left goes back
# and stays on the oldest, Right replays forward and only at the newest entry takes the next
# picture of the catalogue, wrapping at its end. The first step forward after the start takes
# the catalogue's second picture. Each picture has its own shape, so the window's size tells
# which one is on screen as well as the title does.
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
# Fitted into the default 340 x 255 box: the larger ratio gives the side that fills the box.
declare -A fitted=([wide.jpg]="340 170" [tall.jpg]="102 255" [square.jpg]="255 255" [strip.jpg]="340 68")
/usr/bin/convert -size 200x100 plasma: "$pictures/wide.jpg"
/usr/bin/convert -size 100x250 plasma: "$pictures/tall.jpg"
/usr/bin/convert -size 150x150 plasma: "$pictures/square.jpg"
/usr/bin/convert -size 500x100 plasma: "$pictures/strip.jpg"

# The catalogue lists a folder in the order the file system enumerates it.
mapfile -t catalogue < <(folder_order "$pictures")
[ "${#catalogue[@]}" -eq 4 ] || fail "expected four pictures, found: ${catalogue[*]}"
index_of() {
  local i
  for i in "${!catalogue[@]}"; do
    [ "${catalogue[i]}" = "$1" ] && echo "$i" && return 0
  done
  return 1
}

read -r wa_x wa_y _ _ <<<"$(work_area)"
# Far from every edge, so the window keeps its top-left corner from picture to picture.
left=$((wa_x + 200)) top=$((wa_y + 150))
write_settings Directory1="$pictures" TimerDelay=600000 RandomImages=0 \
  ViewerLeft=$left ViewerTop=$top

start_glimmora
wait_catalogue
wait_trace 10 shown || fail "the viewer was not shown"
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
stable_geometry "$viewer" >/dev/null || fail "the viewer did not settle"
window_gone "Glimmora Options" || fail "the options dialog opened although there are pictures"
focus_window "$viewer"

# shown NAME WHAT: after one step (WHAT names it for the messages), the window is titled after
# the picture NAME and has its fitted size.
shown() {
  local name=$1 what=$2
  wait_trace 10 title || fail "$what: no picture was shown"
  [ "$(trace_count title)" -eq 1 ] || fail "$what: more than one picture was shown"
  [ "$(trace_text title)" = "Glimmora Viewer - $name" ] ||
    fail "$what: the title is \"$(trace_text title)\", expected \"Glimmora Viewer - $name\""
  wait_for 10 geometry_is "$viewer" "$left $top ${fitted[$name]}" ||
    fail "$what: the window is at $(window_geometry "$viewer"), expected $left $top ${fitted[$name]} for $name"
}

# shows INDEX WHAT: the same for catalogue entry INDEX.
shows() { shown "${catalogue[$1]}" "$2"; }

key_step() {
  mark_trace
  send_keys "$1"
  shows "$2" "$3"
}

wheel_step() {
  mark_trace
  click "$1"
  shows "$2" "$3"
}

key_step Right 1 "the first Right"
key_step Right 2 "the second Right"
key_step Right 3 "the third Right"
key_step Left 2 "the first Left"
key_step Left 1 "the second Left"
key_step Left 1 "Left on the oldest entry"
key_step Right 2 "Right replaying the history"
key_step Right 3 "Right replaying up to the newest entry"
key_step Right 0 "Right past the newest entry, wrapping round the catalogue"

# The wheel over the picture: a notch towards the user steps forward, away from the user back.
# The pointer rests near the top-left corner, which every picture's window covers.
move_pointer $((left + 10)) $((top + 10))
wheel_step 4 3 "the wheel turned up"
wheel_step 4 2 "the wheel turned up twice"
wheel_step 5 3 "the wheel turned down"
wheel_step 5 0 "the wheel turned down to the newest entry"
wheel_step 5 1 "the wheel turned down past the newest entry"

# Up and Down step like Right and Left.
key_step Down 0 "Down"
key_step Up 1 "Up"
key_step Up 2 "Up past the newest entry"

# R appends a random picture after the newest entry, also while an older one is on screen:
# going back from it then reaches the entry that was newest before, not the one R left.
key_step Left 1 "Left before R"
# random_step KEY WHAT: a step to any picture of the catalogue; sets picked to its name.
random_step() {
  mark_trace
  send_keys "$1"
  wait_trace 10 title || fail "$2: no picture was shown"
  picked=$(trace_text title)
  picked=${picked#Glimmora Viewer - }
  [ -n "${fitted[$picked]:-}" ] || fail "$2: the title \"$(trace_text title)\" names no picture of the folder"
  wait_for 10 geometry_is "$viewer" "$left $top ${fitted[$picked]}" ||
    fail "$2: the window is at $(window_geometry "$viewer"), expected $left $top ${fitted[$picked]} for $picked"
}
random_step r "R"
first_random=$picked
key_step Left 2 "Left after R"
key_step Right "$(index_of "$first_random")" "Right replaying to R's picture"
# The modifiers make no difference.
random_step shift+r "Shift+R"
shift_random=$picked
random_step ctrl+r "Ctrl+R"
key_step Left "$(index_of "$shift_random")" "Left after Ctrl+R"

# A picture deleted after it was shown: going back to it names it, and the window keeps the
# picture on screen and its size.
key_step Left "$(index_of "$first_random")" "Left to R's picture"
rm "$pictures/$shift_random"
mark_trace
send_keys Right
wait_trace 10 title "Glimmora Viewer - $shift_random" ||
  fail "the deleted $shift_random was not named in the title: \"$(trace_text title)\""
stable_geometry "$viewer" >/dev/null || fail "the viewer did not settle"
geometry_is "$viewer" "$left $top ${fitted[$first_random]}" ||
  fail "with $shift_random deleted the window is at $(window_geometry "$viewer"), expected $first_random's $left $top ${fitted[$first_random]}"
if trace_has error; then fail "the deleted picture was reported: $(trace_text error)"; fi
