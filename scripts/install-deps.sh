#!/bin/sh
# Installs the Debian packages that build, run and test need, only where missing.
# Usage: scripts/install-deps.sh [--bench] [--fuzz] [--package]
set -eu

packages="cmake g++ make pkg-config qt6-base-dev libjpeg62-turbo-dev libgtest-dev libgmock-dev
          fonts-wqy-microhei xvfb xauth poppler-utils libusb-1.0-0-dev umockdev libumockdev-dev
          dpkg-dev file ccache qt6-translations-l10n"
for option in "$@"; do
  case "$option" in
    --bench) packages="$packages libbenchmark-dev libexif-dev libexiv2-dev libturbojpeg0-dev" ;;
    --fuzz)  packages="$packages clang libclang-rt-14-dev" ;;
    # The Debian packages and their checks (systemd-analyze is in systemd), and
    # the clean Debian 12 they are tried in.
    --package) packages="$packages debhelper lintian systemd debootstrap systemd-container" ;;
    *) echo "install-deps.sh: unknown option $option" >&2; exit 2 ;;
  esac
done
# Pixel routines (OpenCV), faces and their landmarks (dlib and its 68-point
# model), and real portraits for their tests.
packages="$packages libopencv-dev libdlib-dev libdlib-data python3-skimage python-matplotlib-data"
# Colour management: embedded ICC profiles, the printer's profile, and the
# standard CMYK profile (Ghostscript's, in libgs-common) for CMYK photos without one.
packages="$packages liblcms2-dev libgs-common"
# The network printer application (PAPPL), Poppler for the PDFs it prints,
# and for its tests CUPS' ipptool and a private cupsd with its PDF filter.
packages="$packages libpappl-dev libpoppler-cpp-dev cups-ipp-utils cups-daemon cups-client cups-filters"

missing=""
for package in $packages; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true)
  case "$status" in
    ii*) ;;
    *) missing="$missing $package" ;;
  esac
done
[ -z "$missing" ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing:$missing"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
