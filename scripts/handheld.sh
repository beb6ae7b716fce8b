#!/usr/bin/env bash
# The game for a Linux handheld with a frame buffer and no desktop: built
# whole (statically linked) with the console's Allegro of
# scripts/allegro-console.sh, and bundled with its data for handheld owners.
#
#   bash scripts/handheld.sh build ARCH [HOST_BUILD]
#   bash scripts/handheld.sh bundle ARCH [HOST_BUILD]
#
# ARCH is arm64 or armhf (cross-built with cmake/toolchain-ARCH.cmake) or
# amd64 (built natively on an amd64 machine). "build" builds the game into
# build-handheld/ARCH (CMake option SKARVELIN_HANDHELD) with the data of
# HOST_BUILD (default build), a native build that is configured and brought up
# to date first, as scripts/cross.sh does. "bundle" builds, then makes
# build-handheld/skarvelin-<version>-ARCH-handheld.tar.gz: one folder
# skarvelin-<version>/ with the game (stripped), data/, the start script
# skarvelin.sh and README.txt (packaging/handheld/). It then checks the
# archive's game: statically linked, prints its version (under qemu-user for
# ARM), and started with no DISPLAY and no console it ends with status 1 and
# says why. Installs the Debian packages it needs. Each step prints its time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# How to call this script, then status 2.
usage() {
  echo "usage: handheld.sh build|bundle amd64|arm64|armhf [HOST_BUILD]" >&2
  exit 2
}
[ "$#" -ge 2 ] || usage
COMMAND=$1
ARCH=$2
host_build="${3:-build}"
case "$COMMAND" in build|bundle) ;; *) usage ;; esac
case "$ARCH" in
  amd64) TRIPLET=x86_64-linux-gnu; EMULATOR=() ;;
  arm64) TRIPLET=aarch64-linux-gnu; EMULATOR=(qemu-aarch64) ;;
  armhf) TRIPLET=arm-linux-gnueabihf; EMULATOR=(qemu-arm) ;;
  *) usage ;;
esac
if [ "$ARCH" = amd64 ] && [ "$(dpkg --print-architecture)" != amd64 ]; then
  echo "handheld: the amd64 game is built on an amd64 machine" >&2
  exit 1
fi
DIR=build-handheld/$ARCH
VERSION=$(sed -n 's/^project(skarvelin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$VERSION" ] || { echo "handheld: no project VERSION in CMakeLists.txt" >&2; exit 1; }

# step NAME COMMAND...: runs a step and says how long it took.
step() {
  local label=$1 start=$SECONDS
  shift
  echo "== $label"
  "$@"
  echo "== $label: $((SECONDS - start)) s"
}

# What the build needs beyond the Allegro build's own packages: for ARM the
# cross compilers, qemu-user and the target's static libpng, zlib and
# FreeType (scripts/setup-cross.sh); natively the same libraries; and file.
packages() {
  local wanted=(cmake pkg-config file binutils)
  if [ "$ARCH" = amd64 ]; then
    wanted+=(g++ libfreetype-dev libpng-dev zlib1g-dev libbrotli-dev)
  else
    bash scripts/setup-cross.sh build-cross/sysroot "$ARCH"
  fi
  local missing=() p
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
      --no-install-recommends "${missing[@]}"
  fi
}

# The host build's data/ (and the icons beside it, which a build that copies
# its data takes as well), configured first when the folder was never made.
host_data() {
  if [ ! -f "$host_build/CMakeCache.txt" ]; then
    bash scripts/setup.sh
    cmake -S . -B "$host_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$host_build" -j2 --target game_data game_icons
}

# Configures (with the Allegro prefix in $prefix, SDL's in $sdl_prefix) and
# builds the game.
build_game() {
  local args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKARVELIN_HANDHELD=ON
    "-DSKARVELIN_ALLEGRO_PREFIX=$prefix" "-DSKARVELIN_SDL_PREFIX=$sdl_prefix" "-DSKARVELIN_DATA_FROM=$(cd "$host_build" && pwd)/data")
  if [ "$ARCH" != amd64 ]; then
    # The sysroot as a real path, as scripts/cross.sh names it.
    args+=("-DCMAKE_TOOLCHAIN_FILE=$root/cmake/toolchain-$ARCH.cmake"
      "-DSKARVELIN_CROSS_SYSROOT:PATH=$(readlink -f "build-cross/sysroot/$ARCH")")
  fi
  local log
  log=$(mktemp)
  cmake -S . -B "$DIR" "${args[@]}" >"$log" 2>&1 || { cat "$log"; rm -f "$log"; return 1; }
  rm -f "$log"
  nice -n 5 cmake --build "$DIR" -j2 --target skarvelin
}

# One run at a time per architecture: two builds in one build folder, or two
# bundles written at once, would spoil each other.
mkdir -p build-handheld
exec 9>"build-handheld/.$ARCH.lock"
flock 9

step "$ARCH packages" packages
step "host data ($host_build)" host_data
start=$SECONDS
echo "== Allegro for the console ($ARCH)"
prefix=$(bash scripts/allegro-console.sh "$ARCH" | tail -n 1)
echo "== Allegro for the console ($ARCH): $((SECONDS - start)) s, $prefix"
start=$SECONDS
echo "== SDL's pads for the console ($ARCH)"
sdl_prefix=$(bash scripts/sdl-console.sh "$ARCH" | tail -n 1)
echo "== SDL's pads for the console ($ARCH): $((SECONDS - start)) s, $sdl_prefix"
step "$ARCH game" build_game
[ "$COMMAND" = build ] && exit 0

# --- the bundle -----------------------------------------------------------------
BUNDLE=skarvelin-$VERSION
archive=build-handheld/$BUNDLE-$ARCH-handheld.tar.gz
work=$(mktemp -d /tmp/skarvelin-handheld.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The folder as the handheld owner unpacks it. Its dates are the last
# commit's, so the same sources make the same archive.
make_bundle() {
  local folder=$work/$BUNDLE
  mkdir -p "$folder"
  "$TRIPLET-strip" -o "$folder/skarvelin" "$DIR/skarvelin"
  cp -R "$DIR/data" "$folder/data"
  install -m 755 packaging/handheld/skarvelin.sh "$folder/skarvelin.sh"
  sed -e "s/@VERSION@/$VERSION/g" -e "s/@ARCH@/$ARCH/g" packaging/handheld/README.txt >"$folder/README.txt"
  local stamp
  stamp=$(git log -1 --format=%ct 2>/dev/null || date +%s)
  tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" \
    -C "$work" -cf - "$BUNDLE" | gzip -9n >"$archive.tmp"
  mv "$archive.tmp" "$archive"
  echo "$archive: $(du -k "$archive" | cut -f1) KB (game $(du -k "$folder/skarvelin" | cut -f1) KB, data $(du -sk "$folder/data" | cut -f1) KB)"
}
step "$ARCH bundle" make_bundle

# --- checks of what the archive holds -------------------------------------------
failures=0
# check NAME COMMAND...: one line ok/FAIL.
check() {
  local label=$1
  shift
  if "$@"; then echo "ok    $label"; else echo "FAIL  $label"; failures=$((failures + 1)); fi
}
unpacked=$work/unpacked
mkdir "$unpacked"
tar -xzf "$archive" -C "$unpacked"
game=$unpacked/$BUNDLE/skarvelin

# The archive holds the one folder and the four things in it.
holds_bundle() {
  local listing expected
  listing=$(tar -tzf "$archive" | grep -v "^$BUNDLE/data/." | sort)
  expected=$(printf '%s\n' "$BUNDLE/" "$BUNDLE/README.txt" "$BUNDLE/data/" "$BUNDLE/skarvelin" "$BUNDLE/skarvelin.sh" | sort)
  [ "$listing" = "$expected" ] || { echo "$listing"; return 1; }
  [ -x "$unpacked/$BUNDLE/skarvelin.sh" ] && [ -f "$unpacked/$BUNDLE/data/skarvelin.mod" ] &&
    ! grep -q '@[A-Z]*@' "$unpacked/$BUNDLE/README.txt"
}
check "the archive holds $BUNDLE/ with the game, data/, skarvelin.sh and README.txt" holds_bundle

# file says "statically linked" for a static executable (glibc's static-pie
# would say "static-pie linked", with no interpreter either).
static_game() {
  local what
  what=$(file -b "$game")
  echo "      $what"
  grep -qE 'statically linked|static-pie linked' <<<"$what" && ! grep -q interpreter <<<"$what"
}
check "the game is statically linked" static_game

# The unpacked game's --version is this version (run where it lies).
prints_version() {
  local out
  out=$(cd "$unpacked/$BUNDLE" && timeout 120 "${EMULATOR[@]}" ./skarvelin --version)
  echo "      $out"
  [ "$out" = "skarvelin $VERSION" ]
}
check "the game prints its version${EMULATOR[*]:+ under ${EMULATOR[*]}}" prints_version

# Started as a handheld owner starts it, through skarvelin.sh (under qemu for
# ARM, where the script cannot start it itself), with no desktop, no console
# (a session of its own, standard input not a terminal) and no frame buffer:
# it must end with status 1 and a reason, not crash or hang. On a machine with
# a frame buffer or a real console the game could open them, so the check is
# left out there.
fails_cleanly() {
  local status=0 err=$work/no_screen.err
  if [ ${#EMULATOR[@]} -eq 0 ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 setsid -w "$unpacked/$BUNDLE/skarvelin.sh" \
      </dev/null >"$work/no_screen.out" 2>"$err" || status=$?
  else
    (cd "$unpacked/$BUNDLE" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 setsid -w \
      "${EMULATOR[@]}" ./skarvelin </dev/null >"$work/no_screen.out" 2>"$err") || status=$?
  fi
  sed 's/^/      /' "$err"
  [ "$status" -eq 1 ] && grep -q . "$err" || { echo "      status $status"; return 1; }
}
if [ -e /dev/fb0 ] || { [ -t 0 ] && tty | grep -q '^/dev/tty[0-9]'; }; then
  echo "skip  the check of a start without a screen: this machine has a frame buffer or a console"
else
  check "with no display, console or frame buffer the game ends with status 1, saying why" fails_cleanly
fi
if [ -f "$unpacked/$BUNDLE/skarvelin.ini" ]; then
  echo "FAIL  a start with no screen wrote skarvelin.ini"
  failures=$((failures + 1))
fi

echo "handheld $ARCH: $archive, $failures failed"
[ "$failures" -eq 0 ]
