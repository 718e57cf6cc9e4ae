#!/usr/bin/env bash
# The demo: installs what is missing, builds, starts temper-server (simulated curve) on
# 127.0.0.1:25002 and Norvela with a settings folder of its own inside the build tree
# (provider "Интернет" with InetIP 127.0.0.1), so the first poll is answered at once
# and nothing is sent anywhere but loopback. Closing the client stops the server.
# Without a display it starts Xvfb with icewm (a tray), waits for the first value,
# takes a screenshot and runs until Ctrl+C.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$ROOT"

bash scripts/install-deps.sh
bash scripts/build.sh

server="$BUILD_DIR/bin/temper-server"
client="$BUILD_DIR/bin/Norvela"

# Provider 3's second address is the build's NORVELA_SERVER_IP: the client turns to it
# when the first one does not answer. Only a loopback one keeps the demo on this machine.
server_ip="$(sed -n 's/^NORVELA_SERVER_IP:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")"
case "$server_ip" in
  127.*) ;;
  *) echo "run-demo: this build points the client at $server_ip; the demo needs a build whose NORVELA_SERVER_IP is 127.0.0.1" >&2
     exit 2 ;;
esac

# The demo's own settings: provider 3 ("Интернет") with its first address on loopback.
# The two keys are set on every run and the stored measurement is dropped, so that the
# first value the client saves is the one it shows now; anything else chosen in the
# demo is kept.
config="$BUILD_DIR/demo-config"
ini="$config/Temper/Temper.ini"
mkdir -p "$config/Temper"
if [ -f "$ini" ]; then
  awk '
    /^\[/ { in_settings = ($0 == "[Settings]") }
    in_settings && /^(NumIP|InetIP|Date|Time|Temper)=/ { next }
    { print }
    $0 == "[Settings]" { print "NumIP=3"; print "InetIP=127.0.0.1" }
  ' "$ini" >"$ini.new"
  grep -q '^\[Settings\]$' "$ini.new" || printf '[Settings]\nNumIP=3\nInetIP=127.0.0.1\n' >>"$ini.new"
  mv "$ini.new" "$ini"
else
  printf '[Settings]\nNumIP=3\nInetIP=127.0.0.1\n' >"$ini"
fi

# What this script started, ended in reverse order when it ends (Ctrl+C included).
started=()
stop_all() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null || true
    wait "${started[i]}" 2>/dev/null || true
  done
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# Without a display: a virtual X server of our own with a window manager that has a
# tray, on the first free display number.
headless=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless=1
  number=99
  while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
    number=$((number + 1))
  done
  export DISPLAY=":$number"
  Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp -noreset >"$BUILD_DIR/demo-xvfb.log" 2>&1 &
  started+=($!)
  for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdpyinfo >/dev/null 2>&1 || { echo "run-demo: Xvfb did not start:" >&2; cat "$BUILD_DIR/demo-xvfb.log" >&2; exit 1; }
  icewm >"$BUILD_DIR/demo-icewm.log" 2>&1 &
  started+=($!)
  # The client looks for the tray once, at start: let the window manager settle first.
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  sleep 1
  echo "run-demo: no display; started Xvfb on $DISPLAY with icewm"
fi

# A week of the server's simulated curve in the demo's own history, so "История…" shows a
# curve at once; what the client recorded in earlier demos is kept.
export XDG_DATA_HOME="$config/data"
"$BUILD_DIR/bin/temper-history-seed" "$XDG_DATA_HOME/Norvela/history.sqlite" 7

# A bare X server comes without a runtime folder; give the client one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$BUILD_DIR/demo-runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
fi

server_log="$BUILD_DIR/demo-temper-server.log"
"$server" --simulate --address 127.0.0.1 --port 25002 >"$server_log" 2>&1 &
server_pid=$!
started+=("$server_pid")

# Wait (at most 5 s) until the server says it listens, or has given up.
for _ in $(seq 50); do
  grep -q 'listening on' "$server_log" && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "run-demo: temper-server did not start:" >&2
    cat "$server_log" >&2
    exit 1
  fi
  sleep 0.1
done

echo "run-demo: $(head -n 1 "$server_log")"
if [ "$headless" = 0 ]; then
  echo "run-demo: starting $client (settings in $config); close it to stop the server"
  XDG_CONFIG_HOME="$config" "$client"
  exit 0
fi

echo "run-demo: starting $client (settings in $config)"
XDG_CONFIG_HOME="$config" "$client" &
client_pid=$!
started+=("$client_pid")

# The client saves each measurement it receives and shows: wait for the first one.
for _ in $(seq 100); do
  grep -q '^Temper=' "$ini" 2>/dev/null && break
  kill -0 "$client_pid" 2>/dev/null || { echo "run-demo: the client ended" >&2; exit 1; }
  sleep 0.1
done
value() { sed -n "s/^$1=//p" "$ini" | head -n 1; }
if [ -z "$(value Temper)" ]; then
  echo "run-demo: no value within 10 s; the server's log: $server_log" >&2
  exit 1
fi
sleep 1  # the window paints the value
shot="$BUILD_DIR/demo-screenshot.png"
import -display "$DISPLAY" -window root "$shot"
echo "run-demo: the client shows $(value Temper) °C, measured $(value Date) $(value Time)"
echo "run-demo: screenshot: $shot"
echo "run-demo: running on $DISPLAY; Ctrl+C ends the client and the server"
wait "$client_pid" || true
