# While the screensaver runs (the screen is locked) the slide show holds and no picture comes;
# it runs again once the screen is unlocked. A screen already locked when the program starts
# holds it from the start.
source "$(dirname "$0")/lib.sh"
[ -n "${GLIMMORA_SCREENSAVER:-}" ] || fail "GLIMMORA_SCREENSAVER must name the stand-in screensaver"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
/usr/bin/convert -size 200x100 plasma: "$pictures/one.jpg"
/usr/bin/convert -size 100x200 plasma: "$pictures/two.jpg"
write_settings Directory1="$pictures" TimerDelay=1000 RandomImages=0

# The screensaver takes its commands through a pipe the test holds open.
mkfifo "$E2E_TMP/saver"
"$GLIMMORA_SCREENSAVER" on <"$E2E_TMP/saver" >"$E2E_TMP/saver.out" 2>&1 &
saver=$!
exec 3>"$E2E_TMP/saver"
e2e_pids+=("$saver")
wait_for 10 grep -q ready "$E2E_TMP/saver.out" || fail "the stand-in screensaver did not start"

# Locked before the start: the show holds from the start.
start_glimmora
wait_trace 10 aside "screen-locked on" || fail "a screen locked at the start did not hold the show"
wait_trace 10 slide-show held || fail "the show was not held"
reached() { [ "$(now_ms)" -ge "$1" ]; }
# no_slide_for MS: no picture comes for that long.
no_slide_for() {
  local until=$(($(now_ms) + $1))
  wait_for $(($1 / 1000 + 10)) reached "$until"
  if trace_lines | grep -q '^title Glimmora Viewer - .'; then
    fail "a slide came while the screen was locked"
  fi
}
no_slide_for 3000

# Unlocked: the show runs.
mark_trace
echo off >&3
wait_trace 10 aside "screen-locked off" || fail "the unlock was not seen"
wait_trace 10 title || fail "no slide came after the unlock"

# Locked again: held, and no slide comes while it is.
mark_trace
echo on >&3
wait_trace 10 slide-show held || fail "the lock did not hold the show"
mark_trace
no_slide_for 3000
echo off >&3
wait_trace 10 slide-show running || fail "the show did not run again after the unlock"
wait_trace 10 title || fail "no slide came after the second unlock"
exit_glimmora
