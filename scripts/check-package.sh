#!/usr/bin/env bash
# Builds the Debian packages from the build tree (norvela, the client; temper-server,
# the server) and checks them the way Debian would: their version is the programs'
# own, the server's package depends on no Qt library and the client's recommends it,
# the service unit passes `systemd-analyze verify` (with no complaint at all) and
# `lintian` finds no error in either. Needs a finished build.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$BUILD_DIR"

fail() { echo "check-package: $*" >&2; exit 1; }

rm -rf packages
cpack -G DEB >/dev/null
client_deb=(packages/norvela_*.deb)
server_deb=(packages/temper-server_*.deb)
debs=(packages/*.deb)
[ ${#debs[@]} -eq 2 ] && [ -f "${client_deb[0]}" ] && [ -f "${server_deb[0]}" ] ||
  fail "expected the packages norvela and temper-server, got: ${debs[*]}"
deb="${server_deb[0]}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
dpkg-deb -x "$deb" "$root"

version="$(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "${client_deb[0]}" Version)" = "$version" ] ||
  fail "the two packages differ in version"
depends="$(dpkg-deb -f "$deb" Depends)"
! grep -qi 'qt' <<<"$depends" || fail "temper-server depends on Qt: $depends"
grep -q 'temper-server' <<<"$(dpkg-deb -f "${client_deb[0]}" Recommends)" ||
  fail "norvela does not recommend temper-server"
echo "check-package: temper-server depends on: $depends"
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
for deb in "${debs[@]}"; do
  lintian --fail-on error "$deb" || fail "lintian reports errors on $deb"
  echo "check-package: lintian $deb: no errors"
done
