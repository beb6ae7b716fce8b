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
# The unpacked folders themselves are kept outside the clone (see below), for
# every clone on the machine.
set -euo pipefail
# shellcheck source=SCRIPTDIR/lib.sh
. "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/.."

SYSROOT_PARENT="${1:-build-cross/sysroot}"
shift || true
ARCHES=("$@")
[ "${#ARCHES[@]}" -gt 0 ] || ARCHES=(arm64 armhf)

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
for a in "${ARCHES[@]}"; do
  PACKAGES+=("g++-$(triplet "$a")"
    # What the cross-built programs load at run time under qemu (Multi-Arch: same).
    "libstdc++6:$a" "liballegro4.4:$a" "libloadpng4.4:$a" "libjpgalleg4.4:$a" "libaldmb1:$a" "libdumb1:$a"
    # Development packages that do sit beside the host's.
    "libdumb1-dev:$a" "libfreetype-dev:$a" "libpng-dev:$a" "zlib1g-dev:$a" "libgtest-dev:$a"
    "libx11-dev:$a" "libasound2-dev:$a" "libsdl2-dev:$a")
done

# Each architecture is added to dpkg's first: the packages named :arm64 or
# :armhf, and the downloads below, need it.
arch_args=()
for a in "${ARCHES[@]}"; do arch_args+=(--arch "$a"); done
if [ -z "$(missing_packages "${PACKAGES[@]}")" ]; then echo "All cross packages present."; fi
install_missing "${arch_args[@]}" "${PACKAGES[@]}"

# The sysroot of each architecture: Allegro's packages unpacked, their
# pkg-config files pointed at the folder. It is kept outside the clone, in
# ${XDG_CACHE_HOME:-~/.cache}/skarvelin/sysroot/<arch>-<key>, where the key
# stands for the versions of the packages in it: another clone on this machine
# finds it made, and a new version of any of them (which must match the
# installed libraries) makes a new one. SYSROOT_PARENT/<arch> links to it.
CACHE="${XDG_CACHE_HOME:-${HOME:?neither XDG_CACHE_HOME nor HOME is set}/.cache}/skarvelin/sysroot"
LAYOUT=1  # how a sysroot is made here; raised when that changes
mkdir -p "$CACHE" "$SYSROOT_PARENT"
# The version apt would download of every package of every architecture, as
# "package:arch=version" lines, from one apt-cache run (each takes seconds).
wanted=()
for a in "${ARCHES[@]}"; do wanted+=("${SYSROOT_DEBS[@]/%/:$a}"); done
candidates=$(apt-cache show --no-all-versions "${wanted[@]}" 2>/dev/null | awk '
  /^Package: / { p = $2 } /^Architecture: / { a = $2 } /^Version: / { v = $2 }
  /^$/ { if (p != "") print p ":" a "=" v; p = "" } END { if (p != "") print p ":" a "=" v }')
for a in "${ARCHES[@]}"; do
  pinned_debs=()
  for p in "${SYSROOT_DEBS[@]}"; do
    pinned=$(awk -F= -v k="$p:$a" '$1 == k { print; exit }' <<<"$candidates")
    [ -n "$pinned" ] || { echo "no $p:$a to be had (apt-get update?)" >&2; exit 1; }
    pinned_debs+=("$pinned")
  done
  key=$(printf '%s\n' "layout $LAYOUT" "${pinned_debs[@]}" | sha256sum | cut -c1-16)
  root="$CACHE/$a-$key"
  if [ -f "$root/.unpacked" ]; then
    echo "Sysroot $root present."
  else
    echo "Unpacking Allegro's $a packages into $root"
    # Made aside and moved in whole: a clone running this at the same time
    # never sees half a sysroot, and the one that comes second keeps the first's.
    work=$(mktemp -d "$CACHE/.$a.XXXXXX")
    mkdir "$work/debs"
    (cd "$work/debs" && apt-get -o DPkg::Lock::Timeout=900 -o APT::Sandbox::User=root download -qq "${pinned_debs[@]}")
    for deb in "$work"/debs/*.deb; do dpkg-deb -x "$deb" "$work"; done
    for pc in "$work/usr/lib/$(triplet "$a")/pkgconfig"/*.pc; do
      sed -i "s|^prefix=/usr\$|prefix=$root/usr|" "$pc"
    done
    rm -rf "$work/debs"
    printf '%s\n' "${pinned_debs[@]}" >"$work/.unpacked"
    mv -T "$work" "$root" 2>/dev/null || rm -rf "$work"
    # Sysroots of versions no longer installed are of no use to any clone.
    for old in "$CACHE/$a"-*; do
      [ "$old" = "$root" ] || rm -rf "$old"
    done
  fi
  link="$SYSROOT_PARENT/$a"
  [ -L "$link" ] || rm -rf "$link"  # a sysroot unpacked in place by an older version of this script
  ln -sfn "$root" "$link"
done
