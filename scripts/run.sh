#!/bin/sh
# Starts the program from its data folder, on the user's display or under Xvfb,
# with a printer emulator standing in for the photo printer.
set -eu
build=$(cd "${1:-build}" && pwd)
program="$build/app/windows/framewise"

cd "$build/data"
"$build/emulator/mv820-emulator" --output "$build/data/printed" &
emulator=$!
trap 'kill $emulator 2>/dev/null || true' EXIT INT TERM
echo "Printer emulator running; printed pages go to $build/data/printed."

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$program"
else
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running under Xvfb."
  xvfb-run -a -s "-screen 0 1280x800x24" "$program"
fi
