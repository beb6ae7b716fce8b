#!/usr/bin/env bash
# Installs every Debian package the game, its data generator and its tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
# shellcheck source=SCRIPTDIR/lib.sh
. "$(dirname "$0")/lib.sh"

PACKAGES=(
  build-essential cmake pkg-config ccache
  liballegro4-dev libloadpng4-dev libjpgalleg4-dev libaldmb1-dev libdumb1-dev
  libfreetype-dev libpng-dev zlib1g-dev fonts-liberation
  libsdl2-dev
  googletest libgtest-dev
  xvfb xdotool imagemagick x11-utils
  xmp
  clang libclang-rt-14-dev
  valgrind shellcheck
  desktop-file-utils appstream lintian dpkg-dev file
  openbox weston xwayland
  pulseaudio pulseaudio-utils libasound2-plugins alsa-utils libasound2-dev
)

if [ -z "$(missing_packages "${PACKAGES[@]}")" ]; then
  echo "All packages present."
else
  install_missing "${PACKAGES[@]}"
fi
