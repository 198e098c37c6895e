#!/bin/sh
# Writes the configuration fuzzer's seeds: the shipped files one by one, all
# four parted by form feeds, and a small file of nested counts.
# Usage: scripts/config-seeds.sh CONF_FOLDER SEED_FOLDER
set -eu
conf=$1
seeds=$2
mkdir -p "$seeds"
ff=$(printf '\f')
for name in Main IDType PaperType Template; do
  # The file alone in its place: the earlier ones empty.
  case $name in
    Main) prefix="" ;;
    IDType) prefix="$ff" ;;
    PaperType) prefix="$ff$ff" ;;
    Template) prefix="$ff$ff$ff" ;;
  esac
  { printf '%s' "$prefix"; cat "$conf/$name.cf"; } > "$seeds/$name"
done
{ cat "$conf/Main.cf"; printf '\f'; cat "$conf/IDType.cf"; printf '\f'; cat "$conf/PaperType.cf"; printf '\f';
  cat "$conf/Template.cf"; } > "$seeds/all"
printf '\f[GENERAL]\nID_TYPE_COUNT=1000\n[ID_TYPE_1]\nWIDTH=35\nHEIGHT=45\nHORIZONTAL_LIMIT_LINE_COUNT=1000\n\f\f[GENERAL]\nTEMPLATE_COUNT=1000\n[TEMPLATE_1]\nPIC_COUNT=1000\nPIC_NO_1=1\n' > "$seeds/nested"
