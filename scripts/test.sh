#!/usr/bin/env bash
# Installs what is missing, checks the sources' format, builds, and runs every test
# inside a private network namespace where only loopback is up, so no test can reach
# another machine. Builds in build/ci (preset ci, warnings are errors), so a developer's
# build/dev is left as it is; NORVELA_PRESET=ci-asan picks the sanitizer build.
set -euo pipefail
export NORVELA_PRESET="${NORVELA_PRESET:-ci}"
source "$(dirname "$0")/common.sh"
cd "$ROOT"

bash scripts/install-deps.sh
bash scripts/format-check.sh
bash scripts/build.sh

runtime="$(mktemp -d)"
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
export QT_QPA_PLATFORM=offscreen

ctest_cmd=(ctest --preset "$PRESET" -j "$JOBS" "$@")
inner='ip link set lo up && exec "$@"'

# Runs its arguments inside a private network namespace with only loopback up.
in_private_net() {
  if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
    unshare -n sh -c "$inner" sh "$@"
  elif unshare -rn true 2>/dev/null; then
    unshare -rn sh -c "$inner" sh "$@"
  else
    echo "test: WARNING: cannot create a private network namespace (unshare -n / -rn refused);" >&2
    echo "test: running on the host network. The tests only ever talk to loopback." >&2
    "$@"
  fi
}

start=$SECONDS
in_private_net "${ctest_cmd[@]}"
echo "test: Linux suite took $((SECONDS - start)) s"

# Decimal comma: the core tests and the clients' end-to-end tests once more under
# ru_RU.UTF-8, compiled into the build tree (the system's locales stay untouched).
locales="$BUILD_DIR/locale"
if [ ! -e "$locales/ru_RU.UTF-8/LC_NUMERIC" ]; then
  mkdir -p "$locales"
  localedef -i ru_RU -f UTF-8 "$locales/ru_RU.UTF-8"
fi
start=$SECONDS
in_private_net env LOCPATH="$locales" LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 \
  "${ctest_cmd[@]}" -L decimal-comma
echo "test: decimal-comma run took $((SECONDS - start)) s"

# The Debian package: version, service unit (systemd-analyze verify) and lintian.
bash scripts/check-package.sh

# The packages installed with apt into a minimal Debian root, both clients started from
# it (70 s and 199 s in two runs here, mostly downloading; needs root for debootstrap
# and chroot; the ci build's package only; NORVELA_FRESH_INSTALL=0 skips it).
if [ "${NORVELA_FRESH_INSTALL:-1}" = 0 ] || [ "$PRESET" != ci ]; then
  echo "test: WARNING: fresh-install check skipped (NORVELA_FRESH_INSTALL=0, or preset $PRESET)" >&2
elif [ "$(id -u)" -eq 0 ]; then
  bash scripts/check-fresh-install.sh
elif command -v sudo >/dev/null 2>&1; then
  sudo NORVELA_PRESET="$PRESET" bash scripts/check-fresh-install.sh
else
  echo "test: WARNING: fresh-install check skipped: it needs root or sudo" >&2
fi

# The Windows suite under wine (NORVELA_WINDOWS=0 skips it for a quick local run).
if [ "${NORVELA_WINDOWS:-1}" = 0 ]; then
  echo "test: WARNING: Windows suite skipped (NORVELA_WINDOWS=0)" >&2
else
  bash scripts/test-windows.sh
fi
