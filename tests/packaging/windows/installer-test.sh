#!/usr/bin/env bash
# Norvela-setup.exe under wine, in a fresh prefix of its own:
#   1. a silent install puts the programs under %LOCALAPPDATA%\Programs\Norvela, the
#      Start-menu shortcut and the uninstall entry under HKCU;
#   2. the installed client, with settings that point it at 127.0.0.1, polls a stand-in
#      server on loopback, asks it for the newest version and, told of a newer one, starts
#      the installed Brisnel.dll;
#   3. a silent uninstall removes the programs, the shortcut, the entry and the "Pelunor"
#      Run value and keeps the user's settings.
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

"$wineserver" -k 2>/dev/null || true
rm -rf "$prefix"
mkdir -p "$prefix"
"$wineserver" -p30
client_pid=""
cleanup() {
  [ -z "$client_pid" ] || kill -9 "$client_pid" 2>/dev/null || true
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
settings='HKCU\Software\VB and VBA Program Settings\Temper\Settings'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Norvela'

# An existing user's settings: provider 3 on loopback, and start at log-on.
"$wine" reg add "$settings" /v NumIP /t REG_SZ /d 3 /f >/dev/null
"$wine" reg add "$settings" /v InetIP /t REG_SZ /d 127.0.0.1 /f >/dev/null
"$wine" reg add "$run_key" /v Pelunor /t REG_SZ /d '"C:\old\Norvela.exe"' /f >/dev/null

# 1. Silent install, from the user's downloads as it were.
cp "$setup" "$prefix/drive_c/Norvela-setup.exe"
"$wine" 'C:\Norvela-setup.exe' /S || fail "the installer ended with status $?"
users="$prefix/drive_c/users/$(id -un)"
[ -d "$users" ] || users="$(ls -d "$prefix"/drive_c/users/* | grep -v /Public | head -1)"
installed="$users/AppData/Local/Programs/Norvela"
expected=(Brisnel.dll Uninstall.exe)
[ -z "$client" ] || expected+=("$client.exe")
for file in "${expected[@]}"; do
  [ -f "$installed/$file" ] || fail "$file is not in $installed"
done
echo "installer-test: installed: $(cd "$installed" && ls | tr '\n' ' ')"
reg_has "$uninstall_key" UninstallString || fail "no uninstall entry under HKCU"
"$wine" reg query "$uninstall_key" /v QuietUninstallString | grep -q '/S' \
  || fail "the uninstall entry has no silent command"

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
  "$wine" "$installed/$client.exe" >/dev/null 2>&1 </dev/null &
  client_pid=$!
  status=0
  wait "$probe_pid" || status=$?
  cat "$probe_log"
  [ "$status" -eq 0 ] || fail "the installed $client.exe did not poll 127.0.0.1:25002"
  grep -a -q "Vorn_" "$probe_log" || fail "the client sent no poll request"
  notice=""
  for _ in $(seq 100); do
    # wine's processes show their Windows command line; this path is the installed one.
    notice="$(ps -eo args= | grep -a -F 'Programs\Norvela\Brisnel.dll' | grep -a -F '/v9.99' || true)"
    [ -z "$notice" ] || break
    sleep 0.2
  done
  [ -n "$notice" ] || fail "told of version 9.99, the client did not start the installed Brisnel.dll"
  echo "installer-test: the client started the notice: $notice"

  # While the notice runs its file cannot go: the uninstaller says so with exit code 2 and
  # keeps itself and its entry, so it can be run again. (Run in place with _?=, so its
  # exit code reaches us.)
  status=0
  "$wine" "$installed/Uninstall.exe" /S "_?=$("$wine" winepath -w "$installed" | tr -d '\r')" \
    || status=$?
  [ "$status" -eq 2 ] || fail "uninstalling while the notice runs ended with status $status, not 2"
  for file in Brisnel.dll Uninstall.exe; do
    [ -f "$installed/$file" ] || fail "uninstalling while the notice runs removed $file"
  done
  reg_has "$uninstall_key" UninstallString || fail "uninstalling while the notice runs removed the entry"
  for pid in $(ps -eo pid=,args= | grep -a -F 'Programs\Norvela\Brisnel.dll' | awk '{print $1}'); do
    kill -9 "$pid" 2>/dev/null || true
  done
  kill -9 "$client_pid" 2>/dev/null || true
  wait "$client_pid" 2>/dev/null || true
  client_pid=""
else
  echo "installer-test: this build has no client program yet: the start of the installed client is not checked"
fi

# 3. Silent uninstall. The uninstaller runs a copy of itself from the temporary folder
# and returns at once: wait for the folder to go.
"$wine" "$installed/Uninstall.exe" /S || fail "the uninstaller ended with status $?"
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
echo "installer-test: install, poll and uninstall passed"
