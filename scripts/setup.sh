#!/usr/bin/env bash
# Installs every Debian package the game, its data generator and its tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ccache
  liballegro4-dev libloadpng4-dev libjpgalleg4-dev libaldmb1-dev libdumb1-dev
  libfreetype-dev libpng-dev zlib1g-dev fonts-liberation
  libsdl2-dev
  googletest libgtest-dev
  xvfb xdotool imagemagick x11-utils
  xmp
  clang libclang-rt-14-dev
  valgrind
  desktop-file-utils appstream lintian dpkg-dev file
  openbox weston xwayland
  pulseaudio pulseaudio-utils libasound2-plugins alsa-utils libasound2-dev
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another install may hold dpkg's lock for a while (a second checkout's setup).
  $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "All packages present."
fi
