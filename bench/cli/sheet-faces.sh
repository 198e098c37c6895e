#!/bin/sh
# The all-in time of framewise-cli on a 24 MP JPEG, faces placed against not,
# in turns (A B A B) so that both see the same machine: `sheet -o` of an
# eight-slot template (goal: faces on at most 1.3x faces off, peak memory
# under 120 MB) and `check` of one photo (goal: under 150 ms). The fast face
# models are made by a first run, as on a studio's machine after its first sheet;
# sheet_nocache has no cache folder it may write, so reads dlib's own files
# every time, as every run did before the cache.
# With a third argument, the faces-on sheet of that build's framewise-cli
# (an older one) goes in the same turns as sheet_before. Where ImageMagick is
# installed, the same page made by `convert` with a decode-size hint goes in
# the turns too (goal: the faces-on sheet at most 1x of it).
# Usage: bench/cli/sheet-faces.sh [BUILD] [ROUNDS] [BEFORE_BUILD]
set -eu
build=$(cd "${1:-build-bench}" && pwd)
rounds=${2:-5}
cli=$build/app/cli/framewise-cli
before=${3:+$(cd "$3" && pwd)/app/cli/framewise-cli}
magick=$(command -v convert-im6.q16 || true)
names="sheet_on sheet_nocache sheet_off check${before:+ sheet_before}${magick:+ magick}"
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
# Template 6's page (102 x 152 mm at 12.2047 px/mm): two 35 x 49 mm and six
# 25 x 35 mm photos, each cut from the middle of the photo; no argument holds a space.
magick_arguments() {
  big="-resize 427x598^ -gravity center -extent 427x598"
  small="-resize 305x427^ -gravity center -extent 305x427"
  echo "-define jpeg:size=427x598 $work/photo.jpg -write mpr:p +delete -size 1245x1855 xc:white" \
    "( mpr:p $big -write mpr:big ) -gravity northwest -geometry +128+98 -composite" \
    "mpr:big -geometry +690+98 -composite" \
    "( mpr:p $small -write mpr:small ) -gravity northwest -geometry +79+830 -composite" \
    "mpr:small -geometry +470+830 -composite mpr:small -geometry +860+830 -composite" \
    "mpr:small -geometry +79+1343 -composite mpr:small -geometry +470+1343 -composite" \
    "mpr:small -geometry +860+1343 -composite -quality 95 $work/magick.jpg"
}

for _ in $(seq "$rounds"); do
  run sheet_on "$cli" sheet --template 6 "$work/photo.jpg" -o "$work/on.jpg" --data "$work/on"
  run sheet_nocache env XDG_CACHE_HOME=/proc/framewise-none "$cli" sheet --template 6 "$work/photo.jpg" \
    -o "$work/nocache.jpg" --data "$work/on"
  run sheet_off "$cli" sheet --template 6 "$work/photo.jpg" -o "$work/off.jpg" --data "$work/off"
  run check "$cli" check "$work/photo.jpg" --type 1 --data "$work/on"
  if [ -n "$magick" ]; then
    # shellcheck disable=SC2046
    run magick "$magick" $(magick_arguments)
  fi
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
if [ -n "$magick" ]; then
  im=$(cut -d' ' -f1 "$work/magick" | median)
  echo "faces on / ImageMagick: $(echo "$on $im" | awk '{printf "%.2fx", $1/$2}')"
fi
