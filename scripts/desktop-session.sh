#!/usr/bin/env bash
# Runs a command on a private headless X11 desktop: Xvfb, a private D-Bus session bus,
# openbox, the picom compositor and a tint2 panel with a task bar and a system tray.
#
#   scripts/desktop-session.sh [--size WxH] [--monitors N] [--no-compositor] [--no-tray] -- COMMAND ARGS...
#   scripts/desktop-session.sh --sway [--size WxH] -- COMMAND ARGS...
#
# --sway runs the command on a headless sway desktop instead (scripts/sway-session.sh).
# --monitors splits the screen into N monitors side by side (RandR monitors of equal width);
# --no-compositor leaves picom out, as on a desktop without compositing; --no-tray leaves the
# tint2 panel out, as on a desktop without a system tray (and without a reserved strip).
# The command gets DISPLAY, DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR and
# DESKTOP_SESSION_TMP (a scratch folder removed afterwards, also exported as TMPDIR).
# Several sessions can run side by side: Xvfb picks a free display itself.
# Exits with the command's status, or 125 when the desktop could not be started.
set -uo pipefail

usage() {
  echo "usage: $0 [--size WxH] [--monitors N] [--no-compositor] [--no-tray] -- COMMAND ARGS..." >&2
  exit 2
}

[ "${1:-}" = --sway ] && { shift; exec bash "$(dirname "$0")/sway-session.sh" "$@"; }

size=1280x800
monitors=1
compositor=1
tray=1
while [ $# -gt 0 ]; do
  case $1 in
    --size) [ $# -ge 2 ] || usage; size=$2; shift 2 ;;
    --size=*) size=${1#--size=}; shift ;;
    --monitors) [ $# -ge 2 ] || usage; monitors=$2; shift 2 ;;
    --no-compositor) compositor=; shift ;;
    --no-tray) tray=; shift ;;
    --) shift; break ;;
    *) usage ;;
  esac
done
[ $# -gt 0 ] || usage
[[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || usage
screen_w=${BASH_REMATCH[1]}
screen_h=${BASH_REMATCH[2]}
[[ $monitors =~ ^[1-9]$ ]] || usage
panel_h=30

# Every component waits this long to become ready; a loaded machine shared with
# other builds is much slower than an idle one.
ready_timeout=${DESKTOP_SESSION_READY_TIMEOUT:-20}
# TERM first so that programs can leave cleanly, then KILL after this many seconds.
stop_grace=2

session_start=$EPOCHREALTIME
session=$(mktemp -d "${TMPDIR:-/tmp}/glimmora-desktop.XXXXXX") || exit 125
mkdir -m 0700 "$session/runtime" "$session/tmp" "$session/config" "$session/logs"

# Components in start order, with their names for messages.
pids=()
names=()
command_pid=

say() { echo "desktop-session: $*" >&2; }

alive() { kill -0 "$1" 2>/dev/null; }

# Seconds since a past $EPOCHREALTIME, for the timings DESKTOP_SESSION_VERBOSE prints.
elapsed() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }'; }

# Stops one child: TERM, a grace period, then KILL. Reaps it so no zombie keeps the pid.
stop_pid() {
  local pid=$1 i
  alive "$pid" || { wait "$pid" 2>/dev/null; return 0; }
  kill -TERM "$pid" 2>/dev/null
  for ((i = 0; i < stop_grace * 20; i++)); do
    alive "$pid" || break
    sleep 0.05
  done
  alive "$pid" && kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

teardown() {
  local status=$? i start=$EPOCHREALTIME
  trap '' TERM INT
  [ -n "$command_pid" ] && stop_pid "$command_pid"
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    stop_pid "${pids[i]}"
  done
  rm -rf "$session"
  [ -n "${DESKTOP_SESSION_VERBOSE:-}" ] && say "teardown took $(elapsed "$start")s"
  exit "$status"
}
trap teardown EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# Gives up on the desktop: says which component failed and shows the end of its log.
give_up() {
  local name=$1
  say "$name did not become ready within ${ready_timeout}s"
  if [ -s "$session/logs/$name.log" ]; then
    tail -n 20 "$session/logs/$name.log" | sed "s/^/  $name: /" >&2
  fi
  exit 125
}

# Polls a check every 50 ms until it succeeds, the component dies or the timeout passes.
await() {
  local name=$1 pid=$2
  shift 2
  local deadline=$((SECONDS + ready_timeout + 1)) start=$EPOCHREALTIME
  while ! "$@" >/dev/null 2>&1; do
    if ! alive "$pid"; then
      say "$name exited during start-up"
      give_up "$name"
    fi
    [ "$SECONDS" -ge "$deadline" ] && give_up "$name"
    sleep 0.05
  done
  [ -n "${DESKTOP_SESSION_VERBOSE:-}" ] && say "$name ready after $(elapsed "$start")s"
  return 0
}

started() {
  pids+=("$1")
  names+=("$2")
}

# Components see only the session's own configuration, never the user's.
component_env=(env XDG_CONFIG_HOME="$session/config" XDG_RUNTIME_DIR="$session/runtime"
  TMPDIR="$session/tmp")

# --- Xvfb: it writes its display number to the given descriptor once it listens.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset \
  +extension Composite +extension RANDR -dpi 96 \
  3>"$session/display" </dev/null >"$session/logs/Xvfb.log" 2>&1 &
started $! Xvfb
await Xvfb "${pids[-1]}" grep -qx '[0-9]\+' "$session/display"
DISPLAY=":$(tr -d '[:space:]' <"$session/display")"
export DISPLAY
await Xvfb "${pids[-1]}" xprop -root -notype _NET_WORKAREA
# No key repeat: on a busy machine the release of a typed key can come late enough for the
# server to repeat the key, and a test would see it taken twice.
xset r off || give_up Xvfb

# --- Monitors side by side, before anything asks how many there are. Sizes in millimetres
# follow from the 96 dpi.
if [ "$monitors" -gt 1 ]; then
  monitor_w=$((screen_w / monitors))
  # The first takes over Xvfb's one output, so that its whole-screen monitor goes.
  output=$(xrandr | awk '$2 == "connected" { print $1; exit }')
  for ((i = 0; i < monitors; i++)); do
    xrandr --setmonitor "M$i" \
      "$monitor_w/$((monitor_w * 254 / 960))x$screen_h/$((screen_h * 254 / 960))+$((i * monitor_w))+0" \
      "$([ "$i" -eq 0 ] && echo "$output" || echo none)" >/dev/null ||
      { say "cannot split the screen into monitors"; exit 125; }
  done
  monitors_ready() { [ "$(xrandr --listmonitors | sed -n 's/^Monitors: //p')" = "$monitors" ]; }
  await xrandr "${pids[-1]}" monitors_ready
fi

# --- A private session bus, so that no StatusNotifier host can take the tray icon away.
dbus-daemon --session --nofork --print-address=1 --address="unix:path=$session/bus" \
  </dev/null >"$session/bus-address" 2>"$session/logs/dbus.log" &
started $! dbus
await dbus "${pids[-1]}" grep -q . "$session/bus-address"
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$session/bus-address")

# --- openbox, with its stock configuration.
"${component_env[@]}" openbox --sm-disable </dev/null >"$session/logs/openbox.log" 2>&1 &
started $! openbox
wm_ready() { [[ $(xprop -root -notype _NET_SUPPORTING_WM_CHECK) == *'window id'* ]]; }
await openbox "${pids[-1]}" wm_ready

# --- picom before tint2: tint2 restarts itself when a compositor appears.
if [ -n "$compositor" ]; then
  "${component_env[@]}" picom --backend xrender --config /dev/null \
    </dev/null >"$session/logs/picom.log" 2>&1 &
  started $! picom
  picom_pid=${pids[-1]}
  # picom owns a top-level window carrying its pid once it has taken the screen.
  compositor_ready() {
    local w
    for w in $(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }'); do
      [[ $(xprop -id "$w" -notype _NET_WM_PID 2>/dev/null) == *" = $picom_pid" ]] && return 0
    done
    return 1
  }
  await picom "$picom_pid" compositor_ready
fi

# --- tint2: a 30 px bottom panel with a task bar and a system tray, reserving its strip.
if [ -n "$tray" ]; then
cat >"$session/tint2rc" <<EOF
# Backgrounds come first: the panel refers to them by number.
rounded = 0
border_width = 0
background_color = #303030 100
border_color = #000000 0

rounded = 0
border_width = 1
background_color = #505050 100
border_color = #808080 100

panel_items = TS
panel_size = 100% $panel_h
panel_margin = 0 0
panel_padding = 2 0 2
panel_background_id = 1
panel_position = bottom center horizontal
panel_layer = top
panel_monitor = $([ "$monitors" -gt 1 ] && echo 1 || echo all)
panel_dock = 0
wm_menu = 0
autohide = 0
strut_policy = follow_size
disable_transparency = 1

taskbar_mode = single_desktop
taskbar_padding = 0 0 2
taskbar_background_id = 0
taskbar_active_background_id = 0
taskbar_name = 0

task_text = 1
task_icon = 1
task_centered = 0
task_maximum_size = 160 $panel_h
task_padding = 4 2 4
task_font = DejaVu Sans 9
task_font_color = #ffffff 100
task_background_id = 2
task_active_background_id = 2

systray_padding = 2 2 4
systray_background_id = 0
systray_sort = ascending
systray_icon_size = 22
systray_icon_asb = 100 0 0
systray_monitor = 1
EOF
"${component_env[@]}" tint2 -c "$session/tint2rc" </dev/null >"$session/logs/tint2.log" 2>&1 &
started $! tint2
tray_ready() {
  local w
  for w in $(xwininfo -root -tree | awk '$1 ~ /^0x/ { print $1 }'); do
    [[ $(xprop -id "$w" -notype _NET_SYSTEM_TRAY_ORIENTATION 2>/dev/null) == *' = '* ]] && return 0
  done
  return 1
}
# The work area of every desktop is x, y, width, height; the strut shortens each height.
strut_ready() {
  [[ $(xprop -root -notype _NET_WORKAREA), == *" = 0, 0, $screen_w, $((screen_h - panel_h)),"* ]]
}
await tint2 "${pids[-1]}" tray_ready
await tint2 "${pids[-1]}" strut_ready
fi

[ -n "${DESKTOP_SESSION_VERBOSE:-}" ] && say "desktop $DISPLAY ready after $(elapsed "$session_start")s"

# --- The command, in the background so that a TERM reaches the trap at once.
export XDG_RUNTIME_DIR="$session/runtime"
export DESKTOP_SESSION_TMP="$session/tmp"
export TMPDIR="$session/tmp"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
# A background command would read /dev/null; hand it this script's own input instead.
exec 9<&0
"$@" <&9 9<&- &
command_pid=$!
exec 9<&-
status=0
wait "$command_pid" || status=$?
command_pid=
exit "$status"
