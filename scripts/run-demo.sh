#!/usr/bin/env bash
# The demo: installs what is missing, builds, starts temper-server (simulated curve) on
# 127.0.0.1:25002 and Norvela with a settings folder of its own inside the build tree
# (provider "Интернет" with InetIP 127.0.0.1), so the first poll is answered at once
# and nothing is sent anywhere but loopback. Closing the client stops the server.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$ROOT"

# First, so that xvfb-run is at hand when there is no display.
bash scripts/install-deps.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
run-demo: no display ($DISPLAY and $WAYLAND_DISPLAY are empty).
Run it on a desktop session, or under a virtual X server:

    xvfb-run -a bash scripts/run-demo.sh
MSG
  exit 2
fi

bash scripts/build.sh

server="$BUILD_DIR/bin/temper-server"
client="$BUILD_DIR/bin/Norvela"

# The demo's own settings: provider 3 ("Интернет") with its first address on loopback.
# The two keys are set on every run; anything else chosen in the demo is kept.
config="$BUILD_DIR/demo-config"
ini="$config/Temper/Temper.ini"
mkdir -p "$config/Temper"
if [ -f "$ini" ]; then
  awk '
    /^\[/ { in_settings = ($0 == "[Settings]") }
    in_settings && /^(NumIP|InetIP)=/ { next }
    { print }
    $0 == "[Settings]" { print "NumIP=3"; print "InetIP=127.0.0.1" }
  ' "$ini" >"$ini.new"
  grep -q '^\[Settings\]$' "$ini.new" || printf '[Settings]\nNumIP=3\nInetIP=127.0.0.1\n' >>"$ini.new"
  mv "$ini.new" "$ini"
else
  printf '[Settings]\nNumIP=3\nInetIP=127.0.0.1\n' >"$ini"
fi

# A week of the server's simulated curve in the demo's own history, so "История…" shows a
# curve at once; what the client recorded in earlier demos is kept.
export XDG_DATA_HOME="$config/data"
"$BUILD_DIR/bin/temper-history-seed" "$XDG_DATA_HOME/Norvela/history.sqlite" 7

# A bare X server (xvfb-run) comes without a runtime folder; give the client one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$BUILD_DIR/demo-runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
fi

server_log="$BUILD_DIR/demo-temper-server.log"
"$server" --simulate --address 127.0.0.1 --port 25002 >"$server_log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT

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
echo "run-demo: starting $client (settings in $config); close it to stop the server"
XDG_CONFIG_HOME="$config" "$client"
