#!/usr/bin/env bash
# A fresh machine, as a user would install the package on it: a minimal Debian root made
# here (debootstrap --variant=minbase, from the machine's own package sources), the
# built .debs (norvela and temper-server) installed into it with apt (without
# recommended packages: what the clients need must be a dependency), then both clients started from that root on a virtual X
# server against the packaged temper-server, inside a private network namespace with
# only loopback up. Needs root and a finished package (scripts/check-package.sh).
#   check-fresh-install.sh [SCREENSHOT_FOLDER]
# NORVELA_MINBASE=DIR starts from a copy of a root that debootstrap made earlier and
# nothing has touched since (the download and unpacking take minutes). The package is the
# test command's (build/ci); NORVELA_PRESET names another build.
set -euo pipefail
export NORVELA_PRESET="${NORVELA_PRESET:-ci}"
source "$(dirname "$0")/common.sh"

fail() { echo "check-fresh-install: $*" >&2; exit 1; }
say() { echo "check-fresh-install: $*"; }

[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot)"
debs=("$BUILD_DIR"/packages/*.deb)
[ -f "${debs[0]}" ] || fail "no package in $BUILD_DIR/packages (run scripts/check-package.sh)"
shots="${1:-}"

# The machine's own Debian release and its first package source.
suite="$(. /etc/os-release && echo "$VERSION_CODENAME")"
mirror="$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)"
[ -n "$mirror" ] || mirror="$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list 2>/dev/null)"
[ -n "$mirror" ] || fail "no Debian package source found in /etc/apt"

root="$(mktemp -d /var/tmp/norvela-fresh.XXXXXX)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  for m in "$root/tmp/.X11-unix" "$root/proc" "$root/dev"; do
    mountpoint -q "$m" && umount -l "$m"
  done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

start=$SECONDS
if [ -n "${NORVELA_MINBASE:-}" ]; then
  say "a copy of the minimal root $NORVELA_MINBASE"
  cp -a "$NORVELA_MINBASE/." "$root/"
else
  say "debootstrap --variant=minbase $suite from $mirror"
  debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$root.log" 2>&1 ||
    { tail -n 20 "$root.log" >&2; rm -f "$root.log"; fail "debootstrap failed"; }
  rm -f "$root.log"
fi
# The same sources as the machine (updates, security), so the package's versions match.
if [ -n "$(ls /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null)" ]; then
  rm -f "$root/etc/apt/sources.list"
  cp -a /etc/apt/sources.list.d/. "$root/etc/apt/sources.list.d/"
fi
[ -f /etc/apt/sources.list ] && cp /etc/apt/sources.list "$root/etc/apt/sources.list"
rm -f "$root"/etc/apt/sources.list.d/*.disabled-by-* 2>/dev/null || true
say "root ready after $((SECONDS - start)) s"

cp "${debs[@]}" "$root/tmp/"
mount --bind /dev "$root/dev"
mount -t proc proc "$root/proc"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends "${debs[@]/#*\//\/tmp\/}" >"$root/tmp/apt.log" 2>&1 ||
  { tail -n 30 "$root/tmp/apt.log" >&2; fail "apt could not install the package"; }
say "package installed after $((SECONDS - start)) s ($(in_root dpkg-query -W -f='${binary:Package}\n' | wc -l) packages in the root)"

# What a fresh desktop lacks unless the package brings it.
[ -f "$root/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf" ] ||
  fail "the condensed face of the labels is not installed"
[ -f "$root/usr/share/qt6/translations/qtbase_ru.qm" ] || fail "Qt's Russian texts are not installed"

# Both clients from the root on a virtual X server of the host (its socket bound in).
exec 3>"$root/tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$root/tmp/display" ] && break; sleep 0.1; done
display=":$(head -n 1 "$root/tmp/display")"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"

for client in Norvela NorvelaX; do
  home="/tmp/home-$client"
  mkdir -p "$root$home/.config/Temper" "$root$home/runtime"
  chmod 700 "$root$home/runtime"
  printf '[Settings]\nNumIP=3\nInetIP=127.0.0.1\nTimeOut=1\n' >"$root$home/.config/Temper/Temper.ini"
  # temper-server and the client as installed, on loopback only; SIGTERM after the first
  # value and a screenshot.
  unshare -n sh -c 'ip link set lo up && exec chroot "$0" env -i PATH=/usr/bin:/bin \
      HOME="$1" XDG_RUNTIME_DIR="$1/runtime" DISPLAY="$2" LANG=C.UTF-8 sh -c "
    temper-server --fixed -3.5 >/dev/null 2>&1 & server=\$!
    $3 >\$HOME/client.log 2>&1 & client=\$!
    for i in \$(seq 100); do grep -q ^Temper= \$HOME/.config/Temper/Temper.ini && break; sleep 0.1; done
    touch \$HOME/shown; for i in \$(seq 50); do [ -e \$HOME/shot-taken ] && break; sleep 0.1; done
    kill -TERM \$client; wait \$client; echo \$? >\$HOME/client.status
    kill \$server; wait \$server"' "$root" "$home" "$display" "$client" &
  runner=$!
  for _ in $(seq 150); do [ -e "$root$home/shown" ] && break; sleep 0.1; done
  if [ -n "$shots" ]; then
    DISPLAY="$display" import -window root "$shots/fresh-install-$client.png" 2>/dev/null || true
  fi
  touch "$root$home/shot-taken"
  wait "$runner" || true
  grep -q '^Temper=-3.5' "$root$home/.config/Temper/Temper.ini" ||
    { cat "$root$home/client.log" >&2; fail "$client from the package showed no value of the server"; }
  [ "$(cat "$root$home/client.status" 2>/dev/null)" = 0 ] ||
    { cat "$root$home/client.log" >&2; fail "$client did not end in order"; }
  say "$client from the package: -3.5 from temper-server on loopback"
done
say "done in $((SECONDS - start)) s"
