#!/usr/bin/env bash
# Runs a command in a Wayland session of its own: the weston compositor without a screen
# (headless backend), with Xwayland as GNOME and KDE Plasma run it, or without.
# Exits 77, which the test suite counts as skipped, only when weston is missing.
#   wayland-session.sh [--no-xwayland] COMMAND [ARGS...]
# The command gets WAYLAND_DISPLAY, XDG_SESSION_TYPE=wayland, DISPLAY (Xwayland's, or
# none) and no QT_QPA_PLATFORM: the programs it starts choose their platform themselves.
# Screenshots of the whole output: weston-screenshooter (the compositor runs with
# --debug, which allows it).
set -euo pipefail

xwayland=1
if [ "${1:-}" = "--no-xwayland" ]; then
  xwayland=0
  shift
fi

if ! command -v weston >/dev/null 2>&1; then
  echo "wayland-session: SKIPPED: weston is not installed (scripts/install-deps.sh installs it)" >&2
  exit 77
fi

work="$(mktemp -d)"
weston_pid=""
cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Xwayland's socket goes where X servers keep theirs; a fresh machine may not have it.
[ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix

args=(--backend=headless-backend.so --socket=wayland-1 --width=1024 --height=768
      --idle-time=0 --debug)
[ "$xwayland" = 1 ] && args+=(--xwayland)
weston "${args[@]}" >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/wayland-1" ] && break
  kill -0 "$weston_pid" 2>/dev/null || { cat "$work/weston.log" >&2; exit 1; }
  sleep 0.1
done
unset DISPLAY QT_QPA_PLATFORM
if [ "$xwayland" = 1 ]; then
  # "xserver listening on display :N"; Xwayland itself starts at the first X client.
  for _ in $(seq 100); do
    display="$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log")"
    [ -n "$display" ] && break
    kill -0 "$weston_pid" 2>/dev/null || { cat "$work/weston.log" >&2; exit 1; }
    sleep 0.1
  done
  [ -n "$display" ] || { echo "wayland-session: Xwayland did not start" >&2; cat "$work/weston.log" >&2; exit 1; }
  export DISPLAY="$display"
fi
# A full path: the programs started may get runtime folders of their own.
export WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/wayland-1" XDG_SESSION_TYPE=wayland
status=0
"$@" || status=$?
[ "$status" = 0 ] || { echo "wayland-session: weston's log:" >&2; tail -n 30 "$work/weston.log" >&2; }
exit "$status"
