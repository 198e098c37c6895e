#!/bin/sh
# Makes docs/main-window.png and docs/printed-page.png: builds the program, then
# under Xvfb lays out the demo photos in the data folder, grabs the main window
# on the preview and prints the page on a printer emulator. Then the window
# once more at scale 2, as a 4K studio screen shows it: docs/main-window@2x.png.
# Last the pictures of the operator's manual, docs/images/*.png, one a step of
# the day's job, reduced to 256 colours so they stay small.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "${1:-$root/build}" && cd "${1:-$root/build}" && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target framewise-screenshots framewise-manual-screenshots mv820-emulator hxlink \
  framewise_conf framewise_sample_photos framewise_interface_pictures

devices=$(mktemp -d)
trap 'kill $emulator 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$devices"' EXIT INT TERM
"$build/emulator/mv820-emulator" --socket-dir "$devices" --output "$devices/pages" --print-time 200 &
emulator=$!
while [ ! -S "$devices/mv820" ]; do sleep 0.1; done

cd "$build/data"
HXLINK_DEVICE_DIR="$devices" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
  "$build/tools/screenshots/framewise-screenshots" "$root/docs" "$devices/pages"
HXLINK_DEVICE_DIR="$devices" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 \
  xvfb-run -a -s "-screen 0 2560x1600x24" \
  "$build/tools/screenshots/framewise-screenshots" "$root/docs" "$devices/pages"
# From a copy of the data folder in a quiet place, so the folder tree shows
# no build folders.
studio=$(mktemp -d /var/tmp/studioXXXX)
trap 'kill $emulator 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$devices" "$studio"' EXIT INT TERM
mkdir -p "$root/docs/images"
cp -r "$build/data/." "$studio/"
cd "$studio"
HXLINK_DEVICE_DIR="$devices" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
  "$build/tools/screenshots/framewise-manual-screenshots" "$root/docs/images" "$devices/pages"
for picture in "$root"/docs/images/*.png; do
  convert "$picture" -colors 256 "PNG8:$picture"
done
