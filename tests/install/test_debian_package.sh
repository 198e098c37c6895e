#!/bin/bash
# The Debian package: its files, its version, and dependencies found from the binaries.
. "$(dirname "$0")/common.sh"
cpack --config "$FRAMEWISE_BUILD/CPackConfig.cmake" -B "$scratch/package" >/dev/null
package=$(echo "$scratch"/package/framewise_*.deb)
[ -f "$package" ] || fail "no package built"

dpkg-deb --contents "$package" | awk '{print $6}' | sed 's|^\./||' >"$scratch/contents"
while IFS= read -r file; do
  grep -qx "$file" "$scratch/contents" || fail "the package lacks $file"
done <"$EXPECTED_FILES"

[ "$(dpkg-deb --field "$package" Version)" = "$FRAMEWISE_VERSION" ] || fail "version"
depends=$(dpkg-deb --field "$package" Depends)
for library in libc6 libqt6widgets6 libqt6printsupport6 libjpeg62-turbo libusb-1.0-0; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
echo "package: OK ($depends)"

# The postinst re-triggers only the printer's devices, by the udev rule's vendor.
dpkg-deb --control "$package" "$scratch/control"
mkdir "$scratch/files"
dpkg-deb --fsys-tarfile "$package" | tar -x -C "$scratch/files" --wildcards '*70-mv820.rules'
vendor=$(grep -o 'idVendor}=="[0-9a-f]*"' "$(find "$scratch/files" -name 70-mv820.rules)" |
  cut -d'"' -f2)
[ -n "$vendor" ] || fail "no vendor in the udev rule"
mkdir -p "$scratch/fakebin"
for tool in ldconfig udevadm; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$scratch/calls" >"$scratch/fakebin/$tool"
  chmod +x "$scratch/fakebin/$tool"
done
PATH=$scratch/fakebin:$PATH sh "$scratch/control/postinst" configure
grep -qx "udevadm trigger --subsystem-match=usb --attr-match=idVendor=$vendor" "$scratch/calls" ||
  fail "postinst triggers: $(cat "$scratch/calls")"
[ "$(grep -c '^udevadm' "$scratch/calls")" = 1 ] || fail "postinst triggers more: $(cat "$scratch/calls")"
echo "postinst: OK (vendor $vendor)"
