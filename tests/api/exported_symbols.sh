#!/bin/sh
# Compares the symbols libMV820API.so defines for callers with the expected list.
# Usage: exported_symbols.sh LIBRARY EXPECTED_LIST
set -eu
actual=$(nm -D --defined-only "$1" | awk '{ print $3 }' | sort)
expected=$(sort "$2")
if [ "$actual" != "$expected" ]; then
  echo "exported symbols differ (< expected, > actual):"
  printf '%s\n' "$expected" > "${TMPDIR:-/tmp}/expected.$$"
  printf '%s\n' "$actual" | diff "${TMPDIR:-/tmp}/expected.$$" - || true
  rm -f "${TMPDIR:-/tmp}/expected.$$"
  exit 1
fi
