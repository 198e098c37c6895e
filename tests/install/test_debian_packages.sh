#!/bin/bash
# The Debian packages that `make package` built from BUILD: each package's
# files, version and dependencies, every program and library stripped with its
# debug information in a debug-symbols package, the unit naming the installed
# program, the maintainer scripts, and lintian.
# Usage: tests/install/test_debian_packages.sh BUILD
set -euo pipefail
build=$(readlink -f "${1:?usage: test_debian_packages.sh BUILD}")
packages=$build/debian-packages
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

deb() { # package: the project's version with the package's revision
  local file
  file=$(echo "$packages/$1_${version}-"*_*.deb)
  [ -f "$file" ] || fail "no package $1 $version in $packages"
  echo "$file"
}

# Each package with files it must hold (gzipped manual pages as debhelper leaves them).
while read -r package files; do
  dpkg-deb --contents "$(deb "$package")" | awk '{print $6}' | sed 's|^\./||' >"$scratch/contents"
  for file in $files; do
    grep -qx "$file" "$scratch/contents" || fail "$package lacks $file"
  done
done <<'LIST'
framewise usr/bin/framewise usr/bin/framewise-cli usr/bin/framewise-config usr/libexec/framewise/framewise usr/share/framewise/conf/Main.cf usr/share/applications/framewise.desktop usr/share/man/man1/framewise.1.gz usr/share/man/man1/framewise-cli.1.gz usr/share/man/man1/framewise-config.1.gz usr/share/doc/framewise/copyright usr/share/doc/framewise/changelog.Debian.gz
framewise-printer usr/bin/framewise-printer lib/systemd/system/framewise-printer.service usr/lib/sysusers.d/framewise-printer.conf usr/share/man/man1/framewise-printer.1.gz
libmv820api0 usr/lib/libMV820API.so.0 usr/lib/libhxlink.so lib/udev/rules.d/70-mv820.rules
libmv820api-dev usr/lib/libMV820API.so usr/include/mv820api/MV820API.h usr/lib/pkgconfig/mv820api.pc usr/share/doc/libmv820api-dev/examples/print_bmp.c usr/bin/mv820-emulator usr/share/man/man1/mv820-emulator.1.gz
LIST

field() { dpkg-deb --field "$(deb "$1")" "$2"; }
depends=$(field framewise Depends)
for library in fonts-wqy-microhei libdlib-data libqt6widgets6 libqt6printsupport6 libjpeg62-turbo libmv820api0; do
  [[ "$depends" == *"$library"* ]] || fail "framewise does not depend on $library: $depends"
done
[[ "$(field framewise-printer Recommends)" == *avahi-daemon* ]] || fail "framewise-printer does not recommend avahi"
[[ "$(field libmv820api0 Depends)" == *libusb-1.0-0* ]] || fail "libmv820api0 does not depend on libusb"

# Every ELF file stripped, its debug information in the -dbgsym package by build id.
for package in framewise framewise-printer libmv820api0 libmv820api-dev; do
  dpkg-deb -x "$(deb "$package")" "$scratch/$package"
  dpkg-deb --contents "$(deb "$package-dbgsym")" >"$scratch/debug-contents"
  while IFS= read -r -d '' file; do
    [[ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" == 177ELF ]] || continue
    ! readelf -S "$file" | grep -q '\.debug_info\|\.symtab' || fail "$file is not stripped"
    id=$(readelf -n "$file" | sed -n 's/.*Build ID: //p')
    [ -n "$id" ] || fail "$file has no build id"
    grep -q "usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" "$scratch/debug-contents" ||
      fail "no debug information for $file in $package-dbgsym"
  done < <(find "$scratch/$package" -type f -print0)
done

unit=$scratch/framewise-printer/lib/systemd/system/framewise-printer.service
grep -qx 'ExecStart=/usr/bin/framewise-printer server' "$unit" || fail "the unit: $(grep ExecStart= "$unit")"
grep -qx 'User=framewise-printer' "$unit" || fail "the unit does not run as framewise-printer"

# The service: never enabled or started by the package, stopped on removal,
# its enablement and state purged; the library: an ldconfig trigger, no call.
control() { # package script
  mkdir -p "$scratch/control-$1"
  dpkg-deb --control "$(deb "$1")" "$scratch/control-$1"
  cat "$scratch/control-$1/$2"
}
# The helpers faked: a first install, of a unit never enabled before.
mkdir -p "$scratch/fakebin"
for tool in deb-systemd-helper deb-systemd-invoke systemctl systemd-sysusers udevadm; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n[ "$1 $2" != "--quiet was-enabled" ]\n' \
    "$tool" "$scratch/calls" >"$scratch/fakebin/$tool"
  chmod +x "$scratch/fakebin/$tool"
done
control framewise-printer postinst >"$scratch/postinst"
PATH=$scratch/fakebin:$PATH sh "$scratch/postinst" configure ""
! grep -q 'deb-systemd-helper enable\|deb-systemd-invoke start\|systemctl.* enable' "$scratch/calls" ||
  fail "postinst enables or starts the service: $(cat "$scratch/calls")"
grep -qx 'systemd-sysusers framewise-printer.conf' "$scratch/calls" ||
  fail "postinst does not make the service's user: $(cat "$scratch/calls")"
rm "$scratch/calls"
grep -q 'deb-systemd-invoke stop.*framewise-printer.service' <(control framewise-printer prerm) ||
  fail "prerm does not stop the service"
control framewise-printer postrm >"$scratch/postrm"
grep -q 'deb-systemd-helper purge.*framewise-printer.service' "$scratch/postrm" ||
  fail "postrm does not purge the service's enablement"
grep -q 'rm -rf /var/lib/framewise-printer /var/lib/private/framewise-printer' "$scratch/postrm" ||
  fail "postrm does not purge the service's state"
grep -qx 'activate-noawait ldconfig' <(control libmv820api0 triggers) || fail "no ldconfig trigger"
grep -q '^libMV820API 0 libmv820api0' <(control libmv820api0 shlibs) || fail "no shlibs entry"
for script in postinst postrm; do
  ! grep -qw ldconfig "$scratch/control-libmv820api0/$script" 2>/dev/null || fail "$script calls ldconfig"
done

# The library's postinst re-triggers only the printer's devices, by the udev rule's vendor.
vendor=$(grep -o 'idVendor}=="[0-9a-f]*"' "$scratch/libmv820api0/lib/udev/rules.d/70-mv820.rules" |
  cut -d'"' -f2)
[ -n "$vendor" ] || fail "no vendor in the udev rule"
PATH=$scratch/fakebin:$PATH DPKG_MAINTSCRIPT_PACKAGE=libmv820api0 \
  sh "$scratch/control-libmv820api0/postinst" configure
[ "$(cat "$scratch/calls")" = "udevadm trigger --subsystem-match=usb --attr-match=idVendor=$vendor" ] ||
  fail "postinst triggers: $(cat "$scratch/calls")"

# No error, and no warning without an override that gives its reason.
lintian --fail-on error,warning "$packages"/*.changes \
  >"$scratch/lintian" 2>&1 || { cat "$scratch/lintian" >&2; fail "lintian"; }
grep -v '^running with root privileges' "$scratch/lintian" >"$scratch/tags" || true
echo "lintian: no error, $(grep -c . "$scratch/tags" || true) warnings left without an override"
echo "debian packages: OK"
