# The Windows build under Wine on the same headless desktop: sourced by lib.sh when
# GLIMMORA_WINE_PREFIX names the Wine prefix (scripts/wine-e2e-tests.sh sets it up, and
# GLIMMORA_BIN names the deployed glimmora.exe). What differs from Linux is replaced here:
# the settings are the registry key, paths handed to the program are Windows paths, the tray
# icon belongs to Wine's explorer.exe, and the program names its windows by HWND.

WINE_KEY='HKCU\Software\Vistrelle (Glimmora)\Options'
export WINEPREFIX=$GLIMMORA_WINE_PREFIX WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# The settings are no file here: tests that look at one are Linux-only.
SETTINGS=$E2E_TMP/no-settings-file-under-windows

wine_cmd() { /usr/lib/wine/wine64 "$@"; }

# windows_path PATH: the absolute Linux path as Windows sees it (Wine's drive Z: is the root).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Each test starts from no settings; one server per test, on this test's desktop (a server
# left from an earlier test would keep its explorer.exe, and its tray, on a desktop now gone).
/usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true
wine_cmd reg delete "$WINE_KEY" /f >/dev/null 2>&1 || true

launch_glimmora() {
  e2e_instances=$((e2e_instances + 1))
  TRACE=$E2E_TMP/trace.$e2e_instances
  TRACE_MARK=0
  : >"$TRACE"
  GLIMMORA_TRACE=$(windows_path "$TRACE") \
    /usr/lib/wine/wine64 "$GLIMMORA_BIN" "$@" </dev/null >"$E2E_TMP/output.$e2e_instances" 2>&1 &
  GLIMMORA_PID=$!
  e2e_pids+=("$GLIMMORA_PID")
}

e2e_platform_cleanup() { /usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true; }

# write_settings NAME=VALUE...: as on Linux, into the registry key (through `reg import`);
# folders are given as Linux paths and stored as Windows paths.
write_settings() {
  local kv name value file=$E2E_TMP/settings-import.reg
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[%s]\r\n' "${WINE_KEY/HKCU/HKEY_CURRENT_USER}"
    printf '"Directory0"=""\r\n'
    for kv in "$@"; do
      name=${kv%%=*}
      value=${kv#*=}
      case $name in
        Directory*)
          [ -z "$value" ] || value=$(windows_path "$value")
          value=${value//\\/\\\\}
          printf '"%s"="%s"\r\n' "$name" "${value//\"/\\\"}"
          ;;
        *) printf '"%s"=dword:%08x\r\n' "$name" $((value & 0xFFFFFFFF)) ;;
      esac
    done
    printf '\r\n'
  } >"$file"
  wine_cmd reg delete "$WINE_KEY" /f >/dev/null 2>&1 || true
  wine_cmd reg import "$(windows_path "$file")" >/dev/null 2>&1 || fail "reg import of the settings failed"
}

# settings_key_exists: the program's settings key is in the registry.
settings_key_exists() { wine_cmd reg query "$WINE_KEY" >/dev/null 2>&1; }

# settings_dword NAME: the named number of the registry key as a signed decimal; status 1 when
# the key does not hold it.
settings_dword() {
  local out hex v
  out=$(wine_cmd reg query "$WINE_KEY" /v "$1" 2>/dev/null | tr -d '\r') || return 1
  hex=$(awk -v n="$1" 'tolower($1) == tolower(n) && $2 == "REG_DWORD" { print $3 }' <<<"$out")
  [ -n "$hex" ] || return 1
  v=$((hex))
  [ "$v" -ge 2147483648 ] && v=$((v - 4294967296))
  echo "$v"
}

# tray_icon: the icon embedded in tint2's tray. Wine's explorer.exe owns it, not the program,
# and the program is the only one here with an icon.
tray_icon() {
  local panel w tint2_pid
  panel=$(tint2_panel) || return 1
  tint2_pid=$(window_pid "$panel")
  for w in $(xwininfo -id "$panel" -tree | awk '$1 ~ /^0x/ { print $1 }'); do
    local pid
    pid=$(window_pid "$w")
    [ -n "$pid" ] && [ "$pid" != "$tint2_pid" ] || continue
    window_viewable "$w" || continue
    echo "$w"
    return 0
  done
  return 1
}

# The program traces the HWND a key reached, which X does not know: any of its windows will do.
e2e_same_window() { return 0; }

# Wine leaves a frameless tool window, and every popup menu, to itself (override-redirect): the
# window manager neither lists nor activates it, and Wine moves no X keyboard focus to a menu
# that opens, where Windows gives the menu the keys. Such windows of the program are listed
# with the managed ones, and get the X focus directly, as Windows would give it to them.
override_redirect() { grep -q 'Override Redirect State: yes' <<<"$(xwininfo -id "$1" 2>/dev/null)"; }

e2e_unmanaged_windows() {
  local w
  for w in $(xdotool search --maxdepth 1 --onlyvisible --class 'glimmora\.exe' 2>/dev/null); do
    override_redirect "$w" && [ -n "$(window_title "$w")" ] && printf '0x%x\n' "$w"
  done
  return 0
}

client_windows() {
  xprop -root -notype _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-fA-F]*' || true
  e2e_unmanaged_windows
}

eval "e2e_focus_managed_window() $(declare -f focus_window | tail -n +2)"
# An unmanaged window is activated as a user would on Windows, by a click on it (a corner of
# its own, where the program has nothing to click); Wine then puts the X focus on it itself.
# Wine 8 makes an unmanaged window managed the first time it is moved or redrawn while it is the
# active window (winex11's is_window_managed: "activated windows are managed"; every redraw of a
# translucent, layered window is such a move, and Qt redraws a window as it is activated): it
# unmaps the X window and maps it again for the window manager, the unmap takes the X focus away
# and Wine makes its desktop window the foreground one. That window is then activated through the
# window manager, whose WM_TAKE_FOCUS Wine takes for an activation. The X focus is never put on
# the window directly (xdotool windowfocus): Wine takes such a FocusIn for no activation, and the
# keys would go to its desktop window while X shows the focus on ours.
focus_window() {
  e2e_focus=$1
  local attempt x y
  for attempt in 1 2 3 4 5; do
    override_redirect "$1" || {
      e2e_focus_managed_window "$1"
      return 0
    }
    read -r x y _ _ <<<"$(window_geometry "$1")"
    click_at $((x + 3)) $((y + 3)) 1
    wait_for 2 has_focus "$1" && return 0
  done
  fail "window $1 did not get the keyboard focus (it is on $(focused_window))"
}

# The open popup menu: one of the program's override-redirect windows that is not the viewer.
menu_window() {
  local pid=${1:-$GLIMMORA_PID} w
  for w in $(xdotool search --maxdepth 1 --onlyvisible --pid "$pid" 2>/dev/null); do
    override_redirect "$w" || continue
    [[ $(window_title "$w") == "Glimmora Viewer"* ]] && continue
    echo "$w"
    return 0
  done
  return 1
}

menu_key() {
  local menu
  menu=$(menu_window) || fail "no popup menu is open for '$1'"
  has_focus "$menu" || xdotool windowfocus "$menu" >/dev/null 2>&1 || true
  wait_for 5 has_focus "$menu" || fail "the menu $menu did not get the keyboard focus"
  e2e_type "$menu" "$1" e2e_menu_is e2e_menu_is
}

# Wine starts its own services with the first program of a test: allow for that.
start_glimmora() {
  launch_glimmora "$@"
  wait_for 60 trace_has started || fail "glimmora (pid $GLIMMORA_PID) did not report that it started"
}

# Wine's file system enumerates a folder in an order of its own; its `dir /b` lists it so.
folder_order() { wine_cmd cmd /c dir /b "$(windows_path "$1")" 2>/dev/null | tr -d '\r'; }

# Under Wine a tray menu opened while a window of the program holds the X focus closes again at
# once (Windows hands the menu the foreground; Wine does not). The focus goes to the panel
# first, as it would be after a click on the task bar; a menu that closed by itself anyway is
# opened again, as a user would.
tray_menu() {
  local panel attempt
  panel=$(tint2_panel) || fail "no panel"
  for attempt in 1 2 3; do
    xdotool windowfocus "$panel" >/dev/null 2>&1 || true
    wait_for 5 has_focus "$panel" || true
    mark_trace_menus=$(grep -c '^menu$' "$TRACE" || true)
    click_tray_icon right
    wait_for 10 eval '[ "$(grep -c "^menu$" "$TRACE")" -gt "$mark_trace_menus" ]' ||
      fail "no popup menu opened"
    if wait_for 2 menu_open; then
      choose_menu_key "$1"
      return 0
    fi
    note "the tray menu closed by itself; opening it again"
  done
  fail "the tray menu closed by itself three times"
}
