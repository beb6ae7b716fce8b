#!/usr/bin/env bash
# The game for a Linux handheld with a frame buffer and no desktop: built
# whole (statically linked) with the console's Allegro of
# scripts/allegro-console.sh, and bundled with its data for handheld owners.
#
#   bash scripts/handheld.sh build ARCH [HOST_BUILD]
#   bash scripts/handheld.sh bundle ARCH [HOST_BUILD]
#   bash scripts/handheld.sh launcher ARCH...    (after "bundle" of each ARCH)
#
# ARCH is arm64 or armhf (cross-built with cmake/toolchain-ARCH.cmake) or
# amd64 (built natively on an amd64 machine). "build" builds the game into
# build-handheld/ARCH (CMake option SKARVELIN_HANDHELD) with the data of
# HOST_BUILD (default build), a native build that is configured and brought up
# to date first, as scripts/cross.sh does. "bundle" builds, then makes
# build-handheld/skarvelin-<version>-ARCH-handheld.tar.gz: one folder
# skarvelin-<version>/ with the game (stripped), data/, the start script
# skarvelin.sh (which checks the processor and Linux first) and README.txt
# (packaging/handheld/), LICENCES/ (scripts/notices.sh, from the link map)
# and relink/ (the LGPL's relink kit). It then checks the archive's game:
# statically linked, prints its version (under qemu-user for ARM), its texts
# name the handheld's buttons, the relink kit links it again byte for byte,
# and started with no DISPLAY and no console it ends with status 1 and says
# why. "launcher" makes the download for menus of ports from the bundles
# (make_launcher). Installs the Debian packages it needs. Each step prints
# its time.
set -euo pipefail
# shellcheck source=SCRIPTDIR/lib.sh
. "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/.."
root=$PWD

# How to call this script, then status 2.
usage() {
  echo "usage: handheld.sh build|bundle amd64|arm64|armhf [HOST_BUILD]" >&2
  echo "       handheld.sh launcher ARCH..." >&2
  exit 2
}

# The Linux version a game needs, from the ABI note its C library put in it
# (3.7.0).
linux_needed() {
  readelf -n "$1" | sed -n 's/.*OS: Linux, ABI: \([0-9.]*\).*/\1/p' | head -n 1
}

# The start script for a folder holding the games of the architectures given
# as "arch:game ..." pairs: the games' list and the Linux each needs filled in.
start_script() {
  local games="" needed="" pair
  for pair in "$@"; do
    games="$games ${pair%%:*}"
    needed="$needed ${pair%%:*}:$(linux_needed "${pair#*:}")"
  done
  sed -e "s/@GAMES@/${games# }/" -e "s/@LINUX_NEEDED@/${needed# }/" packaging/handheld/skarvelin.sh
}

# launcher ARCH...: the download for handheld menus of ports, made from the
# bundles of the ARCHes (made first by "bundle"):
# build-handheld/skarvelin-<version>-handheld-launcher.zip, holding
# Skarvelin.sh beside skarvelin/, and in it skarvelin-<arch> for each ARCH,
# the start script that chooses among them by the processor, data/, README.txt,
# LICENCES/ (the notices of every game's links, linked-<arch>.txt each) and
# relink/<arch>/. The settings and log.txt are written there when it runs.
make_launcher() {
  local version zip work folder arch bundle unpacked games=() stamp
  version=$(project_version)
  zip=build-handheld/skarvelin-$version-handheld-launcher.zip
  work=$(mktemp -d /tmp/skarvelin-launcher.XXXXXX)
  folder=$work/skarvelin
  mkdir -p "$folder/LICENCES" "$folder/relink"
  for arch in "$@"; do
    bundle=build-handheld/skarvelin-$version-$arch-handheld.tar.gz
    [ -f "$bundle" ] || { echo "launcher: no $bundle: make it with handheld.sh bundle $arch" >&2; return 1; }
    unpacked=$work/$arch
    mkdir "$unpacked"
    tar -xzf "$bundle" -C "$unpacked"
    unpacked=$unpacked/skarvelin-$version
    cp "$unpacked/skarvelin" "$folder/skarvelin-$arch"
    [ -d "$folder/data" ] || cp -R "$unpacked/data" "$folder/data"
    cp -R "$unpacked/relink" "$folder/relink/$arch"
    mv "$unpacked/LICENCES/linked.txt" "$folder/LICENCES/linked-$arch.txt"
    cp "$unpacked/LICENCES/"*.txt "$folder/LICENCES/"
    games+=("$arch:$folder/skarvelin-$arch")
  done
  start_script "${games[@]}" >"$folder/skarvelin.sh"
  sed -e "s/@VERSION@/$version/g" packaging/handheld/README-launcher.txt >"$folder/README.txt"
  install -m 755 packaging/handheld/Skarvelin.sh "$work/Skarvelin.sh"
  chmod 755 "$folder/skarvelin.sh" "$folder"/skarvelin-*
  rm -rf "${work:?}/"{amd64,arm64,armhf}
  stamp=$(git log -1 --format=%ct 2>/dev/null || date +%s)
  find "$work" -exec touch -h -d "@$stamp" {} +
  rm -f "$zip.tmp"
  (cd "$work" && find Skarvelin.sh skarvelin | LC_ALL=C sort | zip -q -X -9 "$root/$zip.tmp" -@)
  mv "$zip.tmp" "$zip"
  rm -rf "$work"
  echo "$zip: $(du -k "$zip" | cut -f1) KB"
}
if [ "${1:-}" = launcher ]; then
  shift
  [ "$#" -ge 1 ] || usage
  make_launcher "$@"
  exit
fi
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
VERSION=$(project_version)
[ -n "$VERSION" ] || { echo "handheld: no project VERSION in CMakeLists.txt" >&2; exit 1; }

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
  install_missing "${wanted[@]}"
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

# True for an archive of the C library or GCC's runtime (by its notice in
# packaging/notices/libraries.txt): the relink kit takes those from the
# compiler it is given.
runtime_archive() {
  awk -v f="$1" '$1 == f { print $2 }' packaging/notices/libraries.txt | grep -qx -e glibc -e gcc-runtime
}

# What the LGPL asks of a game linked statically with the C library: the
# game's object files and every other archive the link took in (as they are:
# an ARM link of archives without their debug sections comes out otherwise),
# and relink.sh, which links them again with a cross compiler's own C library
# and C++ runtime into the same game. The archives come from the link map;
# their order and the options from CMake's link line.
make_relink_kit() {
  local kit=$1 map=$DIR/skarvelin.map token name line=() linked
  mkdir -p "$kit"
  linked=$(sed -n '/^Archive member included/,/^Discarded input sections/p' "$map" |
    sed -n 's/^\([^ (][^(]*\.a\)(.*/\1/p' | sort -u)
  cp "$DIR/CMakeFiles/skarvelin.dir/src/shell/main.cpp.o" "$kit/main.cpp.o"
  # shellcheck disable=SC2013 # the link line is words, as CMake wrote it
  for token in $(sed 's/.* -o skarvelin //' "$DIR/CMakeFiles/skarvelin.dir/link.txt"); do
    case $token in
    *.a)
      name=$(basename "$token")
      [ -f "$kit/$name" ] || cp "$(cd "$DIR" && readlink -f "$token")" "$kit/$name"
      line+=("$name")
      ;;
    -l*)
      name=lib${token#-l}.a
      if grep -q "/$name\$" <<<"$linked" && ! runtime_archive "$name"; then
        [ -f "$kit/$name" ] || cp "$(grep "/$name\$" <<<"$linked" | head -n 1)" "$kit/$name"
        line+=("$name")
      else
        line+=("$token") # the C library's own (-lm), from the compiler's
      fi
      ;;
    *) line+=("$token") ;;
    esac
  done
  sed -e "s/@TRIPLET@/$TRIPLET/g" -e "s/@ARCH@/$ARCH/g" -e "s|@LINK@|${line[*]}|" \
    packaging/handheld/relink.sh >"$kit/relink.sh"
  chmod 755 "$kit/relink.sh"
}

# The folder as the handheld owner unpacks it. Its dates are the last
# commit's, so the same sources make the same archive.
make_bundle() {
  local folder=$work/$BUNDLE
  mkdir -p "$folder"
  "$TRIPLET-strip" -o "$folder/skarvelin" "$DIR/skarvelin"
  cp -R "$DIR/data" "$folder/data"
  start_script "$ARCH:$DIR/skarvelin" >"$folder/skarvelin.sh"
  chmod 755 "$folder/skarvelin.sh"
  sed -e "s/@VERSION@/$VERSION/g" -e "s/@ARCH@/$ARCH/g" packaging/handheld/README.txt >"$folder/README.txt"
  bash scripts/notices.sh map "$DIR/skarvelin.map" "$folder/LICENCES"
  make_relink_kit "$folder/relink"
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
  listing=$(grep -v -e "^$BUNDLE/LICENCES/." -e "^$BUNDLE/relink/." <<<"$listing")
  expected=$(printf '%s\n' "$BUNDLE/" "$BUNDLE/LICENCES/" "$BUNDLE/README.txt" "$BUNDLE/data/" \
    "$BUNDLE/relink/" "$BUNDLE/skarvelin" "$BUNDLE/skarvelin.sh" | sort)
  [ "$listing" = "$expected" ] || { echo "$listing"; return 1; }
  [ -x "$unpacked/$BUNDLE/skarvelin.sh" ] && [ -f "$unpacked/$BUNDLE/data/skarvelin.mod" ] &&
    ! grep -q '@[A-Z]*@' "$unpacked/$BUNDLE/README.txt"
}
check "the archive holds $BUNDLE/ with the game, data/, skarvelin.sh, README.txt, LICENCES/ and relink/" holds_bundle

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

# The texts a handheld owner reads, --help and the message of a game copied
# without its data/, name the handheld's buttons and its folder: nothing of a
# keyboard, a build folder, a manual page or a window.
names_the_handheld() {
  local help lost status=0 word
  help=$(cd "$unpacked/$BUNDLE" && timeout 120 "${EMULATOR[@]}" ./skarvelin --help)
  mkdir -p "$work/no_data"
  cp "$game" "$work/no_data/skarvelin"
  lost=$(cd "$work/no_data" && timeout 120 "${EMULATOR[@]}" ./skarvelin 2>&1 >/dev/null) || status=$?
  [ "$status" -eq 1 ] || { echo "      without data/: status $status"; return 1; }
  for word in "build folder" "skarvelin(6)" "ignored in a window" "cmake" "cd build" "Enter" \
      "Esc" "Q+W" "XDG_CONFIG_HOME"; do
    if grep -qF -- "$word" <<<"$help$lost"; then echo "      names \"$word\""; return 1; fi
  done
  for word in "START" "SELECT" "volume" "game's folder"; do
    grep -qF -- "$word" <<<"$help" || { echo "      --help lacks \"$word\""; return 1; }
  done
  grep -qF "skarvelin.sh" <<<"$lost" || { echo "      no-data message lacks skarvelin.sh"; return 1; }
}
check "--help and the no-data message name the handheld's buttons and folder" names_the_handheld

# The relink kit, run as an owner would (its own compiler, Debian's cross
# g++ for ARM), makes the same game: the same bytes once stripped but for the
# build ID, which hashes the paths the objects were built in.
relinks_the_game() {
  local kit=$unpacked/$BUNDLE/relink a=$work/relinked.a b=$work/relinked.b
  (cd "$work" && "$kit/relink.sh" "$work/relinked" >"$work/relink.log" 2>&1) ||
    { tail -n 5 "$work/relink.log"; return 1; }
  "$TRIPLET-objcopy" --strip-all --remove-section=.note.gnu.build-id "$work/relinked" "$a"
  "$TRIPLET-objcopy" --strip-all --remove-section=.note.gnu.build-id "$game" "$b"
  cmp -s "$a" "$b" || { echo "      the relinked game differs"; return 1; }
  [ "$(cd "$unpacked/$BUNDLE" && timeout 120 "${EMULATOR[@]}" "$work/relinked" --version)" = \
    "skarvelin $VERSION" ]
}
check "relink/relink.sh links the same game again" relinks_the_game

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
