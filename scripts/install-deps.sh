#!/bin/sh
# Installs the Debian packages that build, run and test need, only where missing.
# Usage: scripts/install-deps.sh [--bench] [--fuzz]
set -eu

packages="cmake g++ make pkg-config qt6-base-dev libjpeg62-turbo-dev libgtest-dev libgmock-dev
          fonts-wqy-microhei xvfb xauth poppler-utils libusb-1.0-0-dev umockdev libumockdev-dev
          dpkg-dev file qt6-translations-l10n"
for option in "$@"; do
  case "$option" in
    --bench) packages="$packages libbenchmark-dev libexif-dev libexiv2-dev libturbojpeg0-dev" ;;
    --fuzz)  packages="$packages clang libclang-rt-14-dev" ;;
    *) echo "install-deps.sh: unknown option $option" >&2; exit 2 ;;
  esac
done
# Pixel routines (OpenCV), faces and their landmarks (dlib and its 68-point
# model), and a real portrait for their tests.
packages="$packages libopencv-dev libdlib-dev libdlib-data python3-skimage"
# Colour management: embedded ICC profiles and the printer's profile.
packages="$packages liblcms2-dev"
# The network printer application (PAPPL) and CUPS' ipptool for its tests.
packages="$packages libpappl-dev cups-ipp-utils"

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
