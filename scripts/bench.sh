#!/bin/sh
# Runs every benchmark program of a bench build, one after the other.
set -eu
build=$(cd "${1:-build-bench}" && pwd)
for program in $(find "$build/bench" -type f -perm -u+x -name 'bench_*' | sort); do
  echo "== $(basename "$program")"
  "$program"
done
echo "== sheet-faces.sh"
sh "$(dirname "$0")/../bench/cli/sheet-faces.sh" "$build"
