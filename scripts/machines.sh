#!/usr/bin/env bash
# Two emulated machines for testing the handheld build on a real Linux
# console and frame buffer: Debian's own kernels booted by QEMU (no KVM
# needed) into a small initramfs whose init runs the share's run.sh on tty1.
#
#   bash scripts/machines.sh setup [ARCH...]   make the machines (amd64 arm64)
#   bash scripts/machines.sh path ARCH         the folder of a machine made
#   bash scripts/machines.sh tools ARCH        build the guest tools, print their folder
#   bash scripts/machines.sh run ARCH SHARE RUNDIR [QEMU_ARGS...]
#                                              boot a machine in the foreground
#
# arm64 is a handheld of today: cortex-a53 on QEMU's virt board, a virtio GPU
# whose frame buffer is DRM's emulation (1280x800, 32 bits, fixed) and a
# virtio keyboard. amd64 has no display card at all: the virtual frame buffer
# module (vfb) is /dev/fb0, which can take the game's 320x240 16-bit mode on a
# large virtual screen and pan, and the PC's PS/2 keyboard types on tty1.
#
# A machine is a kernel file (the ELF kernel taken out of amd64's bzImage, so
# that QEMU boots it without an emulated decompression; arm64's plain Image)
# and an initramfs (busybox-static, the kernel's
# modules it needs, tests/handheld/guest/init.sh as /init and the guest tools
# in /usr/local/bin), kept in ${XDG_CACHE_HOME:-~/.cache}/skarvelin/machines/
# <arch>-<key>, where the key stands for the package versions, the init and
# the tools' sources: a second setup finds it made and does nothing. The
# downloaded packages stay in machines/debs beside it.
set -euo pipefail
# shellcheck source=SCRIPTDIR/lib.sh
. "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/.."
REPO=$PWD

CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/skarvelin/machines"
GUEST=$REPO/tests/handheld/guest
INIT=$GUEST/init.sh
TOOLS=(uinput_pad js_read fb_grab fb_mode console_state) # guest tools, one C file each
# Bumped when the initramfs is made differently, so old machines are not reused.
RECIPE=2

APT=(apt-get -o DPkg::Lock::Timeout=900)

# Folders half made when the script stops: removed on the way out.
LEFTOVERS=()
trap 'rm -rf "${LEFTOVERS[@]}"' EXIT

# Says how long since the script started, then the message.
STARTED=$(date +%s.%N)
note() {
  printf '[%6.1fs] %s\n' "$(awk "BEGIN { print $(date +%s.%N) - $STARTED }")" "$*" >&2
}

# Installs the host's packages that making and running the machines needs.
install_host_packages() {
  # The arm64 packages are downloaded through apt, which must know the
  # architecture.
  install_missing --arch arm64 qemu-system-x86 qemu-system-arm cpio kmod xz-utils zstd \
    gcc libc6-dev gcc-aarch64-linux-gnu libc6-dev-arm64-cross \
    python3 imagemagick util-linux coreutils
}

# The Debian architecture's name for a machine, checked.
check_arch() {
  case "$1" in
    amd64 | arm64) ;;
    *) echo "machines: unknown machine '$1' (amd64 or arm64)" >&2; exit 2 ;;
  esac
}

# The packages a machine is made of, as apt's lists have them now: prints
# "KERNEL_PACKAGE KERNEL_VERSION BUSYBOX_VERSION" for ARCH, where the kernel
# package is the versioned one (linux-image-6.1.0-NN-ARCH) that Debian's
# linux-image-ARCH stands for. Every apt-cache call reads all of apt's lists
# (a few seconds where, as in Debian's container images, apt keeps no cache
# of them), so the answer is kept beside the machines for as long as the
# lists are the same.
package_versions() {
  local arch=$1 lists answers
  lists=$( (stat -c '%n %s %Y' /var/lib/apt/lists/*_Packages* 2>/dev/null || true) | sha256sum | cut -c1-12)
  answers=$CACHE/versions-$lists.txt
  if [ ! -s "$answers" ]; then
    ask_apt >"$answers.tmp" || { as_root "${APT[@]}" update -qq && ask_apt >"$answers.tmp"; } || {
      rm -f "$answers.tmp"
      echo "machines: apt knows no linux-image-ARCH or busybox-static for amd64 and arm64" >&2
      exit 1
    }
    rm -f "$CACHE"/versions-*.txt
    mv "$answers.tmp" "$answers"
  fi
  sed -n "s/^$arch //p" "$answers"
}

# Asks apt once for both machines' packages: lines "ARCH KERNEL_PACKAGE
# KERNEL_VERSION BUSYBOX_VERSION"; fails unless it knows all of them.
ask_apt() {
  apt-cache show --no-all-versions linux-image-amd64:amd64 busybox-static:amd64 \
    linux-image-arm64:arm64 busybox-static:arm64 2>/dev/null |
    awk '/^Package: / { package = $2 }
         /^Architecture: / { arch = $2 }
         /^Version: / { version = $2 }
         /^Depends: / { depends = $0 }
         /^$/ { record() }
         END { record()
               n = 0
               for (a in kernel) if (a in busybox) { print a, kernel[a], busybox[a]; n++ }
               exit n != 2 }
         function record() {
           if (package ~ /^linux-image-(amd64|arm64)$/ &&
               match(depends, /linux-image-[0-9][^ ,]* \(= [^)]*\)/)) {
             split(substr(depends, RSTART, RLENGTH), part, /[ ()=]+/)
             kernel[arch] = part[1] " " part[2]
           }
           if (package == "busybox-static") busybox[arch] = version
           package = arch = version = depends = ""
         }'
}

# Downloads a package's candidate version into the debs folder (once) and
# prints the file's path.
fetch_deb() {
  local package=$1 arch=$2 version=$3 file
  mkdir -p "$CACHE/debs"
  file=$(ls "$CACHE/debs/${package}_${version//:/%3a}_$arch.deb" 2>/dev/null || true)
  if [ -z "$file" ]; then
    note "downloading $package:$arch $version"
    # As root, apt's download user cannot write into our cache: download as root.
    (cd "$CACHE/debs" && "${APT[@]}" -o APT::Sandbox::User=root download -qq "$package:$arch=$version" >&2)
    file=$(ls "$CACHE/debs/${package}_${version//:/%3a}_$arch.deb")
  fi
  echo "$file"
}

# The modules the init loads on ARCH, from its comment line.
init_modules() {
  sed -n "s/^# MODULES_$1=\"\(.*\)\"$/\1/p" "$INIT"
}

# Builds the guest tools for ARCH, static, into the cache (once per version
# of their sources) and prints their folder.
build_tools() {
  local arch=$1 cc out sum tool
  case "$arch" in
    amd64) cc=gcc ;;
    arm64) cc=aarch64-linux-gnu-gcc ;;
  esac
  sum=$(for tool in "${TOOLS[@]}"; do cat "$GUEST/$tool.c"; done | sha256sum | cut -c1-12)
  out=$CACHE/tools/$arch-$sum
  if [ ! -x "$out/${TOOLS[-1]}" ]; then
    rm -rf "$out.tmp"
    mkdir -p "$out.tmp"
    for tool in "${TOOLS[@]}"; do
      "$cc" -static -O2 -Wall -Wextra -Werror -o "$out.tmp/$tool" "$GUEST/$tool.c"
    done
    rm -rf "$out"
    mv "$out.tmp" "$out"
    note "built guest tools for $arch"
  fi
  echo "$out"
}

# The key of a machine: what its files are made from. KERNEL is "NAME
# VERSION", BUSYBOX the busybox-static version.
machine_key() {
  local kernel=$1 busybox=$2 tool
  {
    echo "recipe $RECIPE"
    echo "kernel $kernel"
    echo "busybox $busybox"
    cat "$INIT"
    for tool in "${TOOLS[@]}"; do cat "$GUEST/$tool.c"; done
  } | sha256sum | cut -c1-12
}

# Takes the kernel itself (an ELF file) out of an x86 bzImage. QEMU boots
# that ELF file straight into the kernel's PVH entry, skipping the bzImage's
# own XZ decompression, which takes five seconds or more under emulation and
# under a second here. The boot protocol's header says where the compressed
# payload lies: payload_offset (at 0x248) and payload_length (0x24c), from the
# end of the real-mode setup sectors (their count at 0x1f1).
unpack_bzimage() {
  local bzimage=$1 out=$2 setup_sectors offset length
  setup_sectors=$(od -An -tu1 -j $((0x1f1)) -N1 "$bzimage" | tr -d ' ')
  offset=$(od -An -tu4 -j $((0x248)) -N4 "$bzimage" | tr -d ' ')
  length=$(od -An -tu4 -j $((0x24c)) -N4 "$bzimage" | tr -d ' ')
  # The payload ends with its unpacked size, which xz must not read as a stream.
  dd if="$bzimage" iflag=skip_bytes,count_bytes skip=$(((setup_sectors + 1) * 512 + offset)) \
    count="$length" bs=1M status=none | xz -dc --single-stream >"$out"
  [ "$(head -c 4 "$out" | od -An -c | tr -d ' ')" = '177ELF' ] ||
    { echo "machines: $bzimage holds no XZ-packed ELF kernel" >&2; exit 1; }
}

# Makes the machine of ARCH in DIR (kernel file, initramfs.cpio.gz and
# versions.txt) from the downloaded packages.
make_machine() {
  local arch=$1 dir=$2 kernel_deb=$3 busybox_deb=$4 tools=$5
  local work root tree version list m line file builtin=() loadable=() wanted=()
  work=$(mktemp -d "$CACHE/make.XXXXXX")
  LEFTOVERS=("$work" "$dir.tmp")
  note "unpacking $(basename "$kernel_deb")"
  dpkg-deb -x "$kernel_deb" "$work/kernel"
  for tree in "$work"/kernel/lib/modules/* "$work"/kernel/usr/lib/modules/*; do
    [ -d "$tree" ] && break
  done
  version=$(basename "$tree")
  # Modules shipped compressed are unpacked: busybox's modprobe and insmod
  # may lack the decompressor.
  find "$tree" -name '*.ko.xz' -exec xz -d {} +
  find "$tree" -name '*.ko.zst' -exec zstd -q -d --rm {} +
  depmod -b "$work/kernel" "$version"

  root=$work/root
  mkdir -p "$root"/{bin,sbin,usr/bin,usr/sbin,usr/local/bin,etc,proc,sys,dev,share,tmp,run,root}
  mkdir -p "$root/lib/modules/$version"
  # The modules asked for and what each needs, in loading order; a module
  # the kernel has built in is left out of the list the init loads.
  read -r -a list <<<"$(init_modules "$arch")"
  [ "${#list[@]}" -gt 0 ] || { echo "machines: init.sh lists no modules for $arch" >&2; exit 1; }
  for m in "${list[@]}"; do
    while read -r line; do
      case "$line" in
        builtin\ *) builtin+=("${line#builtin }") ;;
        insmod\ *)
          file=${line#insmod }
          file=${file%% *}
          wanted+=("${file#"$work"/kernel/}")
          ;;
      esac
    done < <(modprobe -d "$work/kernel" -S "$version" --show-depends "$m")
    modprobe -d "$work/kernel" -S "$version" --show-depends "$m" | grep -q "^builtin " || loadable+=("$m")
  done
  for file in "${wanted[@]}"; do
    mkdir -p "$root/$(dirname "${file#usr/}")"
    cp "$work/kernel/$file" "$root/${file#usr/}"
  done
  for file in modules.order modules.builtin modules.builtin.modinfo; do
    [ -f "$tree/$file" ] && cp "$tree/$file" "$root/lib/modules/$version/"
  done
  depmod -b "$root" "$version"
  printf '%s\n' "${loadable[@]}" >"$root/etc/machine-modules"

  dpkg-deb -x "$busybox_deb" "$work/busybox"
  cp "$work/busybox/bin/busybox" "$root/bin/busybox"
  ln -s busybox "$root/bin/sh"
  cp "$INIT" "$root/init"
  chmod 755 "$root/init"
  cp "$tools"/* "$root/usr/local/bin/"

  mkdir -p "$dir.tmp"
  case "$arch" in
    amd64) unpack_bzimage "$work"/kernel/boot/vmlinuz-* "$dir.tmp/kernel" ;;
    arm64) cp "$work"/kernel/boot/vmlinuz-* "$dir.tmp/kernel" ;;
  esac
  (cd "$root" && find . -print0 | LC_ALL=C sort -z | cpio --quiet -o -0 -H newc -R 0:0) | gzip -6 >"$dir.tmp/initramfs.cpio.gz"
  {
    echo "kernel $version ($(basename "$kernel_deb"))"
    echo "busybox $(basename "$busybox_deb")"
    echo "modules loaded: ${loadable[*]}"
    echo "built in: ${builtin[*]:-none}"
    echo "module files: ${#wanted[@]}"
  } >"$dir.tmp/versions.txt"
  rm -rf "$dir" "$work"
  mv "$dir.tmp" "$dir"
  LEFTOVERS=()
}

# Makes the machine of ARCH unless its folder is already there; prints it.
setup_machine() {
  local arch=$1 versions kernel kernel_name kernel_version busybox_version key dir tools old
  versions=$(package_versions "$arch")
  read -r kernel_name kernel_version busybox_version <<<"$versions"
  kernel="$kernel_name $kernel_version"
  key=$(machine_key "$kernel" "$busybox_version")
  dir=$CACHE/$arch-$key
  if [ ! -f "$dir/initramfs.cpio.gz" ]; then
    local kernel_deb busybox_deb
    kernel_deb=$(fetch_deb "$kernel_name" "$arch" "$kernel_version")
    busybox_deb=$(fetch_deb busybox-static "$arch" "$busybox_version")
    tools=$(build_tools "$arch")
    make_machine "$arch" "$dir" "$kernel_deb" "$busybox_deb" "$tools"
    note "made $dir ($(du -k "$dir/initramfs.cpio.gz" | cut -f1) KiB initramfs)"
    # Machines of older versions are of no further use; their packages neither.
    for old in "$CACHE/$arch"-*; do
      [ "$old" = "$dir" ] || rm -rf "$old"
    done
    for old in "$CACHE"/debs/*_"$arch".deb; do
      [ "$old" = "$kernel_deb" ] || [ "$old" = "$busybox_deb" ] || rm -f "$old"
    done
  fi
  echo "$dir"
}

# The folder of ARCH's machine as setup made it for today's versions.
machine_path() {
  local arch=$1 versions kernel_name kernel_version busybox_version dir
  versions=$(package_versions "$arch")
  read -r kernel_name kernel_version busybox_version <<<"$versions"
  dir=$CACHE/$arch-$(machine_key "$kernel_name $kernel_version" "$busybox_version")
  [ -f "$dir/initramfs.cpio.gz" ] || { echo "machines: no $arch machine; run scripts/machines.sh setup $arch" >&2; exit 1; }
  echo "$dir"
}

# Boots ARCH's machine in the foreground with SHARE as the guest's /share:
# serial line (kernel log and init's lines) to RUNDIR/serial.log, QMP on
# RUNDIR/qmp.sock. QEMU ends when the guest powers off. MACHINE_MEMORY (MiB,
# default 512) and MACHINE_CPUS (default 1) size it; MACHINE_APPEND adds to
# the kernel's command line (a QEMU -append among the extra arguments would
# replace it, the serial console with it).
run_machine() {
  local arch=$1 share=$2 rundir=$3 dir
  shift 3
  dir=$(machine_path "$arch")
  mkdir -p "$rundir"
  local common=(-nodefaults -no-user-config -display none -no-reboot -accel tcg
    -m "${MACHINE_MEMORY:-512}" -smp "${MACHINE_CPUS:-1}"
    -kernel "$dir/kernel" -initrd "$dir/initramfs.cpio.gz"
    -serial "file:$rundir/serial.log"
    -qmp "unix:$rundir/qmp.sock,server=on,wait=off"
    -virtfs "local,path=$share,mount_tag=share,security_model=none,id=share")
  # consoleblank=0: a console left alone for ten minutes would go black
  # under a long test. panic=-1 with -no-reboot: a dead guest ends QEMU.
  local append="panic=-1 consoleblank=0 ${MACHINE_APPEND:-}"
  case "$arch" in
    amd64)
      exec qemu-system-x86_64 -M pc -vga none "${common[@]}" \
        -append "console=ttyS0 $append" "$@"
      ;;
    arm64)
      exec qemu-system-aarch64 -M virt -cpu cortex-a53 "${common[@]}" \
        -device virtio-gpu-pci -device virtio-keyboard-pci \
        -append "console=ttyAMA0 $append" "$@"
      ;;
  esac
}

command=${1:-}
shift || true
case "$command" in
  setup)
    arches=("$@")
    [ "${#arches[@]}" -gt 0 ] || arches=(amd64 arm64)
    for a in "${arches[@]}"; do check_arch "$a"; done
    install_host_packages
    mkdir -p "$CACHE"
    exec 9>"$CACHE/.lock"
    flock 9 # two setups at once would make the same folder
    for a in "${arches[@]}"; do setup_machine "$a"; done
    note "setup done"
    ;;
  path)
    check_arch "${1:-}"
    machine_path "$1"
    ;;
  tools)
    check_arch "${1:-}"
    build_tools "$1"
    ;;
  run)
    [ $# -ge 3 ] || { echo "usage: machines.sh run ARCH SHARE RUNDIR [QEMU_ARGS...]" >&2; exit 2; }
    check_arch "$1"
    run_machine "$@"
    ;;
  *)
    sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
    exit 2
    ;;
esac
