#!/bin/bash
# The launcher: --version and --help without a display; a start outside any
# working folder fills the per-user folder and runs there; edits survive.
. "$(dirname "$0")/common.sh"
install_tree
launcher=$root/usr/bin/framewise
program=$(readlink -f "$root/usr/$INSTALL_LIBEXECDIR/framewise/framewise")

[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$launcher" --version)" = "framewise $FRAMEWISE_VERSION" ] ||
  fail "--version"
env -u DISPLAY -u WAYLAND_DISPLAY "$launcher" --help | grep -q "^Usage: framewise" || fail "--help"
if "$launcher" --bogus 2>/dev/null; then fail "an unknown option is accepted"; fi

export HOME=$scratch/home QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch/runtime
unset XDG_DATA_HOME
mkdir -p "$HOME" "$scratch/empty" && mkdir -m 700 "$XDG_RUNTIME_DIR"
work=$HOME/.local/share/framewise

# Starts the launcher in a folder and checks the program's working folder.
run_in() { # start-folder expected-working-folder
  (cd "$1" && exec "$launcher") &
  local pid=$!
  for _ in $(seq 200); do
    if [ "$(readlink /proc/$pid/exe)" = "$program" ]; then
      [ "$(readlink /proc/$pid/cwd)" = "$2" ] || fail "started in $(readlink /proc/$pid/cwd), not $2"
      kill "$pid"; wait "$pid" || true
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || fail "the launcher ended before the program started"
    sleep 0.1
  done
  kill "$pid"; fail "the program did not start"
}

run_in "$scratch/empty" "$work"
installed=$(cd "$root/usr/$INSTALL_DATADIR/framewise" && find . -type f | sort)
[ "$installed" = "$(cd "$work" && find . -type f | sort)" ] || fail "the per-user folder is not a copy"
[ -z "$(ls -A "$scratch/empty")" ] || fail "the start wrote into the current directory"

echo "; changed by the user" >>"$work/conf/Main.cf"
rm "$work/samples/portrait_red.jpg"
run_in "$scratch/empty" "$work"
grep -q "changed by the user" "$work/conf/Main.cf" || fail "the user's Main.cf was replaced"
[ -e "$work/samples/portrait_red.jpg" ] || fail "a missing file is not copied again"

mkdir -p "$scratch/studio/conf"
run_in "$scratch/studio" "$scratch/studio"
[ ! -e "$scratch/studio/image" ] || fail "a working folder with conf/ was filled"
echo "launcher: OK"
