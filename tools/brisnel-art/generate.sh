#!/bin/sh
# Makes the pictures of Brisnel again, into notice/art. They are committed, so the
# build never needs this; run it after changing BrisnelArt.cpp. Needs the DejaVu fonts.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${BUILD_DIR:-$root/build/art}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DNORVELA_BUILD_TESTS=OFF -DNORVELA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target brisnel_art
QT_QPA_PLATFORM=offscreen "$build/bin/brisnel_art" "$root/notice/art"
