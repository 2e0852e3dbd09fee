# Helpers for Glimmora's end-to-end tests, sourced by every tests/e2e/*.test.sh.
#
# A test runs inside scripts/desktop-session.sh, which gives it DISPLAY, a private session
# bus and a tint2 panel with a system tray. GLIMMORA_BIN names the program under test.
# The program writes one line per event to the file named by GLIMMORA_TRACE:
# "<event> <text>", e.g. "shown", "title Glimmora Viewer - a.jpg", "error <message>".
#
# Every wait polls for a state with a timeout; none sleeps for a fixed time.

# pipefail catches a failing first command, but then a reader that stops early (grep -q,
# head) fails its whole pipeline: such readers here get their input from a variable instead.
set -eEuo pipefail

E2E_NAME=$(basename "$0" .test.sh)
: "${GLIMMORA_BIN:?GLIMMORA_BIN must name the glimmora executable}"
: "${DISPLAY:?run the test inside scripts/desktop-session.sh}"

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/e2e-$E2E_NAME.XXXXXX")

# The program reads and writes its settings below XDG_CONFIG_HOME; each test has its own.
GLIMMORA_CONFIG=$E2E_TMP/config
SETTINGS=$GLIMMORA_CONFIG/glimmora/settings.reg
mkdir -p "$GLIMMORA_CONFIG"
# The photo index lives below XDG_DATA_HOME; each test has its own too.
GLIMMORA_DATA=$E2E_TMP/data
INDEX=$GLIMMORA_DATA/glimmora/index.sqlite
# And keeps pictures as drawn below XDG_CACHE_HOME: each test starts with none.
GLIMMORA_CACHE=$E2E_TMP/cache

# Set by start_glimmora for the instance started last. TRACE_MARK is the number of trace
# lines that the trace helpers skip, so that a wait sees only what happened after a mark.
GLIMMORA_PID=
TRACE=
TRACE_MARK=0
e2e_instances=0
e2e_pids=()

note() { echo "[$E2E_NAME] $*" >&2; }

fail() {
  echo "FAIL [$E2E_NAME]: $*" >&2
  e2e_diagnosed=1
  diagnose >&2 || true
  exit 1
}
e2e_diagnosed=

# A command that fails outside a condition ends the test (set -e); say which one. Inside a
# command substitution the trap also sees failures of conditions, so only the outermost
# shell speaks: the substitution's failure reaches it as a failed assignment.
e2e_command_failed() {
  local status=$? line=$1 file=$2 command=$3
  [ "$BASH_SUBSHELL" -eq 0 ] || return 0
  echo "FAIL [$E2E_NAME]: \"$command\" failed with status $status (line $line of ${file##*/})" >&2
}
trap 'e2e_command_failed "$LINENO" "${BASH_SOURCE[0]}" "$BASH_COMMAND"' ERR

# What a failure report needs: every instance's trace and output, the managed windows and,
# when E2E_ARTIFACTS names a folder, a screenshot of the desktop.
diagnose() {
  local f w
  for f in "$E2E_TMP"/trace.*; do
    [ -e "$f" ] || continue
    echo "--- ${f##*/}:"
    sed 's/^/    /' "$f"
    if [ -s "$E2E_TMP/output.${f##*.}" ]; then
      echo "--- output.${f##*.}:"
      sed 's/^/    /' "$E2E_TMP/output.${f##*.}"
    fi
  done
  echo "--- windows:"
  for w in $(client_windows); do
    echo "    $w \"$(window_title "$w")\" pid $(window_pid "$w") at $(window_geometry "$w" || echo '?')"
  done
  echo "--- work area: $(work_area || echo '?')"
  if [ -n "${E2E_ARTIFACTS:-}" ]; then
    mkdir -p "$E2E_ARTIFACTS"
    /usr/bin/import -silent -window root "$E2E_ARTIFACTS/$E2E_NAME.png" &&
      echo "--- screenshot: $E2E_ARTIFACTS/$E2E_NAME.png"
  fi
}

# Milliseconds since the epoch, whatever the locale's decimal separator.
now_ms() {
  local t=${EPOCHREALTIME//[.,]/}
  echo $((t / 1000))
}

# wait_for TIMEOUT-S COMMAND...: runs the command every 50 ms until it succeeds (status 0)
# or the timeout (seconds, fractions allowed) has passed (status 1).
wait_for() {
  local whole=${1%%.*} frac=000 deadline
  [[ $1 == *.* ]] && frac=${1#*.}000
  shift
  deadline=$(($(now_ms) + 10#$whole * 1000 + 10#${frac:0:3}))
  while :; do
    "$@" && return 0
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

# ---------------------------------------------------------------- the program

# launch_glimmora [ARGS...]: starts the program with this test's settings folder and a trace
# of its own, without waiting for it. Sets GLIMMORA_PID and TRACE.
launch_glimmora() {
  e2e_instances=$((e2e_instances + 1))
  TRACE=$E2E_TMP/trace.$e2e_instances
  TRACE_MARK=0
  : >"$TRACE"
  XDG_CONFIG_HOME=$GLIMMORA_CONFIG XDG_DATA_HOME=$GLIMMORA_DATA XDG_CACHE_HOME=$GLIMMORA_CACHE GLIMMORA_TRACE=$TRACE \
    "$GLIMMORA_BIN" "$@" </dev/null >"$E2E_TMP/output.$e2e_instances" 2>&1 &
  GLIMMORA_PID=$!
  e2e_pids+=("$GLIMMORA_PID")
}

# start_glimmora [ARGS...]: launches the program and waits until it reports that it started
# (the viewer is set up; an error during that set-up means it never reports it).
start_glimmora() {
  launch_glimmora "$@"
  wait_for 20 trace_has started || fail "glimmora (pid $GLIMMORA_PID) did not report that it started"
}

running() { kill -0 "${1:-$GLIMMORA_PID}" 2>/dev/null; }
not_running() { ! running "$@"; }

# wait_exit TIMEOUT [PID]: waits until the process has ended and sets EXIT_STATUS to its
# exit status. Status 1 when it is still running at the timeout.
wait_exit() {
  local pid=${2:-$GLIMMORA_PID}
  wait_for "$1" not_running "$pid" || return 1
  EXIT_STATUS=0
  wait "$pid" 2>/dev/null || EXIT_STATUS=$?
}

# stop_glimmora [PID]: ends the program the hard way: TERM, then KILL after 5 s.
stop_glimmora() {
  local pid=${1:-$GLIMMORA_PID}
  running "$pid" || return 0
  kill -TERM "$pid" 2>/dev/null || true
  wait_exit 5 "$pid" && return 0
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# exit_glimmora: chooses Exit in the tray menu and waits until the program has ended.
exit_glimmora() {
  tray_menu x
  wait_exit 10 || fail "glimmora did not end after Exit"
  [ "$EXIT_STATUS" -eq 0 ] || fail "glimmora ended with status $EXIT_STATUS after Exit"
}

e2e_cleanup() {
  local status=$? pid
  trap - ERR
  if [ "$status" -ne 0 ] && [ -z "$e2e_diagnosed" ]; then
    diagnose >&2 || true
  fi
  for pid in "${e2e_pids[@]}"; do
    stop_glimmora "$pid"
  done
  e2e_platform_cleanup
  rm -rf "$E2E_TMP"
  exit "$status"
}
trap e2e_cleanup EXIT
e2e_platform_cleanup() { :; }

# ---------------------------------------------------------------- the trace

# Trace lines after the mark.
trace_lines() { tail -n "+$((TRACE_MARK + 1))" "$TRACE"; }

# mark_trace: later trace helpers see only lines written from now on.
mark_trace() { TRACE_MARK=$(wc -l <"$TRACE"); }

# trace_has EVENT [TEXT]: the trace holds that event (with exactly that text, if given).
trace_has() {
  if [ $# -ge 2 ]; then
    grep -qxF -- "$1 $2" <<<"$(trace_lines)"
  else
    grep -qE -- "^$1( |\$)" <<<"$(trace_lines)"
  fi
}

# wait_trace TIMEOUT EVENT [TEXT]: waits for the event after the mark.
wait_trace() {
  local timeout=$1
  shift
  wait_for "$timeout" trace_has "$@"
}

# trace_count EVENT: how often the event appears after the mark.
trace_count() { trace_lines | grep -cE -- "^$1( |\$)" || true; }

# trace_text EVENT: the text of the event's last appearance after the mark.
trace_text() { trace_lines | grep -E -- "^$1( |\$)" | tail -n 1 | sed -E "s/^$1 ?//"; }

# folder_order DIR: the names in the folder, one a line, in the order the file system
# enumerates them (the program's catalogue keeps that order).
folder_order() { ls -U "$1"; }

# ---------------------------------------------------------------- settings

# write_settings NAME=VALUE...: writes the settings file from scratch. "Directory<n>" values
# are strings, every other value a 32-bit number (negative ones in two's complement).
write_settings() {
  local kv name value
  mkdir -p "${SETTINGS%/*}"
  {
    printf 'Windows Registry Editor Version 5.00\n\n'
    printf '[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options]\n'
    printf '"Directory0"=""\n'
    for kv in "$@"; do
      name=${kv%%=*}
      value=${kv#*=}
      case $name in
        Directory*)
          value=${value//\\/\\\\}
          printf '"%s"="%s"\n' "$name" "${value//\"/\\\"}"
          ;;
        *) printf '"%s"=dword:%08x\n' "$name" $((value & 0xFFFFFFFF)) ;;
      esac
    done
    printf '\n'
  } >"$SETTINGS"
}

# settings_dword NAME [FILE]: the named number of the settings file as a signed decimal;
# status 1 when the file does not hold it.
settings_dword() {
  local hex v
  hex=$(grep -i -m 1 "^\"$1\"=dword:" "${2:-$SETTINGS}" | sed 's/.*=dword://' | tr -d '\r') || return 1
  [ -n "$hex" ] || return 1
  v=$((16#$hex))
  [ "$v" -ge 2147483648 ] && v=$((v - 4294967296))
  echo "$v"
}

# ---------------------------------------------------------------- windows

# The windows the window manager manages (menus, tooltips and tray icons are not among them).
client_windows() {
  xprop -root -notype _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-fA-F]*' || true
}

window_title() { xdotool getwindowname "$1" 2>/dev/null || true; }

window_pid() {
  local p
  p=$(xprop -id "$1" -notype _NET_WM_PID 2>/dev/null) || return 0
  [[ $p == *" = "* ]] && echo "${p##* = }"
  return 0
}

# stacked_above UPPER LOWER: the window manager stacks UPPER above LOWER (its stacking list runs
# from the bottom up).
stacked_above() {
  local w i=0 upper=-1 lower=-1
  for w in $(xprop -root -notype _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-fA-F]*'); do
    [ "$((w))" -eq "$(($1))" ] && upper=$i
    [ "$((w))" -eq "$(($2))" ] && lower=$i
    i=$((i + 1))
  done
  [ "$upper" -ge 0 ] && [ "$lower" -ge 0 ] && [ "$upper" -gt "$lower" ]
}

# move_options_aside: moves the options dialog, which opens by itself while no folder is chosen
# and stays above the viewer, to the bottom right of the work area, off a viewer placed higher up.
move_options_aside() {
  local dialog wa_x wa_y wa_w wa_h x y w h
  dialog=$(wait_window 10 "Glimmora Options" "$GLIMMORA_PID") || fail "the options dialog did not open"
  read -r wa_x wa_y wa_w wa_h <<<"$(work_area)"
  read -r x y w h <<<"$(stable_geometry "$dialog")" || fail "the options dialog did not settle"
  x=$((wa_x + wa_w - w)) y=$((wa_y + wa_h - h))
  xdotool windowmove "$dialog" "$x" "$y"
  wait_for 10 e2e_at_least "$dialog" "$((x - 20))" "$((y - 40))" ||
    fail "the options dialog did not move aside: $(window_geometry "$dialog")"
}
# e2e_at_least WID X Y: the window's frame starts at X,Y or further right and down.
e2e_at_least() {
  local x y
  read -r x y _ _ <<<"$(window_geometry "$1")"
  [ "$x" -ge "$2" ] && [ "$y" -ge "$3" ]
}

# stacking: the window manager's stacking list, bottom first, for a failure's message.
stacking() { xprop -root -notype _NET_CLIENT_LIST_STACKING | sed 's/.*# //'; }

window_viewable() { grep -q 'Map State: IsViewable' <<<"$(xwininfo -id "$1" 2>/dev/null)"; }

# find_window TITLE [PID]: the visible managed windows whose title is exactly TITLE
# (of that process, if given), one id a line.
find_window() {
  local w
  for w in $(client_windows); do
    [ "$(window_title "$w")" = "$1" ] || continue
    [ -z "${2:-}" ] || [ "$(window_pid "$w")" = "$2" ] || continue
    window_viewable "$w" && echo "$w"
  done
  return 0
}

window_shown() { [ -n "$(find_window "$@")" ]; }
window_gone() { [ -z "$(find_window "$@")" ]; }

# wait_window TIMEOUT TITLE [PID]: waits for such a window and prints its id.
wait_window() {
  local timeout=$1
  shift
  wait_for "$timeout" window_shown "$@" || return 1
  find_window "$@" | sed -n 1p
}

# window_geometry WID: "x y width height" of the window's outer edges in screen pixels,
# the window manager's frame included.
window_geometry() {
  local info x y w h l=0 r=0 t=0 b=0 ext
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  [[ $info =~ Absolute\ upper-left\ X:\ +(-?[0-9]+).*Absolute\ upper-left\ Y:\ +(-?[0-9]+).*Width:\ +([0-9]+).*Height:\ +([0-9]+) ]] ||
    return 1
  x=${BASH_REMATCH[1]} y=${BASH_REMATCH[2]} w=${BASH_REMATCH[3]} h=${BASH_REMATCH[4]}
  ext=$(xprop -id "$1" -notype _NET_FRAME_EXTENTS 2>/dev/null || true)
  if [[ $ext =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+) ]]; then
    l=${BASH_REMATCH[1]} r=${BASH_REMATCH[2]} t=${BASH_REMATCH[3]} b=${BASH_REMATCH[4]}
  fi
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

e2e_geometry_settled() {
  local a b
  a=$(window_geometry "$1") || return 1
  [[ $a != *" 1 1" ]] || return 1
  e2e_last_geometry=$a
  sleep 0.1 # two reads a moment apart, so that a move still in flight shows
  b=$(window_geometry "$1") || return 1
  [ "$a" = "$b" ]
}

# stable_geometry WID [TIMEOUT]: the window's outer geometry once two reads in a row agree
# (a freshly mapped window can still read 1x1 or sit at a position being replaced).
stable_geometry() {
  e2e_last_geometry=
  wait_for "${2:-5}" e2e_geometry_settled "$1" || return 1
  echo "$e2e_last_geometry"
}

geometry_is() { [ "$(window_geometry "$1")" = "$2" ]; }

# work_area: "x y width height" of the current desktop's work area.
work_area() {
  local wa desk
  wa=$(xprop -root -notype _NET_WORKAREA 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
  desk=$(xprop -root -notype _NET_CURRENT_DESKTOP 2>/dev/null | sed -n 's/.* = //p')
  [ -n "$wa" ] || return 1
  IFS=, read -r -a wa <<<"$wa"
  desk=${desk:-0}
  echo "${wa[desk * 4]} ${wa[desk * 4 + 1]} ${wa[desk * 4 + 2]} ${wa[desk * 4 + 3]}"
}

# window_state WID: the atoms of _NET_WM_STATE, e.g. "_NET_WM_STATE_ABOVE, ...".
window_state() { xprop -id "$1" -notype _NET_WM_STATE 2>/dev/null | sed -n 's/.* = //p'; }

# has_focus WID: the window holds the keyboard focus (the X server's, which decides where a
# key goes; `windowactivate --sync` only waits for the window manager's _NET_ACTIVE_WINDOW).
has_focus() { [ "$(($(xdotool getwindowfocus 2>/dev/null || echo 0)))" -eq "$(($1))" ]; }

focused_window() { printf '0x%x\n' "$(xdotool getwindowfocus 2>/dev/null || echo 0)"; }

# activate_window WID: asks the window manager to activate (raise and focus) the window and
# waits until it reports it active. For stacking; before keys use focus_window.
activate_window() {
  timeout 10 xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
    fail "window $1 could not be activated"
}

# focus_window WID: activates the window through the window manager until it holds the keyboard
# focus, asking again while it does not (a request can be overtaken by another window's).
# send_keys then types into it.
e2e_focus=
focus_window() {
  local deadline=$(($(now_ms) + 20000))
  e2e_focus=$1
  until has_focus "$1"; do
    [ "$(now_ms)" -lt "$deadline" ] ||
      fail "window $1 did not get the keyboard focus (it is on $(focused_window))"
    xdotool windowactivate "$1" >/dev/null 2>&1 || true
    wait_for 2 has_focus "$1" && break
  done
}

# ---------------------------------------------------------------- keys
#
# The program traces every key press that reaches one of its windows ("key WID KEYS"), so a
# key can be typed again when it never arrived, and only then: a key that arrived and did
# nothing is a fault to report, not to hide. The desktop has key repeat off, so a key held
# down by a slow machine arrives once.

e2e_key_lines() { grep -c '^key ' "$TRACE" || true; }

e2e_key_arrived() { [ "$(e2e_key_lines)" -gt "$1" ]; }

# e2e_same_window TRACED WID: the window id the program traced for a key is window WID.
e2e_same_window() { [ "$(($1))" -eq "$(($2))" ]; }

# e2e_type WID KEY READY LOST: presses KEY (xdotool's notation, e.g. alt+c) once the command
# READY holds for window WID, and waits until the program reports the key in that window. The
# key is pressed again only when it has not arrived and the command LOST says where it went
# instead: then it cannot arrive late and be taken twice.
e2e_type() {
  local wid=$1 key=$2 ready=$3 lost=$4 before attempt line
  for attempt in 1 2 3; do
    $ready "$wid" || fail "'$key' could not be typed: window $wid is not ready for keys"
    before=$(e2e_key_lines)
    xdotool key "$key"
    if wait_for 10 e2e_key_arrived "$before"; then
      line=$(grep '^key ' "$TRACE" | sed -n "$((before + 1))p")
      read -r _ line _ <<<"$line"
      e2e_same_window "$line" "$wid" || fail "'$key' reached window $line, not $wid"
      return 0
    fi
    $lost "$wid" || fail "the program did not receive '$key', although window $wid was ready for it"
    note "'$key' went elsewhere before it could reach window $wid; pressing it again"
  done
  fail "'$key' never reached window $wid"
}

# For a window given the focus: it is ready while it holds the focus (taken back if it was
# lost), and a key went elsewhere when the focus moved away.
e2e_focus_kept() { has_focus "$1" || focus_window "$1"; }
e2e_focus_lost() { ! has_focus "$1"; }

# send_keys KEY...: types the keys one at a time into the window that focus_window last gave
# the focus, each once the one before has arrived.
send_keys() {
  local key
  [ -n "$e2e_focus" ] || fail "send_keys: no window was given the focus (focus_window)"
  for key in "$@"; do
    e2e_type "$e2e_focus" "$key" e2e_focus_kept e2e_focus_lost
  done
}

# send_wm_key KEY: a key that the window manager takes for the focused window (alt+F4). The
# program never sees it, so the caller waits for its effect; it is sent once, with the focus
# on the window that focus_window last chose.
send_wm_key() {
  [ -n "$e2e_focus" ] || fail "send_wm_key: no window was given the focus (focus_window)"
  has_focus "$e2e_focus" || focus_window "$e2e_focus"
  xdotool key "$1"
}

geometry_changed() { [ "$(window_geometry "$1")" != "$2" ]; }

# drag_window WID DX DY: drags the window by a point in its middle with the left button, in
# steps as a hand would. Waits until the first step has moved it, so that the rest of the
# motion cannot outrun the start of the drag.
drag_window() {
  local wid=$1 dx=$2 dy=$3 x y before i steps=8 attempt
  read -r x y <<<"$(window_center "$wid")"
  before=$(window_geometry "$wid")
  # A hand whose window stays put lets go and grabs it again; one that never follows fails.
  for attempt in 1 2 3; do
    move_pointer "$x" "$y"
    mouse_down 1
    xdotool mousemove "$((x + dx / steps))" "$((y + dy / steps))"
    wait_for 10 geometry_changed "$wid" "$before" && break
    mouse_up 1
    [ "$attempt" -lt 3 ] || fail "window $wid did not follow the mouse (at $before)"
    note "window $wid did not follow the first step of the drag; grabbing it again"
  done
  for ((i = 2; i <= steps; i++)); do
    xdotool mousemove "$((x + dx * i / steps))" "$((y + dy * i / steps))"
  done
  wait_for 10 pointer_at "$((x + dx))" "$((y + dy))" || true
  mouse_up 1
}

# close_options_dialog: waits for the options dialog, which opens at start when there are no
# pictures, and closes it by its close box (the window manager's close request: Alt+F4 can be
# lost while the focus is still moving), so that it takes no focus from the viewer.
close_options_dialog() {
  local dialog
  dialog=$(wait_window 10 "Glimmora Options" "$GLIMMORA_PID") || fail "the options dialog did not open"
  wmctrl -i -c "$dialog"
  wait_for 10 window_gone "Glimmora Options" || fail "the close box did not close the options dialog"
}

# ---------------------------------------------------------------- the tray

# tint2's panel window, looked up once: the whole window tree is slow to list.
e2e_panel=
tint2_panel() {
  if [ -z "$e2e_panel" ] || ! xwininfo -id "$e2e_panel" >/dev/null 2>&1; then
    e2e_panel=$(xwininfo -root -tree | awk '$2 == "\"tint2\":" && !found { print $1; found = 1 }')
  fi
  [ -n "$e2e_panel" ] && echo "$e2e_panel"
}

# tray_icon [PID]: the window of the program's icon embedded in tint2's system tray.
tray_icon() {
  local pid=${1:-$GLIMMORA_PID} panel w
  panel=$(tint2_panel) || return 1
  for w in $(xwininfo -id "$panel" -tree | awk '$1 ~ /^0x/ { print $1 }'); do
    [ "$(window_pid "$w")" = "$pid" ] || continue
    window_viewable "$w" || continue
    echo "$w"
    return 0
  done
  return 1
}

tray_icon_shown() { tray_icon "$@" >/dev/null; }

# wait_tray_icon [TIMEOUT]: waits until the icon is embedded and prints its window id.
wait_tray_icon() {
  wait_for "${1:-15}" tray_icon_shown || fail "no tray icon of pid $GLIMMORA_PID in the panel"
  tray_icon
}

# window_center WID: "x y" of the window's middle on the screen.
window_center() {
  local g x y w h
  g=$(window_geometry "$1") || return 1
  read -r x y w h <<<"$g"
  echo "$((x + w / 2)) $((y + h / 2))"
}

pointer_at() {
  [ "$(xdotool getmouselocation 2>/dev/null | sed -E 's/^x:([0-9]+) y:([0-9]+).*/\1 \2/')" = "$1 $2" ]
}

# move_pointer X Y: moves the mouse pointer and waits until it is there. (`mousemove --sync`
# waits for a motion that never comes when the pointer is already in place.)
move_pointer() {
  xdotool mousemove "$1" "$2"
  wait_for 10 pointer_at "$1" "$2" || fail "the pointer did not move to $1,$2"
}

# ---------------------------------------------------------------- the mouse
#
# Qt makes a press a double-click when the same button was pressed less than the double-click
# interval before and the pointer has not moved further than the double-click distance (in x or
# in y) since; the program traces both at start ("double-click MS PIXELS"). Every press goes
# through e2e_press, which remembers the last one and, before a press that must stay single,
# waits out what is left of the interval when the button and the spot are the same. Every
# press here lands on one of the program's windows, so it sees the pointer move away.

e2e_interval= e2e_distance=
e2e_press_ms=0 e2e_press_start_ms=0 e2e_press_button= e2e_press_x=0 e2e_press_y=0

e2e_double_click_known() { grep -q '^double-click ' "$TRACE"; }

e2e_read_double_click() {
  [ -n "$e2e_interval" ] && return 0
  wait_for 10 e2e_double_click_known || fail "the program did not trace its double-click interval"
  read -r e2e_interval e2e_distance <<<"$(sed -n '/^double-click /{s///p;q}' "$TRACE")"
}

pointer_location() { xdotool getmouselocation 2>/dev/null | sed -E 's/^x:([0-9]+) y:([0-9]+).*/\1 \2/'; }

# e2e_press BUTTON ACTION...: runs the xdotool action that presses BUTTON at the pointer, first
# waiting out the rest of the double-click interval if the press would pair with the last one.
e2e_press() {
  local button=$1 x y left
  shift
  e2e_read_double_click
  read -r x y <<<"$(pointer_location)"
  if [ "$button" = "$e2e_press_button" ]; then
    local dx=$((x - e2e_press_x)) dy=$((y - e2e_press_y))
    left=$((e2e_press_ms + e2e_interval - $(now_ms)))
    if [ "${dx#-}" -le "$e2e_distance" ] && [ "${dy#-}" -le "$e2e_distance" ] && [ "$left" -gt 0 ]; then
      sleep "$((left / 1000)).$(printf '%03d' $((left % 1000)))"
    fi
  fi
  e2e_press_start_ms=$(now_ms)
  xdotool "$@"
  # Taken after the press: the next one is measured from no earlier than the real one.
  e2e_press_ms=$(now_ms) e2e_press_button=$button e2e_press_x=$x e2e_press_y=$y
}

# click BUTTON [double]: clicks at the pointer: once, never pairing with the click before, or a
# double-click. Buttons 4 to 7 turn the wheel, which knows no double-clicks.
click() {
  local took attempt
  if [ "$1" -ge 4 ]; then
    xdotool click "$1"
    return 0
  fi
  if [ "${2:-}" != double ]; then
    e2e_press "$1" click "$1"
    return 0
  fi
  # A busy machine can stretch the pair beyond the interval: then it came out as two single
  # clicks, which do nothing here, and a user would double-click again. (When the pair did
  # count after all, the program's double-clicks only show or raise a window, so a second one
  # changes nothing.)
  for attempt in 1 2 3; do
    e2e_press "$1" click --repeat 2 --delay 80 "$1"
    took=$((e2e_press_ms - e2e_press_start_ms))
    [ "$took" -ge "$e2e_interval" ] || return 0
    note "the double-click took $took ms, the interval is $e2e_interval ms: double-clicking again"
  done
  fail "three double-clicks in a row took longer than the $e2e_interval ms interval"
}

# click_at X Y BUTTON [double]: moves the pointer there and clicks.
click_at() {
  move_pointer "$1" "$2"
  click "$3" "${4:-}"
}

# mouse_down BUTTON / mouse_up BUTTON: a press and a release at the pointer, for drags.
mouse_down() { e2e_press "$1" mousedown "$1"; }
mouse_up() { xdotool mouseup "$1"; }

# click_tray_icon double|right|left: clicks the icon as a user would.
click_tray_icon() {
  local icon x y
  icon=$(wait_tray_icon)
  read -r x y <<<"$(window_center "$icon")"
  case $1 in
    double) click_at "$x" "$y" 1 double ;;
    right) click_at "$x" "$y" 3 ;;
    left) click_at "$x" "$y" 1 ;;
    *) fail "click_tray_icon: unknown click '$1'" ;;
  esac
}

# ---------------------------------------------------------------- menus

# menu_window [PID]: the program's open popup menu: an override-redirect window straight
# below the root that is mapped and is no tooltip.
menu_window() {
  local pid=${1:-$GLIMMORA_PID} w info
  for w in $(xdotool search --maxdepth 1 --onlyvisible --pid "$pid" 2>/dev/null); do
    info=$(xwininfo -id "$w" 2>/dev/null) || continue
    grep -q 'Override Redirect State: yes' <<<"$info" || continue
    grep -q TOOLTIP <<<"$(xprop -id "$w" -notype _NET_WM_WINDOW_TYPE 2>/dev/null)" && continue
    echo "$w"
    return 0
  done
  return 1
}

menu_open() { menu_window "$@" >/dev/null; }
menu_closed() { ! menu_open "$@"; }

e2e_menu_is() { menu_open && [ "$(($(menu_window)))" -eq "$(($1))" ]; }

# menu_key KEY: presses a key in the open menu. A key pressed in the instant before the menu
# grabs the keyboard goes to the focused window, which may be no window of the program: when
# the menu is still open and the key has not arrived, it is pressed again.
menu_key() {
  local menu
  menu=$(menu_window) || fail "no popup menu is open for '$1'"
  e2e_type "$menu" "$1" e2e_menu_is e2e_menu_is
}

# choose_menu_key KEY: waits for the open menu and chooses the item with that access key.
choose_menu_key() {
  wait_for 10 menu_open || fail "no popup menu opened"
  menu_key "$1"
  wait_for 10 menu_closed || fail "the menu did not close after pressing '$1'"
}

# tray_menu KEY: right-clicks the tray icon and chooses the item with that access key
# (s Show, h Hide, o Options, a About, x Exit).
tray_menu() {
  click_tray_icon right
  choose_menu_key "$1"
}

# ---------------------------------------------------------------- the screen

# pixel X Y: "r g b" (0-255) of one pixel of the composited screen.
pixel() {
  /usr/bin/import -silent -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- |
    awk -F'[()]' 'NR == 2 { n = split($2, c, ","); if (n < 3) c[2] = c[3] = c[1]; print c[1], c[2], c[3] }'
}

# pixel_is X Y "R G B" [TOLERANCE]: each channel within the tolerance (default 3).
pixel_is() {
  local want got tol=${4:-3} i
  read -r -a want <<<"$3"
  read -r -a got <<<"$(pixel "$1" "$2")"
  [ ${#got[@]} -eq 3 ] || return 1
  for i in 0 1 2; do
    local d=$((got[i] - want[i]))
    [ "${d#-}" -le "$tol" ] || return 1
  done
}

# opacity WID: the window's _NET_WM_WINDOW_OPACITY (0xffffffff opaque), empty when unset.
opacity() { xprop -id "$1" -notype _NET_WM_WINDOW_OPACITY 2>/dev/null | sed -n 's/.* = //p'; }
opacity_is() { [ "$(opacity "$1")" = "$2" ]; }

# screenshot FILE: the composited screen as a picture file.
screenshot() { /usr/bin/import -silent -window root "$1"; }

# ---------------------------------------------------------------- the window manager's moves

# wm_drag_window WID DX DY: moves the window by the window manager's own drag (Alt and the
# left button anywhere on it), in steps as a hand would, and lets go. Waits until the first
# step has moved it, so that the rest of the motion cannot outrun the start of the drag.
wm_drag_window() {
  local wid=$1 dx=$2 dy=$3 x y before i steps=8
  read -r x y <<<"$(window_center "$wid")"
  before=$(window_geometry "$wid")
  move_pointer "$x" "$y"
  xdotool keydown alt mousedown 1
  e2e_nudge_x=$((x + dx / steps)) e2e_nudge_y=$((y + dy / steps))
  if ! wait_for 10 e2e_nudged "$wid" "$before"; then
    xdotool mouseup 1 keyup alt
    fail "the window manager did not move window $wid (at $before)"
  fi
  for ((i = 2; i <= steps; i++)); do
    xdotool mousemove "$((x + dx * i / steps))" "$((y + dy * i / steps))"
  done
  wait_for 10 pointer_at "$((x + dx))" "$((y + dy))" || true
  xdotool mouseup 1 keyup alt
}

# Moves the pointer to the first step's spot, a pixel either way in turn, until the window has
# moved: the window manager may take a moment to start its drag.
e2e_nudge_n=0
e2e_nudged() {
  e2e_nudge_n=$((e2e_nudge_n + 1))
  xdotool mousemove "$((e2e_nudge_x + e2e_nudge_n % 2))" "$e2e_nudge_y"
  geometry_changed "$1" "$2"
}

# window_under_pointer: the id (decimal) of the top-level window under the mouse pointer.
window_under_pointer() { xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p'; }

# ---------------------------------------------------------------- dialog windows

# window_allowed_actions WID: what the window manager lets the user do with the window, e.g.
# "_NET_WM_ACTION_MOVE, _NET_WM_ACTION_CLOSE".
window_allowed_actions() {
  xprop -id "$1" -notype _NET_WM_ALLOWED_ACTIONS 2>/dev/null | sed -n 's/.* = //p'
}

# window_minimised WID / window_restored WID: iconified by the window manager, or back.
window_minimised() { [[ $(window_state "$1") == *_NET_WM_STATE_HIDDEN* ]] && ! window_viewable "$1"; }
window_restored() { [[ $(window_state "$1") != *_NET_WM_STATE_HIDDEN* ]] && window_viewable "$1"; }

# keyboard_focus_on WID: the X keyboard focus is on the window.
keyboard_focus_on() { [ "$(($(xdotool getwindowfocus 2>/dev/null || echo 0)))" -eq "$(($1))" ]; }

# activate_for_keys WID: activates the window and waits until the keyboard focus is on it.
activate_for_keys() {
  focus_window "$1"
  wait_for 10 keyboard_focus_on "$1" || fail "window $1 was activated but has no keyboard focus"
}

# drag_title_bar WID DX DY: moves the window by dragging the middle of its title bar, in steps
# as a hand would; waits until the window has followed the first step.
drag_title_bar() {
  local wid=$1 dx=$2 dy=$3 x y w h top=0 ext before i steps=8
  read -r x y w h <<<"$(window_geometry "$wid")"
  ext=$(xprop -id "$wid" -notype _NET_FRAME_EXTENTS 2>/dev/null || true)
  [[ $ext =~ =\ [0-9]+,\ [0-9]+,\ ([0-9]+), ]] && top=${BASH_REMATCH[1]}
  [ "$top" -gt 0 ] || fail "window $wid has no title bar"
  x=$((x + w / 2)) y=$((y + top / 2))
  before=$(window_geometry "$wid")
  move_pointer "$x" "$y"
  xdotool mousedown 1
  for ((i = 1; i <= steps; i++)); do
    xdotool mousemove "$((x + dx * i / steps))" "$((y + dy * i / steps))"
    if [ "$i" -eq 2 ] && ! wait_for 10 geometry_changed "$wid" "$before"; then
      xdotool mouseup 1
      fail "window $wid did not follow its title bar (at $before)"
    fi
  done
  wait_for 10 pointer_at "$((x + dx))" "$((y + dy))" || true
  xdotool mouseup 1
}

# colour_rows X Y W H "R G B" [TOLERANCE]: the rows of that screen area that hold pixels of
# about that colour (each channel within the tolerance, default 8), one line each, top to
# bottom: "y first-x last-x count" in screen pixels.
colour_rows() {
  local r g b
  read -r r g b <<<"$5"
  /usr/bin/import -silent -window root -crop "${3}x${4}+$1+$2" +repage -depth 8 txt:- |
    awk -v ox="$1" -v oy="$2" -v r="$r" -v g="$g" -v b="$b" -v t="${6:-8}" '
      function near(v, w) { return v - w <= t && w - v <= t }
      NR > 1 {
        n = split($0, f, /[,:() ]+/)
        if (n < 5 || !near(f[3], r) || !near(f[4], g) || !near(f[5], b)) next
        y = f[2]; x = f[1]
        if (!(y in count)) { first[y] = x; rows[++nrows] = y }
        last[y] = x; count[y]++
      }
      END { for (i = 1; i <= nrows; i++) { y = rows[i]; print oy + y, ox + first[y], ox + last[y], count[y] } }'
}

# ---------------------------------------------------------------- the menu's extras

# e2e_event_count EVENT TEXT: how often the whole trace holds exactly that line.
e2e_event_count() { grep -cxF -- "$1 $2" "$TRACE" || true; }
e2e_event_count_above() { [ "$(e2e_event_count "$1" "$2")" -gt "$3" ]; }

# hover_window WID: rests the pointer on the window's middle and waits until the program
# reports that the pointer came onto it.
hover_window() {
  local x y before
  before=$(e2e_event_count pointer in)
  read -r x y <<<"$(window_center "$1")" || fail "window $1 has no geometry"
  move_pointer "$x" "$y"
  wait_for 10 e2e_event_count_above pointer in "$before" ||
    fail "the program did not see the pointer come onto window $1"
}

# leave_window WID: moves the pointer 150 pixels right of the window (or left of it, where the
# screen ends) and, when the program last saw the pointer come onto it, waits until it reports
# that the pointer left.
leave_window() {
  local x y w h before to was_in=
  before=$(e2e_event_count pointer out)
  [ "$(grep '^pointer ' "$TRACE" | tail -n 1)" = "pointer in" ] && was_in=1
  read -r x y w h <<<"$(window_geometry "$1")" || fail "window $1 has no geometry"
  to=$((x + w + 150))
  [ "$to" -lt "$(xdotool getdisplaygeometry | cut -d' ' -f1)" ] || to=$((x > 150 ? x - 150 : 0))
  move_pointer "$to" "$((y + h / 2))"
  [ -z "$was_in" ] || wait_for 10 e2e_event_count_above pointer out "$before" ||
    fail "the program did not see the pointer leave window $1"
}

# url_path URL: the local path of a file:// URL, its %-escapes decoded.
url_path() {
  python3 -c 'import sys, urllib.parse
u = sys.argv[1]
if not u.startswith("file://"):
    sys.exit("not a file URL: " + u)
sys.stdout.buffer.write(urllib.parse.unquote_to_bytes(u[7:]))' "$1"
}

# area_difference X Y W H REFERENCE: how many pixels of that screen area differ from the
# picture REFERENCE (taken of the same area, e.g. with area_shot).
area_difference() {
  local shot=$E2E_TMP/area-now.png
  area_shot "$1" "$2" "$3" "$4" "$shot"
  /usr/bin/compare -metric AE "$shot" "$5" null: 2>&1 >/dev/null | sed 's/ .*//' || true
}

# area_shot X Y W H FILE: that area of the composited screen as a picture file.
area_shot() { /usr/bin/import -silent -window root -crop "${3}x${4}+$1+$2" +repage "$5"; }
# ---------------------------------------------------------------- the catalogue

# wait_catalogue [TIMEOUT]: waits until a reading of the catalogue has arrived after the mark
# (the program reads its folders off the window's thread and traces "catalogue N" when done).
wait_catalogue() {
  wait_trace "${1:-20}" catalogue || fail "the catalogue was not read within ${1:-20} s"
}

# catalogue_is N: the last catalogue read after the mark held N pictures.
catalogue_is() { [ "$(trace_text catalogue)" = "$1" ]; }

# stall_paths WORD: programs started from now on hang in every call that opens or inspects a
# path containing WORD, as on a stalled network share, until release_stall.
stall_paths() {
  : "${GLIMMORA_STALL_SHIM:?GLIMMORA_STALL_SHIM must name the stall library}"
  export GLIMMORA_STALL_PATH=$1 GLIMMORA_STALL_CONTROL=$E2E_TMP/stall LD_PRELOAD=$GLIMMORA_STALL_SHIM
  : >"$GLIMMORA_STALL_CONTROL"
}

# release_stall: calls hanging on the stalled paths go on.
release_stall() { rm -f "${GLIMMORA_STALL_CONTROL:?}"; }

# make_pictures FOLDER N [SIZE]: N small JPEG pictures 0.jpg .. N-1.jpg in the folder.
make_pictures() {
  local i
  mkdir -p "$1"
  /usr/bin/convert -size "${3:-60x40}" plasma: "$1/0.jpg"
  for ((i = 1; i < $2; i++)); do cp "$1/0.jpg" "$1/$i.jpg"; done
}

# The Windows build under Wine replaces what differs there.
if [ -n "${GLIMMORA_WINE_PREFIX:-}" ]; then
  source "$(dirname "${BASH_SOURCE[0]}")/lib-wine.sh"
fi
