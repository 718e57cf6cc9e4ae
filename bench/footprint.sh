#!/usr/bin/env bash
# Footprint of Norvela and NorvelaX against the minimal Qt tray program: start to first
# datagram and resident memory, from one run. Starts its own virtual X server with the
# icewm window manager (its task bar has the tray) inside a private network namespace
# with only loopback up; the clients poll the benchmark's stand-in server on 127.0.0.1.
#
#   bash bench/footprint.sh [BUILD_DIR] [RUNS]     (default build/release, 6 runs)
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then
  here="$(cd "$(dirname "$0")" && pwd)"
  build="$(cd "${1:-$here/../build/release}" && pwd)"
  runs="${2:-6}"
  for program in norvela_footprint_bench norvela_minimal_tray Norvela NorvelaX temper-history-seed; do
    [ -x "$build/bin/$program" ] || { echo "footprint: $build/bin/$program is not built" >&2; exit 1; }
  done
  inner='ip link set lo up && exec "$@"'
  if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
    exec unshare -n sh -c "$inner" sh bash "$0" --inside "$build" "$runs"
  elif unshare -rn true 2>/dev/null; then
    exec unshare -rn sh -c "$inner" sh bash "$0" --inside "$build" "$runs"
  fi
  echo "footprint: cannot create a private network namespace (unshare -n / -rn refused)" >&2
  exit 1
fi
build="$2"
runs="$3"

started=()
cleanup() { for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

number=90
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
  number=$((number + 1))
done
export DISPLAY=":$number"
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
started+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
icewm >/dev/null 2>&1 &
started+=($!)
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
sleep 1
runtime="$(mktemp -d)"
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
"$build/bin/norvela_footprint_bench" "$runs"
rm -rf "$runtime"
