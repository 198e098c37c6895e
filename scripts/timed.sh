#!/bin/sh
# Runs a command and then says how long it took, so that CI's log gives each
# stage's time. Usage: scripts/timed.sh STAGE COMMAND...
set -eu
stage=$1; shift
start=$(date +%s)
status=0
"$@" || status=$?
echo "== $stage: $(( $(date +%s) - start )) s"
exit $status
