#!/bin/bash
# make install into a DESTDIR: the files land where the package puts them, the
# library carries its SONAME, and the example built through pkg-config prints.
. "$(dirname "$0")/common.sh"
install_tree
expect_files "$root" "$EXPECTED_FILES"

library=$root/usr/$INSTALL_LIBDIR/libMV820API.so
readelf -d "$library" | grep -q "SONAME.*\[libMV820API\.so\.[0-9]*\]" || fail "no SONAME"
PKG_CONFIG_PATH=$root/usr/$INSTALL_LIBDIR/pkgconfig pkg-config --libs mv820api | grep -q -- -lMV820API ||
  fail "pkg-config does not name the library"

# The unit names the program where this install put it, not where the build
# was configured to go.
unit=$root/$(grep 'framewise-printer\.service$' "$EXPECTED_FILES")
grep -qx 'ExecStart=/usr/bin/framewise-printer server' "$unit" || fail "the unit: $(grep ExecStart= "$unit")"

print_with_example "$root"
echo "installed files, pkg-config and the example: OK"
