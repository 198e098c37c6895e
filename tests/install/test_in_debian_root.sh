#!/bin/bash
# As root: test_install_purge.sh in a clean Debian 12 (debootstrap minbase,
# with avahi) booted by systemd-nspawn, so that the service's start, its
# sub-commands, its announcement and its stop are checked under a running
# systemd even where the host has none. The base system is made once in
# ROOT/base; each run boots a fresh copy of it.
# Usage: tests/install/test_in_debian_root.sh BUILD [ROOT]
set -euo pipefail
build=$(readlink -f "${1:?usage: test_in_debian_root.sh BUILD [ROOT]}")
here=$(dirname "$(readlink -f "$0")")
root=$(readlink -f "${2:-$build/debian-root}")
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

mkdir -p "$root"
if [ ! -x "$root/base/lib/systemd/systemd" ]; then
  rm -rf "$root/base"
  debootstrap --variant=minbase \
    --include=systemd,systemd-sysv,dbus,avahi-daemon,procps,gcc,make,pkg-config,libc6-dev,man-db \
    bookworm "$root/base" http://deb.debian.org/debian >"$root/debootstrap.log" 2>&1 ||
    { tail -20 "$root/debootstrap.log" >&2; fail "debootstrap"; }
fi
system=$root/run
rm -rf "$system"
cp -a "$root/base" "$system"
trap 'rm -rf "$system"' EXIT

test=$system/root/fw
mkdir -p "$test/build" "$test/tests"
cp -r "$build/debian-packages" "$build/CMakeCache.txt" "$test/build/"
cp -r "$here" "$test/tests/install"
# The test runs once the system is up, then powers it off.
cat >"$system/etc/systemd/system/install-test.service" <<'UNIT'
[Unit]
After=multi-user.target
[Service]
Type=oneshot
WorkingDirectory=/root/fw
ExecStart=/bin/sh -c 'apt-get update -qq && tests/install/test_install_purge.sh build; echo $? >rc'
StandardOutput=file:/root/fw/output.log
StandardError=inherit
ExecStopPost=/bin/systemctl poweroff --no-block
[Install]
WantedBy=multi-user.target
UNIT
ln -s /etc/systemd/system/install-test.service "$system/etc/systemd/system/multi-user.target.wants/"

timeout 900 systemd-nspawn -q --register=no --keep-unit -D "$system" -b >"$root/boot.log" 2>&1 || true
cat "$test/output.log" 2>/dev/null || true
[ -f "$test/rc" ] || { tail -30 "$root/boot.log" >&2; fail "the test did not run in the booted system"; }
[ "$(cat "$test/rc")" = 0 ] || fail "install-purge in the booted system"
grep -q '^install-purge: systemd is not running' "$test/output.log" && fail "systemd did not run the system"
echo "debian root: OK"
