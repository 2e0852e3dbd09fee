#!/usr/bin/env bash
# Runs a command on a private headless sway desktop (a Wayland compositor that places and floats
# windows itself) with XWayland for the program and a private D-Bus session bus.
#
#   scripts/sway-session.sh [--size WxH] -- COMMAND ARGS...
#
# sway refuses to run as root: run as root, this runs sway as the user nobody and lets root's
# clients onto its XWayland display. The command gets DISPLAY (XWayland), SWAYSOCK (sway's IPC,
# for swaymsg), SWAY_CLIENT (a command prefix that runs a Wayland client of sway's, e.g.
# "$SWAY_CLIENT grim -"), DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR and DESKTOP_SESSION_TMP (a
# scratch folder removed afterwards, also exported as TMPDIR). There is no panel, tray or work
# area.
# Exits with the command's status, or 125 when the desktop could not be started.
set -uo pipefail

usage() {
  echo "usage: $0 [--size WxH] -- COMMAND ARGS..." >&2
  exit 2
}

size=1280x800
while [ $# -gt 0 ]; do
  case $1 in
    --size) [ $# -ge 2 ] || usage; size=$2; shift 2 ;;
    --size=*) size=${1#--size=}; shift ;;
    --) shift; break ;;
    *) usage ;;
  esac
done
[ $# -gt 0 ] || usage
[[ $size =~ ^[0-9]+x[0-9]+$ ]] || usage

# Every component waits this long to become ready; a loaded machine is slower than an idle one.
ready_timeout=${DESKTOP_SESSION_READY_TIMEOUT:-20}
# TERM first so that programs can leave cleanly, then KILL after this many seconds.
stop_grace=2

say() { echo "sway-session: $*" >&2; }
alive() { kill -0 "$1" 2>/dev/null; }

session=$(mktemp -d "${TMPDIR:-/tmp}/glimmora-sway.XXXXXX") || exit 125
chmod 0755 "$session"
mkdir -m 0700 "$session/runtime" "$session/sway-runtime" "$session/tmp" "$session/logs"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$session/sway-runtime"
  as_user=(setpriv --reuid=nobody --regid=nogroup --init-groups)
fi

pids=()
command_pid=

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
  local status=$? i
  trap '' TERM INT
  [ -n "$command_pid" ] && stop_pid "$command_pid"
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    stop_pid "${pids[i]}"
  done
  rm -rf "$session"
  exit "$status"
}
trap teardown EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

give_up() {
  say "$1 did not become ready within ${ready_timeout}s"
  [ -s "$session/logs/$1.log" ] && tail -n 20 "$session/logs/$1.log" | sed "s/^/  $1: /" >&2
  exit 125
}

# Polls a check every 50 ms until it succeeds, the component dies or the timeout passes.
await() {
  local name=$1 pid=$2
  shift 2
  local deadline=$((SECONDS + ready_timeout + 1))
  while ! "$@" >/dev/null 2>&1; do
    alive "$pid" || { say "$name exited during start-up"; give_up "$name"; }
    [ "$SECONDS" -ge "$deadline" ] && give_up "$name"
    sleep 0.05
  done
}

# --- A private session bus, so that no StatusNotifier host of the machine takes the tray icon.
dbus-daemon --session --nofork --print-address=1 --address="unix:path=$session/bus" \
  </dev/null >"$session/bus-address" 2>"$session/logs/dbus.log" &
pids+=($!)
await dbus "${pids[-1]}" grep -q . "$session/bus-address"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$session/bus-address")
export DBUS_SESSION_BUS_ADDRESS

# --- sway on the headless back end, drawing in software, with XWayland started at once.
cat >"$session/sway.config" <<EOF
xwayland force
output HEADLESS-1 resolution $size
default_border none
default_floating_border none
EOF
chmod 0644 "$session/sway.config"
(cd "$session" && exec "${as_user[@]}" env -i PATH="$PATH" HOME="$session" \
  XDG_RUNTIME_DIR="$session/sway-runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_RENDERER=pixman sway -c "$session/sway.config") </dev/null >"$session/logs/sway.log" 2>&1 &
pids+=($!)
sway_pid=${pids[-1]}
sway_socket() { compgen -G "$session/sway-runtime/sway-ipc.*.sock"; }
await sway "$sway_pid" sway_socket
SWAYSOCK=$(sway_socket)
export SWAYSOCK
# XWayland's display is the one sway gives the programs it starts.
swaymsg -q exec "echo \$DISPLAY \$WAYLAND_DISPLAY >$session/sway-runtime/display" || give_up sway
display_known() { grep -q '^:[0-9]* wayland' "$session/sway-runtime/display"; }
await sway "$sway_pid" display_known
read -r DISPLAY wayland_display <"$session/sway-runtime/display"
export DISPLAY
SWAY_CLIENT="${as_user[*]} env XDG_RUNTIME_DIR=$session/sway-runtime WAYLAND_DISPLAY=$wayland_display"
export SWAY_CLIENT
# sway's user lets this script's user onto the display once XWayland answers.
xwayland_ready() {
  "${as_user[@]}" env DISPLAY="$DISPLAY" xhost "+si:localuser:$(id -un)" && xprop -root
}
await sway "$sway_pid" xwayland_ready

# --- The command, in the background so that a TERM reaches the trap at once.
export XDG_RUNTIME_DIR="$session/runtime"
export DESKTOP_SESSION_TMP="$session/tmp"
export TMPDIR="$session/tmp"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
exec 9<&0
"$@" <&9 9<&- &
command_pid=$!
exec 9<&-
status=0
wait "$command_pid" || status=$?
command_pid=
exit "$status"
