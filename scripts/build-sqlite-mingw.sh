#!/bin/sh
# Makes SQLite's amalgamation (sqlite3.c, sqlite3.h) from Debian's own sqlite3 source package, for the
# Windows build of the reference CRM server, which compiles it with mingw. Nothing but Debian packages is
# fetched. The result is cached: a second run with the same output folder returns at once.
#
#   scripts/build-sqlite-mingw.sh <output-folder>
set -eu

out=${1:?usage: build-sqlite-mingw.sh <output-folder>}
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ -s "$out/sqlite3.c" ] && [ -s "$out/sqlite3.h" ]; then
  exit 0
fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

apt_get() {
  as_root apt-get -o DPkg::Lock::Timeout=300 "$@"
}

# Source packages come from the archive this machine already installs from: every "deb" stanza of
# debian.sources again, as "deb-src".
if ! apt-cache showsrc sqlite3 2>/dev/null | grep -q '^Package: sqlite3$'; then
  src_list=/etc/apt/sources.list.d/debian-src.sources
  if [ ! -f "$src_list" ]; then
    sed -e 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      | as_root tee "$src_list" >/dev/null
  fi
  apt_get update -qq
fi

# Tools the amalgamation needs: dpkg-source to unpack, tclsh for SQLite's own generators, a host compiler.
need=""
command -v dpkg-source >/dev/null 2>&1 || need="$need dpkg-dev"
command -v tclsh >/dev/null 2>&1 || need="$need tcl"
command -v cc >/dev/null 2>&1 || need="$need gcc"
command -v make >/dev/null 2>&1 || need="$need make"
if [ -n "$need" ]; then
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt_get install -y -qq $need
fi

work="$out/work"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
apt-get source -qq sqlite3 >/dev/null 2>&1 || apt-get source sqlite3
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'sqlite3-*' | head -n 1)
[ -n "$src" ] || { echo "build-sqlite-mingw: no sqlite3 source tree in $work" >&2; exit 1; }

mkdir -p "$src/bld"
cd "$src/bld"
../configure --disable-tcl >/dev/null
make sqlite3.c >/dev/null

cp sqlite3.c sqlite3.h "$out/"
cd "$out"
rm -rf "$work"
echo "build-sqlite-mingw: amalgamation in $out"
