# Windows (under Wine): the installer (GLIMMORA_SETUP) installs silently with a Start-menu
# entry and an uninstaller; the installed program starts and ends by Exit; the uninstaller,
# silent too, takes the program, its entry and its uninstall record away again.
source "$(dirname "$0")/../lib.sh"
: "${GLIMMORA_SETUP:?GLIMMORA_SETUP must name glimmora-<version>-setup.exe}"

drive_c=$GLIMMORA_WINE_PREFIX/drive_c
installed=$drive_c/Program\ Files/Glimmora
# The installer records itself for all users when it may, else for the user.
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Glimmora'
uninstall_recorded() {
  wine_cmd reg query "HKLM\\$uninstall_key" >/dev/null 2>&1 ||
    wine_cmd reg query "HKCU\\$uninstall_key" >/dev/null 2>&1
}
start_menu_entries() { find "$drive_c" -path '*Start Menu/Programs/Glimmora/*.lnk' 2>/dev/null; }

[ ! -e "$installed" ] || fail "$installed is there before the installation"
wine_cmd "$(windows_path "$GLIMMORA_SETUP")" /S </dev/null >"$E2E_TMP/setup.log" 2>&1 ||
  fail "the silent installation failed: $(cat "$E2E_TMP/setup.log")"
for file in glimmora.exe Uninstall.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll \
  platforms/qwindows.dll styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_seh-1.dll \
  libwinpthread-1.dll; do
  [ -f "$installed/$file" ] || fail "the installation holds no $file"
done
entries=$(start_menu_entries)
grep -q '/Glimmora.lnk$' <<<"$entries" || fail "no Start-menu entry Glimmora: ${entries:-none}"
grep -q '/Uninstall.lnk$' <<<"$entries" || fail "no Start-menu entry for the uninstaller: ${entries:-none}"
uninstall_recorded || fail "Windows' list of programs has no Glimmora"

GLIMMORA_BIN=$installed/glimmora.exe
start_glimmora
wait_window 20 "Glimmora Viewer" "$GLIMMORA_PID" >/dev/null || fail "the installed program shows no viewer"
exit_glimmora

# The uninstaller copies itself away and goes on from there: wait for what it removes.
wine_cmd "$(windows_path "$installed/Uninstall.exe")" /S </dev/null >"$E2E_TMP/uninstall.log" 2>&1 ||
  fail "the silent uninstallation failed: $(cat "$E2E_TMP/uninstall.log")"
wait_for 60 eval '[ ! -e "$installed/glimmora.exe" ]' || fail "the uninstaller left $installed/glimmora.exe"
wait_for 20 eval '[ -z "$(start_menu_entries)" ]' || fail "the uninstaller left the Start-menu entries: $(start_menu_entries)"
wait_for 20 eval '! uninstall_recorded' ||
  fail "the uninstaller left Glimmora in Windows' list of programs"
