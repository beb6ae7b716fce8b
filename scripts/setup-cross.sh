#!/usr/bin/env bash
# Installs what the ARM cross builds need, beside what scripts/setup.sh installs:
# Debian's cross compilers, qemu-user to run the results, and the libraries of
# the game for each target architecture. Safe to run again.
#
#   bash scripts/setup-cross.sh [SYSROOT_PARENT] [arm64] [armhf]
#
# Most of our libraries' development packages are Multi-Arch: same and go in
# beside the host's (/usr/lib/<triplet>). Allegro 4's are not: liballegro4-dev
# ships /usr/bin/allegro-config and headers in /usr/include, so installing
# liballegro4-dev:arm64 would remove the host's. Those four packages (and the
# libraries they point at) are unpacked with dpkg-deb -x into a sysroot folder,
# SYSROOT_PARENT/<arch> (default build-cross/sysroot/<arch>), whose pkg-config
# files are pointed at it; cmake/toolchain-arm.cmake reads them from there.
set -euo pipefail
cd "$(dirname "$0")/.."

SYSROOT_PARENT="${1:-build-cross/sysroot}"
shift || true
ARCHES=("$@")
[ "${#ARCHES[@]}" -gt 0 ] || ARCHES=(arm64 armhf)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
APT=(apt-get -o DPkg::Lock::Timeout=900)

# The GNU triplet of a Debian architecture.
triplet() {
  case "$1" in
    arm64) echo aarch64-linux-gnu ;;
    armhf) echo arm-linux-gnueabihf ;;
    *) echo "unknown architecture $1" >&2; exit 2 ;;
  esac
}

# Allegro's development packages, unpacked into the sysroot (not co-installable).
SYSROOT_DEBS=(liballegro4-dev libloadpng4-dev libjpgalleg4-dev libaldmb1-dev
  liballegro4.4 libloadpng4.4 libjpgalleg4.4 libaldmb1)

PACKAGES=(qemu-user)
need_update=0
for a in "${ARCHES[@]}"; do
  if ! dpkg --print-foreign-architectures | grep -qx "$a"; then
    $SUDO dpkg --add-architecture "$a"
    need_update=1
  fi
  PACKAGES+=("g++-$(triplet "$a")"
    # What the cross-built programs load at run time under qemu (Multi-Arch: same).
    "libstdc++6:$a" "liballegro4.4:$a" "libloadpng4.4:$a" "libjpgalleg4.4:$a" "libaldmb1:$a" "libdumb1:$a"
    # Development packages that do sit beside the host's.
    "libdumb1-dev:$a" "libfreetype-dev:$a" "libpng-dev:$a" "zlib1g-dev:$a" "libgtest-dev:$a"
    "libx11-dev:$a" "libasound2-dev:$a")
done

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ] || [ "$need_update" = 1 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO "${APT[@]}" update -qq
  if [ "${#missing[@]}" -gt 0 ]; then
    $SUDO "${APT[@]}" install -y -qq --no-install-recommends "${missing[@]}"
  fi
else
  echo "All cross packages present."
fi

# The sysroot of each architecture: Allegro's packages unpacked, their
# pkg-config files pointed at the folder. Remade when the host's Allegro
# version changes (the unpacked packages must match the installed libraries).
version="$(dpkg-query -W -f='${Version}' liballegro4.4:"${ARCHES[0]}")"
for a in "${ARCHES[@]}"; do
  root="$SYSROOT_PARENT/$a"
  stamp="$root/.unpacked"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then
    echo "Sysroot $root present."
    continue
  fi
  echo "Unpacking Allegro's $a packages into $root"
  rm -rf "$root"
  mkdir -p "$root/debs"
  (cd "$root/debs" && "${APT[@]}" -o APT::Sandbox::User=root download -qq "${SYSROOT_DEBS[@]/%/:$a}")
  for deb in "$root"/debs/*.deb; do dpkg-deb -x "$deb" "$root"; done
  abs="$(cd "$root" && pwd)"
  for pc in "$root/usr/lib/$(triplet "$a")/pkgconfig"/*.pc; do
    sed -i "s|^prefix=/usr\$|prefix=$abs/usr|" "$pc"
  done
  rm -rf "$root/debs"
  echo "$version" > "$stamp"
done
