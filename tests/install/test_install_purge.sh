#!/bin/bash
# As root, on a machine that may keep the packages for a while (CI): installs
# the built packages with apt as a studio would, without the recommended ones,
# and uses them; then purges them and checks that no file, no link to the
# service, no state and no running service is left. Where systemd is not
# running, what needs it is said and skipped.
# Usage: tests/install/test_install_purge.sh BUILD
set -euo pipefail
build=$(readlink -f "${1:?usage: test_install_purge.sh BUILD}")
here=$(dirname "$(readlink -f "$0")")
names="framewise framewise-printer libmv820api0 libmv820api-dev"
unit=framewise-printer.service
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
systemd_runs() { [ -d /run/systemd/system ]; }

debs=()
for name in $names; do debs+=("$(echo "$build/debian-packages/${name}_"*.deb)"); done
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${debs[@]}" >/dev/null

for command in framewise framewise-cli framewise-config framewise-printer mv820-emulator; do
  [ -x "$(command -v "$command")" ] || fail "$command is not installed"
done
framewise --version
fc-list :lang=zh family | grep -q . || fail "no Chinese font"
[ -f /usr/share/dlib/shape_predictor_68_face_landmarks.dat ] || fail "no landmark model"
"$here/check_installed_package.sh"

systemd-analyze verify "/lib/systemd/system/$unit"
[ "$(systemctl is-enabled "$unit" 2>/dev/null || true)" = disabled ] || fail "the service is not installed disabled"
if systemd_runs; then
  systemctl enable --now "$unit"
  for _ in $(seq 50); do [ -S /run/framewise-printer.sock ] && break; sleep 0.2; done
  systemctl is-active -q "$unit" || fail "the service does not run: $(systemctl status "$unit" --no-pager)"
  framewise-printer status || fail "framewise-printer status does not reach the service"
  [ "$(stat -c %U "/proc/$(systemctl show -P MainPID "$unit")")" = framewise-printer ] ||
    fail "the service does not run as its own user"
  # The first start hands the administrator's password over where the README says.
  password=/var/lib/framewise-printer/admin-password
  for _ in $(seq 50); do [ -s "$password" ] && break; sleep 0.2; done
  [ -s "$password" ] || fail "no administrator's password in the state folder"
  [ "$(stat -c %a "$password")" = 600 ] || fail "the password file is not private"
  for address in 127.0.0.1 ::1; do
    [ "$address" = ::1 ] && ! grep -q . /proc/net/if_inet6 2>/dev/null && continue
    timeout 5 bash -c ": <>/dev/tcp/$address/8631" || fail "the service does not listen on $address"
  done
  # Announcing goes through D-Bus, which must let the service's user in.
  if systemctl is-active -q avahi-daemon; then
    run=$(systemctl show -P InvocationID "$unit")
    ! journalctl -q _SYSTEMD_INVOCATION_ID="$run" | grep -q 'Unable to initialize DNS-SD' ||
      fail "the service cannot announce itself"
  fi
else
  echo "install-purge: systemd is not running here; the service's start, sub-commands and stop are not checked"
  # Enabling only makes links, which systemctl does without a running systemd.
  systemctl enable "$unit"
  mkdir -p /var/lib/framewise-printer/spool
fi
[ -e "/etc/systemd/system/multi-user.target.wants/$unit" ] || fail "enabling made no link"

# Every file the packages put in place, to be gone after the purge.
for name in $names; do dpkg-query -L "$name"; done | sort -u >/tmp/install-purge.files.$$
trap 'rm -f /tmp/install-purge.files.$$' EXIT
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq $names >/dev/null

left=""
while IFS= read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || continue
  [ -d "$path" ] && continue # folders others share: /usr/bin, /lib
  left="$left $path"
done </tmp/install-purge.files.$$
[ -z "$left" ] || fail "left after the purge:$left"
leftover=$(find /etc/systemd /var/lib/systemd/deb-systemd-helper-enabled /run/framewise-printer.sock \
  /var/lib/framewise-printer /var/lib/private/framewise-printer -name "*framewise*" 2>/dev/null || true)
[ -z "$leftover" ] || fail "left after the purge: $leftover"
if systemd_runs; then
  [ "$(systemctl show -P ActiveState "$unit")" = inactive ] || fail "the service still runs"
fi
if pgrep -f '^/usr/bin/framewise-printer' >/dev/null; then fail "a framewise-printer still runs"; fi
echo "install-purge: OK"
