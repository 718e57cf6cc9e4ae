#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test inside a private network
# namespace where only loopback is up, so no test can reach another machine.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$ROOT"

bash scripts/install-deps.sh
bash scripts/build.sh

runtime="$(mktemp -d)"
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
export QT_QPA_PLATFORM=offscreen

ctest_cmd=(ctest --preset "$PRESET" -j "$JOBS" "$@")
inner='ip link set lo up && exec "$@"'

start=$SECONDS
if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
  unshare -n sh -c "$inner" sh "${ctest_cmd[@]}"
elif unshare -rn true 2>/dev/null; then
  unshare -rn sh -c "$inner" sh "${ctest_cmd[@]}"
else
  echo "test: WARNING: cannot create a private network namespace (unshare -n / -rn refused);" >&2
  echo "test: running on the host network. The tests only ever talk to loopback." >&2
  "${ctest_cmd[@]}"
fi
echo "test: Linux suite took $((SECONDS - start)) s"

# The Windows suite under wine (NORVELA_WINDOWS=0 skips it for a quick local run).
if [ "${NORVELA_WINDOWS:-1}" = 0 ]; then
  echo "test: WARNING: Windows suite skipped (NORVELA_WINDOWS=0)" >&2
else
  bash scripts/test-windows.sh
fi
