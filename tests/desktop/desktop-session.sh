#!/usr/bin/env bash
# Runs a command on a desktop of its own: a virtual X server (Xvfb, on a display number
# it picks itself) with a window manager that has a task bar and a tray (icewm).
# Exits 77, which the test suite counts as skipped, only when Xvfb is missing.
#   desktop-session.sh [--no-tray] COMMAND [ARGS...]
# --no-tray: the window manager without its task bar, so the desktop has no notification
# area until the command makes one.
set -euo pipefail

tray=1
if [ "${1:-}" = "--no-tray" ]; then
  tray=0
  shift
fi

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "desktop-session: SKIPPED: Xvfb is not installed (scripts/install-deps.sh installs it)" >&2
  exit 77
fi
if ! command -v icewm >/dev/null 2>&1; then
  echo "desktop-session: icewm is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb writes the display number it took to the descriptor given. -noreset: the server
# would otherwise reset when its last client (the readiness probe below) leaves, and a
# window manager connecting during the reset is refused.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
export DISPLAY=":$(head -n 1 "$work/display")"
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

# The window manager with its own settings, so the user's icewm settings play no part.
mkdir -p "$work/icewm"
[ "$tray" = 1 ] || echo "ShowTaskBar=0" >"$work/icewm/preferences"
ICEWM_PRIVCFG="$work/icewm" icewm >"$work/icewm.log" 2>&1 &
wm_pid=$!
# A test may hold the window manager still (SIGSTOP) to make it answer late.
export NORVELA_TEST_WM_PID="$wm_pid"
# Ready once it has announced itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm_pid" 2>/dev/null || { cat "$work/icewm.log" >&2; exit 1; }
  sleep 0.1
done

export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY  # an X11 desktop, also when the tests run inside a Wayland session
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
"$@"
