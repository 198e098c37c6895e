#!/bin/bash
# The launcher: --version and --help without a display; a start outside any
# working folder fills the per-user folder and runs there; edits survive; only
# a folder with the whole configuration, or one given with --data, is used as
# it is; a per-user folder of another user is refused; a failed copy is not.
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

# Starts the launcher in a folder and checks the program's working folder; its
# messages go to $scratch/launcher.err.
run_in() { # start-folder expected-working-folder [launcher arguments]
  local start=$1 expected=$2
  shift 2
  (cd "$start" && exec "$launcher" "$@" 2>"$scratch/launcher.err") &
  local pid=$!
  for _ in $(seq 200); do
    if [ "$(readlink /proc/$pid/exe)" = "$program" ]; then
      [ "$(readlink /proc/$pid/cwd)" = "$expected" ] ||
        fail "started in $(readlink /proc/$pid/cwd), not $expected"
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

# A conf/ of anything (the menu starts in $HOME) is not this program's.
mkdir -p "$scratch/other/conf" && touch "$scratch/other/conf/notes.txt"
cp "$work/conf/Main.cf" "$work/conf/IDType.cf" "$work/conf/PaperType.cf" "$scratch/other/conf/"
run_in "$scratch/other" "$work"
[ ! -e "$scratch/other/image" ] || fail "a folder with part of a configuration was filled"

mkdir -p "$scratch/studio"
cp -r "$work/conf" "$scratch/studio/"
run_in "$scratch/studio" "$scratch/studio"
[ ! -e "$scratch/studio/image" ] || fail "a working folder with conf/ was filled"
run_in "$scratch/empty" "$scratch/other" --data "$scratch/other"
if "$launcher" --data "$scratch/missing" 2>/dev/null; then fail "--data of no folder is accepted"; fi

desktop=$root/usr/$INSTALL_DATADIR/applications/framewise.desktop
! grep -q '^Path=' "$desktop" || fail "the desktop entry sets Path="

# A link the user left where a file would go fails its copy: said, and the
# program starts all the same, this time and the next.
rm "$work/samples/portrait_red.jpg"
ln -s "$scratch/nowhere" "$work/samples/portrait_red.jpg"
run_in "$scratch/empty" "$work"
grep -q "could not copy ./samples/portrait_red.jpg" "$scratch/launcher.err" ||
  fail "a failed copy is not reported: $(cat "$scratch/launcher.err")"
run_in "$scratch/empty" "$work"

# A per-user folder of another user is refused before anything runs in it
# (only root can give a folder away).
if [ "$(id -u)" = 0 ]; then
  export XDG_DATA_HOME=$scratch/shared
  mkdir -p "$XDG_DATA_HOME/framewise"
  chown 65534:65534 "$XDG_DATA_HOME/framewise"
  if (cd "$scratch/empty" && timeout 20 "$launcher" 2>"$scratch/launcher.err"); then
    fail "another user's folder is used"
  fi
  grep -q "belongs to another user" "$scratch/launcher.err" || fail "the refusal says nothing"
  [ -z "$(ls -A "$XDG_DATA_HOME/framewise")" ] || fail "another user's folder was written to"
else
  echo "launcher: not root, the other user's folder is not checked"
fi
echo "launcher: OK"
