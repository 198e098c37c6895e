#!/bin/sh
# Starts the program from its data folder, on the user's display or under Xvfb.
set -eu
build=$(cd "${1:-build}" && pwd)
program="$build/app/workflow/framewise"

cd "$build/data"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi
echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running under Xvfb."
exec xvfb-run -a -s "-screen 0 1280x800x24" "$program"
