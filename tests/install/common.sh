# shellcheck shell=bash
# Shared by the install tests (bash): a scratch folder removed at exit, the
# build installed into it as the package installs it, and a printer emulator.
# The caller sets FRAMEWISE_BUILD and INSTALL_LIBDIR (ctest does).
set -euo pipefail

scratch=$(mktemp -d)
background=()
cleanup() {
  for pid in "${background[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Installs the build below $scratch/root with the package's prefix; sets root.
install_tree() {
  root=$scratch/root
  DESTDIR=$root cmake --install "$FRAMEWISE_BUILD" --prefix /usr >/dev/null
}

# Fails unless every file of the list (paths below the root) is there.
expect_files() { # root list
  local missing=0 file
  while IFS= read -r file; do
    [ -e "$1/$file" ] || { echo "missing: $file" >&2; missing=1; }
  done <"$2"
  [ "$missing" = 0 ] || fail "files missing below $1"
}

# A mid-grey 1842 x 1268 24-bit BMP, the page the example prints.
write_test_page() { # file
  local row=$(((1842 * 3 + 3) / 4 * 4)) pixels
  pixels=$((row * 1268))
  {
    printf 'BM'; le32 $((54 + pixels)); le32 0; le32 54
    le32 40; le32 1842; le32 1268; printf '\x01\x00\x18\x00'; le32 0; le32 "$pixels"
    le32 12205; le32 12205; le32 0; le32 0
    head -c "$pixels" /dev/zero | tr '\0' '\200'
  } >"$1"
}
le32() { # value: four bytes, little-endian
  printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) \
    $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"
}

# Starts the installed emulator alone in a device folder; returns once it listens.
start_emulator() { # root name
  local devices=$scratch/devices
  mkdir -p -m 700 "$devices"
  "$1/usr/bin/mv820-emulator" --socket-dir "$devices" --name "$2" --output "$scratch/printed" \
    2>"$scratch/emulator.log" &
  background+=($!)
  for _ in $(seq 100); do
    [ -S "$devices/$2" ] && { export HXLINK_DEVICE_DIR=$devices HXLINK_BACKENDS=socket; return 0; }
    sleep 0.1
  done
  cat "$scratch/emulator.log" >&2
  fail "the emulator did not start"
}

# Builds the installed example through pkg-config and prints a page with it on
# an emulator; root "" means the system's own folders. EXAMPLES_DIR names the
# example's folder below the root where it is not make install's.
print_with_example() { # root
  local lib=$1/usr/$INSTALL_LIBDIR
  mkdir -p "$scratch/example"
  cp "$1/${EXAMPLES_DIR:-usr/share/doc/framewise/examples}/"* "$scratch/example/"
  PKG_CONFIG_PATH=$lib/pkgconfig make -s -C "$scratch/example" print_bmp
  write_test_page "$scratch/page.bmp"
  start_emulator "$1" "install-test-$$"
  LD_LIBRARY_PATH=$lib "$scratch/example/print_bmp" "$scratch/page.bmp"
  [ -s "$scratch/printed/page-0001.bmp" ] || fail "the emulator printed no page"
  [ "$(stat -c %s "$scratch/printed/page-0001.bmp")" = "$(stat -c %s "$scratch/page.bmp")" ] ||
    fail "the printed page differs in size from the file sent"
}
