#!/usr/bin/env bash
# Norvela-setup.exe under wine, in a fresh prefix of its own:
#   0. on a Windows older than 10 version 1607 it refuses with exit code 3 and installs
#      nothing;
#   1. a silent install into a folder with a Cyrillic name (/D=C:\Программы\Норвела) puts
#      the programs there, the Start-menu shortcut and the uninstall entry (publisher,
#      icon, size, folder) under HKCU, and points the start at log-on at this copy;
#   2. the installed client, with settings that point it at 127.0.0.1, polls a stand-in
#      server on loopback, asks it for the newest version and, told of a newer one, starts
#      the installed Brisnel.dll; uninstalling while that runs stops with exit code 2;
#   3. an upgrade while the client runs goes to the remembered folder (no second copy),
#      closes the client in order (it writes its state) and starts it again; an upgrade
#      into another folder removes the old copy and moves the start at log-on along;
#   4. a silent uninstall removes the programs, the shortcut, the entry and the "Pelunor"
#      Run value, turns the client's own start-at-log-on setting (ARun) off and keeps the
#      user's other settings and the history file.
# Usage: installer-test.sh SETUP.exe POLL_PROBE.exe PREFIX_DIR [CLIENT]
# Run inside a private network namespace (scripts/test-windows.sh): the client's first
# datagram must not leave the machine, and this prefix's wineserver starts here.
set -euo pipefail
setup="$1" probe="$2" prefix="$3" client="${4:-}"

fail() { echo "installer-test: FAIL: $*" >&2; exit 1; }

others="$(ip -o link show | awk -F': ' '$2 != "lo" {print $2}')"
[ -z "$others" ] || fail "interfaces other than lo are visible ($others); not starting wine here"

wine="${WINE:-$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)}"
wineserver="${WINESERVER:-$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)}"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
# Wine passes arguments on and shows command lines in the locale's character set: UTF-8,
# for the Cyrillic folder.
export LC_ALL=C.UTF-8

"$wineserver" -k 2>/dev/null || true
rm -rf "$prefix"
mkdir -p "$prefix"
"$wineserver" -p30

# The processes of this prefix whose command line holds a text (wine shows a program's
# Windows command line); other wine prefixes on the machine are not touched.
pids_of() {
  local pid
  for pid in $(ps -eo pid=,args= | grep -a -F -- "$1" | awk '{print $1}'); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -q -x -F "WINEPREFIX=$prefix" \
      && echo "$pid"
  done
  return 0
}
kill_all() {
  local pid
  for pid in $(pids_of "$1"); do kill -9 "$pid" 2>/dev/null || true; done
}
client_pid=""
cleanup() {
  [ -z "$client_pid" ] || kill -9 "$client_pid" 2>/dev/null || true
  [ -z "$client" ] || kill_all "$client.exe"
  kill_all 'Brisnel.dll'
  "$wineserver" -k 2>/dev/null || true
}
trap cleanup EXIT
"$wine" cmd /c exit >/dev/null 2>&1 </dev/null || fail "wine cannot make the prefix $prefix"

reg_has() {  # KEY [VALUE]: 0 when the key (and the value) exist
  if [ $# -gt 1 ]; then
    "$wine" reg query "$1" /v "$2" >/dev/null 2>&1
  else
    "$wine" reg query "$1" >/dev/null 2>&1
  fi
}
# KEY VALUE: the value's data as the .reg format writes it ("text" with \\ for \, or
# dword:0000abcd), read from an export: reg query shows Cyrillic letters as "?".
reg_value() {
  "$wine" reg export "$1" 'C:\reg-value.reg' /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$prefix/drive_c/reg-value.reg" | tr -d '\r' \
    | sed -n "s/^\"$2\"=//p"
}
settings='HKCU\Software\VB and VBA Program Settings\Temper\Settings'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Norvela'

# An existing user's settings: provider 3 on loopback, and start at log-on.
"$wine" reg add "$settings" /v NumIP /t REG_SZ /d 3 /f >/dev/null
"$wine" reg add "$settings" /v InetIP /t REG_SZ /d 127.0.0.1 /f >/dev/null
"$wine" reg add "$settings" /v ARun /t REG_SZ /d True /f >/dev/null
"$wine" reg add "$run_key" /v Pelunor /t REG_SZ /d '"C:\old\Norvela.exe"' /f >/dev/null
cp "$setup" "$prefix/drive_c/Norvela-setup.exe"
users="$prefix/drive_c/users/$(id -un)"
[ -d "$users" ] || users="$(ls -d "$prefix"/drive_c/users/* | grep -v /Public | head -1)"
default_folder="$users/AppData/Local/Programs/Norvela"

# 0. A Windows older than the programs need: a clear refusal, nothing installed. (This
# wine calls itself Windows 7 unless told otherwise; from here on it says Windows 10.)
windows_version() {
  "$wine" reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d "$1" /f >/dev/null
}
windows_version win7
status=0
"$wine" 'C:\Norvela-setup.exe' /S || status=$?
windows_version win10
[ "$status" -eq 3 ] || fail "on Windows 7 the installer ended with status $status, not 3"
[ ! -e "$default_folder" ] || fail "on Windows 7 the installer installed something"
! reg_has "$uninstall_key" || fail "on Windows 7 the installer wrote its entry"

# 1. Silent install into a folder of the user's choice, from the downloads as it were.
"$wine" 'C:\Norvela-setup.exe' /S '/D=C:\Программы\Норвела' || fail "the installer ended with status $?"
installed="$prefix/drive_c/Программы/Норвела"
win_installed='C:\Программы\Норвела'
reg_installed='C:\\Программы\\Норвела'  # as the .reg format writes it
[ ! -e "$default_folder" ] || fail "installed into $default_folder as well"
expected=(Brisnel.dll Uninstall.exe)
[ -z "$client" ] || expected+=("$client.exe")
for file in "${expected[@]}"; do
  [ -f "$installed/$file" ] || fail "$file is not in $installed"
done
echo "installer-test: installed: $(cd "$installed" && ls | tr '\n' ' ')"
reg_has "$uninstall_key" UninstallString || fail "no uninstall entry under HKCU"
"$wine" reg query "$uninstall_key" /v QuietUninstallString | grep -q '/S' \
  || fail "the uninstall entry has no silent command"
[ "$(reg_value "$uninstall_key" Publisher)" = '"Norvela"' ] || fail "the uninstall entry names no publisher"
size="$(reg_value "$uninstall_key" EstimatedSize)"
[[ "$size" =~ ^dword:[0-9a-f]{8}$ ]] && [ $((16#${size#dword:})) -gt 100 ] \
  || fail "the uninstall entry's size is \"$size\""
[ "$(reg_value "$uninstall_key" InstallLocation)" = "\"$reg_installed\"" ] \
  || fail "the uninstall entry's folder is $(reg_value "$uninstall_key" InstallLocation)"
if [ -n "$client" ]; then
  [ "$(reg_value "$uninstall_key" DisplayIcon)" = "\"$reg_installed\\\\$client.exe\"" ] \
    || fail "the uninstall entry's icon is $(reg_value "$uninstall_key" DisplayIcon)"
  [ "$(reg_value "$run_key" Pelunor)" = "\"\\\"$reg_installed\\\\$client.exe\\\"\"" ] \
    || fail "the start at log-on still starts $(reg_value "$run_key" Pelunor)"
fi

# 2. The installed client polls the stand-in server.
if [ -n "$client" ]; then
  shortcut="$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Norvela.lnk"
  [ -f "$shortcut" ] || fail "no Start-menu shortcut"
  [ -n "${DISPLAY:-}" ] || fail "the client needs a display (DISPLAY is empty)"
  probe_log="$prefix/poll-probe.log"
  "$wine" "$probe" 90 9.99 >"$probe_log" 2>&1 &
  probe_pid=$!
  for _ in $(seq 100); do
    grep -q listening "$probe_log" 2>/dev/null && break
    kill -0 "$probe_pid" 2>/dev/null || break
    sleep 0.1
  done
  "$wine" "$win_installed\\$client.exe" >/dev/null 2>&1 </dev/null &
  client_pid=$!
  status=0
  wait "$probe_pid" || status=$?
  cat "$probe_log"
  [ "$status" -eq 0 ] || fail "the installed $client.exe did not poll 127.0.0.1:25002"
  grep -a -q "Vorn_" "$probe_log" || fail "the client sent no poll request"
  notice=""
  for _ in $(seq 100); do
    # wine's processes show their Windows command line; this path is the installed one.
    notice="$(for pid in $(pids_of "$win_installed\\Brisnel.dll"); do
      tr '\0' ' ' <"/proc/$pid/cmdline"; done | grep -a -F '/v9.99' || true)"
    [ -z "$notice" ] || break
    sleep 0.2
  done
  [ -n "$notice" ] || fail "told of version 9.99, the client did not start the installed Brisnel.dll"
  echo "installer-test: the client started the notice: $notice"

  # While the notice runs its file cannot go: the uninstaller says so with exit code 2 and
  # keeps itself and its entry, so it can be run again. (Run in place with _?=, so its
  # exit code reaches us.)
  status=0
  "$wine" "$win_installed\\Uninstall.exe" /S "_?=$win_installed" || status=$?
  [ "$status" -eq 2 ] || fail "uninstalling while the notice runs ended with status $status, not 2"
  for file in Brisnel.dll Uninstall.exe; do
    [ -f "$installed/$file" ] || fail "uninstalling while the notice runs removed $file"
  done
  reg_has "$uninstall_key" UninstallString || fail "uninstalling while the notice runs removed the entry"
  kill_all "$win_installed\\Brisnel.dll"

  # 3. An upgrade while the client runs: into the remembered folder (no /D), the client
  # closed in order (it writes its window state again) and started again.
  "$wine" reg delete "$settings" /v Left /f >/dev/null 2>&1 || true
  "$wine" 'C:\Norvela-setup.exe' /S || fail "the upgrade ended with status $?"
  [ ! -e "$default_folder" ] || fail "the upgrade made a second copy in $default_folder"
  for _ in $(seq 100); do
    kill -0 "$client_pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$client_pid" 2>/dev/null && fail "the upgrade did not close the running client"
  status=0
  wait "$client_pid" || status=$?
  client_pid=""
  [ "$status" -eq 0 ] || fail "the client closed by the upgrade ended with status $status"
  reg_has "$settings" Left || fail "the client closed by the upgrade did not write its state"
  restarted=""
  for _ in $(seq 100); do
    restarted="$(pids_of "$win_installed\\$client.exe")"
    [ -z "$restarted" ] || break
    sleep 0.2
  done
  [ -n "$restarted" ] || fail "the upgrade did not start the client again"
  echo "installer-test: the upgrade closed the client in order and started it again"

  # An upgrade into another folder: the old copy goes, the start at log-on follows.
  "$wine" 'C:\Norvela-setup.exe' /S '/D=C:\Norvela' || fail "the move ended with status $?"
  for file in "$client.exe" Brisnel.dll Uninstall.exe; do
    [ ! -e "$installed/$file" ] || fail "the old copy's $file is still there"
    [ -f "$prefix/drive_c/Norvela/$file" ] || fail "$file is not in the new folder"
  done
  [ "$(reg_value "$run_key" Pelunor)" = "\"\\\"C:\\\\Norvela\\\\$client.exe\\\"\"" ] \
    || fail "after the move the start at log-on starts $(reg_value "$run_key" Pelunor)"
  installed="$prefix/drive_c/Norvela"
  win_installed='C:\Norvela'
  kill_all "$client.exe"
  for _ in $(seq 50); do
    [ -z "$(pids_of "$client.exe")" ] && break
    sleep 0.1
  done
else
  echo "installer-test: this build has no client program yet: the start of the installed client is not checked"
fi

# 4. Silent uninstall. The uninstaller runs a copy of itself from the temporary folder
# and returns at once: wait for the folder to go.
"$wine" "$win_installed\\Uninstall.exe" /S || fail "the uninstaller ended with status $?"
for _ in $(seq 300); do
  [ -e "$installed" ] || break
  sleep 0.1
done
[ ! -e "$installed" ] || fail "$installed is still there: $(ls "$installed" | tr '\n' ' ')"
[ ! -e "$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Norvela.lnk" ] \
  || fail "the Start-menu shortcut is still there"
! reg_has "$uninstall_key" || fail "the uninstall entry is still there"
! reg_has "$run_key" Pelunor || fail "the Run value Pelunor is still there"
reg_has "$settings" NumIP || fail "the uninstaller removed the user's settings"
reg_has "$settings" InetIP || fail "the uninstaller removed the user's settings"
[ "$(reg_value "$settings" ARun)" = '"False"' ] \
  || fail "after uninstalling, ARun still says $(reg_value "$settings" ARun)"
if [ -n "$client" ]; then
  # The installed client made its history file; it is the user's data.
  [ -e "$users/AppData/Local/Norvela/history.sqlite" ] \
    || fail "after uninstalling, the history file $users/AppData/Local/Norvela/history.sqlite is missing"
fi
echo "installer-test: refusal, install, poll, upgrades and uninstall passed"
