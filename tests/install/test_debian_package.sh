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
