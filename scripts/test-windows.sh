#!/usr/bin/env bash
# The Windows suite: cross-builds with a Windows preset (mingw-w64) and runs its tests
# under wine inside a private network namespace where only loopback is up.
#
# Wine programs do not own their sockets: the wineserver creates them in the network
# namespace where it started. So the wineserver of the build tree's own prefix starts
# inside the namespace, after any older one of that prefix is stopped, and the run
# refuses to start when an interface other than lo is visible. Never run ctest on the
# Windows build tree any other way: even `ctest -N` runs the test programs under wine to
# list their tests, and a wineserver started outside the namespace uses the host network.
#
# NORVELA_WINDOWS_PRESET picks the preset: ci-windows by default (build/ci-windows,
# warnings are errors, a developer's build/windows is left as it is), or windows,
# windows-release.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$ROOT"

WIN_PRESET="${NORVELA_WINDOWS_PRESET:-ci-windows}"
WIN_BUILD="$ROOT/build/$WIN_PRESET"

fail() {
  echo "test-windows: ERROR: $*" >&2
  echo "test-windows: the Windows suite did NOT run." >&2
  exit 1
}

find_wine() {
  local candidate
  for candidate in wine64 wine /usr/lib/wine/wine64; do
    if command -v "$candidate" >/dev/null 2>&1; then
      command -v "$candidate"
      return
    fi
  done
}

find_wineserver() {
  local candidate
  for candidate in /usr/lib/wine/wineserver64 wineserver64 wineserver; do
    if command -v "$candidate" >/dev/null 2>&1; then
      command -v "$candidate"
      return
    fi
  done
}

wine_env() {
  export WINEPREFIX="$WIN_BUILD/wine-prefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  WINE="$(find_wine)"
  WINESERVER="$(find_wineserver)"
  [ -n "$WINE" ] || fail "wine is not installed (package wine64)"
  [ -n "$WINESERVER" ] || fail "wineserver is not installed (package wine64)"
  export WINE WINESERVER
}

# Runs inside the namespace: start the wineserver here, warm wine up, run ctest.
inside() {
  wine_env
  local others
  others="$(ip -o link show | awk -F': ' '$2 != "lo" {print $2}')"
  if [ -n "$others" ]; then
    fail "network interfaces other than lo are visible ($(echo $others)); refusing to run wine"
  fi

  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
  mkdir -p "$WINEPREFIX"
  # Persistent for 30 s after the last program: written without a space.
  "$WINESERVER" -p30
  trap '"$WINESERVER" -k 2>/dev/null || true' EXIT

  # Windows of the front-end tests need an X server: a private one, reached through
  # its socket file only.
  local display=""
  if command -v Xvfb >/dev/null 2>&1; then
    local n
    for n in $(seq 90 120); do
      [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
    done
  fi
  [ -n "$display" ] || fail "Xvfb is missing (package xvfb) or no free display"
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  local xvfb=$!
  trap '"$WINESERVER" -k 2>/dev/null || true; kill '"$xvfb"' 2>/dev/null || true' EXIT
  export DISPLAY="$display"

  local start=$SECONDS
  # The first wine program starts wine's services, which keep any output pipe open; with
  # the output on /dev/null ctest's programs later find them running.
  if ! "$WINE" cmd /c exit >/dev/null 2>&1 </dev/null; then
    fail "wine cannot run programs here ($WINE, prefix $WINEPREFIX)"
  fi
  # There is no window manager on the private display: wine is told so, else it waits
  # for one at every window shown or hidden.
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
    >/dev/null 2>&1 || fail "cannot write the wine prefix's registry"
  echo "test-windows: wine ready in $((SECONDS - start)) s (prefix $WINEPREFIX)"

  start=$SECONDS
  local status=0
  # Under load wine now and then fails to start a test program at all (it ends at once,
  # with no output of the test); such a test is run once more. A test that fails on its
  # own assertions fails both times.
  ctest --preset "$WIN_PRESET" -j "$JOBS" --repeat until-pass:2 "$@" || status=$?
  echo "test-windows: ctest under wine took $((SECONDS - start)) s"
  return "$status"
}

if [ "${1:-}" = "--inside" ]; then
  shift
  inside "$@"
  exit
fi

wine_env
start=$SECONDS
CMAKE_BUILD_PARALLEL_LEVEL="$JOBS" cmake --workflow --preset "$WIN_PRESET"
echo "test-windows: cross build took $((SECONDS - start)) s"

# A wineserver of this prefix started outside the namespace would own the sockets of
# every program: stop it before entering.
"$WINESERVER" -k 2>/dev/null || true

inner='ip link set lo up && exec "$@"'
if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
  exec unshare -n sh -c "$inner" sh bash "$0" --inside "$@"
elif unshare -rn true 2>/dev/null; then
  exec unshare -rn sh -c "$inner" sh bash "$0" --inside "$@"
else
  fail "cannot create a private network namespace (unshare -n / -rn refused); wine is not run on the host network"
fi
