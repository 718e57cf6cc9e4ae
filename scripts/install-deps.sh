#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, test and run.
# Idempotent: only what is missing is installed, so a second run takes a moment.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libgl-dev libx11-dev libxcb1-dev
  qt6-charts-dev libqt6opengl6-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-translations-l10n locales
  xvfb xauth icewm x11-utils fonts-dejavu-core fonts-dejavu-extra iproute2 util-linux
  # the zones of temper-server --reply-zone (and its tests)
  tzdata
  # The Windows build: cross compilers, GoogleTest sources, wine to run the tests.
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest ninja-build wine64
  # SQLite for the Windows build is made from Debian's source package (scripts/sqlite-mingw.sh).
  tcl
  # The Windows installer (makensis) and the classic faces Brisnel's line is set in.
  nsis fonts-wine
  # the demo without a display: a screenshot
  imagemagick
  # temper-server's MQTT source, metrics and systemd notification, and the real
  # components its tests start (a broker, its clients, promtool)
  libmosquitto-dev nlohmann-json3-dev libsystemd-dev mosquitto mosquitto-clients prometheus
  openssl
  # building and checking the Debian package (scripts/check-package.sh), its desktop
  # entry and software-centre description, and a fresh install (check-fresh-install.sh)
  dpkg-dev file lintian systemd man-db desktop-file-utils appstream debootstrap
  # Wayland sessions (weston without a screen, Xwayland, Qt's Wayland platform) and a
  # private D-Bus session bus for the StatusNotifierItem tray (tests/desktop)
  weston xwayland qt6-wayland dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# SQLite for the Windows build, into a cache outside the source tree (once).
sqlite_mingw() {
  bash "$(dirname "$0")/sqlite-mingw.sh" >/dev/null
}

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is present"
  sqlite_mingw
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
sqlite_mingw
