#!/bin/sh
# The all-in time of framewise-cli on a 24 MP JPEG, faces placed against not,
# in turns (A B A B) so that both see the same machine: `sheet -o` of an
# eight-slot template (goal: faces on at most 1.3x faces off, peak memory
# under 120 MB) and `check` of one photo (goal: under 150 ms). The fast face
# models are made by a first run, as on a studio's machine after its first sheet;
# sheet_nocache has no cache folder it may write, so reads dlib's own files
# every time, as every run did before the cache.
# With a third argument, the faces-on sheet of that build's framewise-cli
# (an older one) goes in the same turns as sheet_before.
# Usage: bench/cli/sheet-faces.sh [BUILD] [ROUNDS] [BEFORE_BUILD]
set -eu
build=$(cd "${1:-build-bench}" && pwd)
rounds=${2:-5}
cli=$build/app/cli/framewise-cli
before=${3:+$(cd "$3" && pwd)/app/cli/framewise-cli}
names="sheet_on sheet_nocache sheet_off check${before:+ sheet_before}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$build/bench/cli/sheet-faces-portrait" "$work/photo.jpg" 4000 6000
cp -r "$build/data" "$work/on"
cp -r "$build/data" "$work/off"
sed -i 's/^AutoPlaceFace=.*/AutoPlaceFace=false/' "$work/off/conf/Main.cf"
export XDG_CACHE_HOME="$work/cache" QT_QPA_PLATFORM=offscreen
"$cli" check "$work/photo.jpg" --type 1 --data "$work/on" >/dev/null || true

run() { # name, command...: appends "seconds kilobytes" to $work/name
  name=$1; shift
  /usr/bin/time -f '%e %M' -o "$work/last" "$@" >/dev/null 2>&1 || true
  cat "$work/last" >> "$work/$name"
}
for _ in $(seq "$rounds"); do
  run sheet_on "$cli" sheet --template 6 "$work/photo.jpg" -o "$work/on.jpg" --data "$work/on"
  run sheet_nocache env XDG_CACHE_HOME=/proc/framewise-none "$cli" sheet --template 6 "$work/photo.jpg" \
    -o "$work/nocache.jpg" --data "$work/on"
  run sheet_off "$cli" sheet --template 6 "$work/photo.jpg" -o "$work/off.jpg" --data "$work/off"
  run check "$cli" check "$work/photo.jpg" --type 1 --data "$work/on"
  if [ -n "$before" ]; then
    run sheet_before "$before" sheet --template 6 "$work/photo.jpg" -o "$work/before.jpg" --data "$work/on"
  fi
done
median() { sort -n | awk '{v[NR]=$1} END{print v[int((NR+1)/2)]}'; }
for name in $names; do
  printf '%-10s median %s s, peak %s MB\n' "$name" "$(cut -d' ' -f1 "$work/$name" | median)" \
    "$(cut -d' ' -f2 "$work/$name" | median | awk '{printf "%.0f", $1/1024}')"
done
on=$(cut -d' ' -f1 "$work/sheet_on" | median); off=$(cut -d' ' -f1 "$work/sheet_off" | median)
echo "faces on / off: $(echo "$on $off" | awk '{printf "%.2fx", $1/$2}')"
