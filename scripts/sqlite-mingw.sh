#!/usr/bin/env bash
# Builds SQLite for the Windows build (mingw-w64, static) from Debian's own source
# package: the same version the Linux build links, fetched with the machine's configured
# package sources and checked by apt against its .dsc. Nothing of the system's apt set-up
# is changed: a private copy of the source list (type deb-src) with its own lists and
# cache folders is used. The result goes into a cache outside the source tree:
#
#   $NORVELA_CACHE/sqlite-mingw/<version>/{include/sqlite3.h,lib/libsqlite3.a}
#
# and the script prints that folder. Idempotent: a second run only prints it.
set -euo pipefail

CACHE="${NORVELA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/norvela}"
CC_MINGW="${NORVELA_MINGW_CC:-x86_64-w64-mingw32-gcc-posix}"
AR_MINGW="${NORVELA_MINGW_AR:-x86_64-w64-mingw32-ar}"

fail() {
  echo "sqlite-mingw: ERROR: $*" >&2
  exit 1
}

# The version the Linux build links (the source package of libsqlite3-dev).
version="$(dpkg-query -W -f='${source:Version}' libsqlite3-dev 2>/dev/null)" ||
  fail "libsqlite3-dev is not installed (scripts/install-deps.sh)"
[ -n "$version" ] || fail "cannot read the version of libsqlite3-dev"
out="$CACHE/sqlite-mingw/$version"
if [ -f "$out/lib/libsqlite3.a" ] && [ -f "$out/include/sqlite3.h" ]; then
  echo "$out"
  exit 0
fi
command -v "$CC_MINGW" >/dev/null || fail "$CC_MINGW not found (g++-mingw-w64-x86-64-posix)"
command -v tclsh >/dev/null || fail "tclsh not found (package tcl), needed to make sqlite3.c"

work="$CACHE/sqlite-mingw/work"
rm -rf "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources.list.d" \
  "$work/src"

# The system's sources as deb-src, in a private folder: deb822 files and one-line lists.
shopt -s nullglob
for file in /etc/apt/sources.list.d/*.sources; do
  sed -E 's/^Types:.*/Types: deb-src/' "$file" >"$work/apt/sources.list.d/$(basename "$file")"
done
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] || continue
  sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$file" \
    >"$work/apt/sources.list.d/$(basename "$file" .list)-src.list"
done
shopt -u nullglob

apt_options=(
  -o "Dir::Etc::SourceList=/dev/null"
  -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
  -o "Dir::State::Lists=$work/apt/lists"
  -o "Dir::Cache=$work/apt/cache"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
  -o "APT::Sandbox::User=root"
  -o "Debug::NoLocking=1"
)
echo "sqlite-mingw: fetching the source of sqlite3 $version" >&2
apt-get "${apt_options[@]}" -qq update >&2 || fail "apt-get update of the private deb-src list failed"
# apt-get source checks every file against the hashes of the signed Sources index and the .dsc.
(cd "$work/src" && apt-get "${apt_options[@]}" -qq source --download-only "sqlite3=$version" >&2) ||
  fail "apt-get source sqlite3=$version failed"
dsc=("$work/src"/sqlite3_*.dsc)
[ -f "${dsc[0]}" ] || fail "no .dsc was fetched"
(cd "$work/src" && dpkg-source --no-check -x "$(basename "${dsc[0]}")" tree >&2) ||
  fail "cannot unpack ${dsc[0]}"

# The amalgamation, made by the source tree's own makefile (native tools), then compiled
# for Windows. WAL needs shared memory, which the Windows VFS has; threads for the
# recorder's thread.
echo "sqlite-mingw: making the amalgamation" >&2
(cd "$work/src/tree" && ./configure --disable-tcl >/dev/null && make -s sqlite3.c >&2) ||
  fail "make sqlite3.c failed"
mkdir -p "$work/obj"
"$CC_MINGW" -O2 -c "$work/src/tree/sqlite3.c" -o "$work/obj/sqlite3.o" \
  -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
  -DSQLITE_DQS=0 || fail "compiling sqlite3.c for Windows failed"
mkdir -p "$out.tmp/lib" "$out.tmp/include"
"$AR_MINGW" rcs "$out.tmp/lib/libsqlite3.a" "$work/obj/sqlite3.o"
cp "$work/src/tree/sqlite3.h" "$out.tmp/include/"
rm -rf "$out"
mv "$out.tmp" "$out"
rm -rf "$work"
echo "$out"
