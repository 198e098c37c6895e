#!/bin/sh
# Builds the Debian packages from a finished build tree without compiling
# again: debhelper installs it with the package's prefix, splits, strips and
# describes it. Usage: scripts/package.sh BUILD; the packages land in
# BUILD/debian-packages/.
set -eu
[ $# -eq 1 ] && [ -d "$1" ] || { echo "usage: scripts/package.sh BUILD" >&2; exit 2; }
build=$(readlink -f "$1")
source=$(readlink -f "$(dirname "$0")/..")
out=$build/debian-packages
rm -rf "$out"
mkdir -p "$out/framewise"
cp -r "$source/packaging/debian" "$out/framewise/debian"
rm "$out/framewise/debian/libmv820api0.postinst.in"
cp "$build/packaging/libmv820api0.postinst" "$out/framewise/debian/"
cp "$source/packaging/framewise-printer.sysusers" "$out/framewise/debian/"
cd "$out/framewise"
# The build tree has been built and tested with its own dependencies; the
# Build-Depends are for a build from source alone.
FRAMEWISE_BUILD=$build dpkg-buildpackage --build=binary --no-sign --no-check-builddeps \
  --no-pre-clean >../build.log 2>&1 || { cat ../build.log >&2; exit 1; }
ls "$out"/*.deb
