# A hidden frame decodes nothing: over ten one-second slides its CPU time is a small part of
# what ten slides cost while shown (the titles still name each slide, so the show moves on).
source "$(dirname "$0")/lib.sh"

pictures=$E2E_TMP/pictures
mkdir -p "$pictures"
for i in $(seq -w 1 12); do
  /usr/bin/convert -size 2400x1600 "plasma:red-blue" -seed "$i" "$pictures/p$i.jpg"
done
write_settings Directory1="$pictures" TimerDelay=1000 RandomImages=0

# cpu_ticks: the program's CPU time so far, in clock ticks (user and system).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$GLIMMORA_PID/stat"; }
slides() { [ "$(trace_lines | grep -c '^title Glimmora Viewer - p')" -ge "$1" ]; }
# cost_of_slides N: the CPU ticks N slides take from now.
cost_of_slides() {
  local before
  mark_trace
  before=$(cpu_ticks)
  wait_for 60 slides "$1" || fail "the show did not move on $1 slides"
  echo $(($(cpu_ticks) - before))
}

start_glimmora
viewer=$(wait_window 10 "Glimmora Viewer" "$GLIMMORA_PID") || fail "no viewer window"
mark_trace
wait_for 20 slides 1 || fail "the show did not start"
shown=$(cost_of_slides 10)

tray_menu h
wait_for 10 eval '! window_viewable '"$viewer" || fail "Hide did not hide the frame"
hidden=$(cost_of_slides 10)
note "CPU ticks over ten slides: shown $shown, hidden $hidden"
[ "$shown" -gt 0 ] || fail "ten shown slides took no CPU time at all"
[ $((hidden * 5)) -lt "$shown" ] || fail "hidden, ten slides took $hidden ticks; shown, $shown"
