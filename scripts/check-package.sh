#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it the way Debian would:
# its version is the programs' own, the service unit passes `systemd-analyze verify`
# (with no complaint at all) and `lintian` finds no error. Needs a finished build.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$BUILD_DIR"

fail() { echo "check-package: $*" >&2; exit 1; }

rm -rf packages
cpack -G DEB >/dev/null
debs=(packages/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, got: ${debs[*]}"
deb="${debs[0]}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
dpkg-deb -x "$deb" "$root"

version="$(dpkg-deb -f "$deb" Version)"
program_version="$("$root/usr/bin/temper-server" --version)"
[ "$program_version" = "temper-server $version" ] ||
  fail "package version $version, but the program says \"$program_version\""

# The unit names /usr/bin/temper-server, which is not installed here: its copy names
# the program in the unpacked package instead, and the manual page is looked up there.
unit=usr/lib/systemd/system/temper-server.service
[ -x "$root/usr/bin/temper-server" ] || fail "the package has no /usr/bin/temper-server"
sed "s|/usr/bin/temper-server|$root/usr/bin/temper-server|g" "$root/$unit" >"$scratch/temper-server.service"
set +e
verify="$(MANPATH="$root/usr/share/man" systemd-analyze verify "$scratch/temper-server.service" 2>&1)"
status=$?
set -e
[ $status -eq 0 ] && [ -z "$verify" ] || fail "systemd-analyze verify $unit:"$'\n'"$verify"
echo "check-package: systemd-analyze verify $unit: clean"

# Errors fail; warnings and notes are shown.
lintian --fail-on error "$deb" ||
  fail "lintian reports errors on $deb"
echo "check-package: lintian $deb: no errors"
