#!/usr/bin/env bash
# Builds Allegro 4.4 for a handheld's own Linux, where there is no desktop:
# static libraries with the Linux console system driver, the frame-buffer
# graphics driver (fbcon, /dev/fb0), the console keyboard, the Linux joystick
# driver (/dev/input/js*) and OSS sound; with the add-ons loadpng and jpgalleg,
# and DUMB 0.9.3 (libdumb and its Allegro glue libaldmb) built against it.
# Debian's liballegro4.4 has neither the console nor fbcon, so a game linked
# with it cannot open a screen there.
#
#   bash scripts/allegro-console.sh ARCH      (amd64, arm64 or armhf)
#
# Prints the install prefix on the last line of standard output (progress
# goes to standard error): include/, lib/ (liballeg.a, libloadpng.a,
# libjpgalleg.a, libaldmb.a, libdumb.a), lib/pkgconfig/, bin/allegro-config,
# and build.log. The prefix is
#   ${XDG_CACHE_HOME:-~/.cache}/skarvelin/allegro-console/<arch>-<key>
# where the key stands for the two source tarballs and this script: any clone
# on the machine finds a prefix made by the same script and takes it at once;
# a changed script builds a new one beside it. The sources are Debian's
# upstream tarballs, checked against their .dsc (scripts/debian-source.sh);
# no Debian patch is applied. ARCH other than the machine's own is built with
# Debian's cross compiler for it. Compiles go through ccache when installed
# (the project's cache, see cmake/ccache.cmake). The build fails unless the
# console, fbcon, console keyboard, joystick and OSS drivers are in liballeg.a
# and X11 and ALSA are not.
set -euo pipefail
cd "$(dirname "$0")/.."
SCRIPT="$PWD/scripts/$(basename "${BASH_SOURCE[0]}")"

ARCH="${1:?usage: allegro-console.sh amd64|arm64|armhf}"
case "$ARCH" in
  amd64) TRIPLET=x86_64-linux-gnu; PROCESSOR=x86_64 ;;
  arm64) TRIPLET=aarch64-linux-gnu; PROCESSOR=aarch64 ;;
  armhf) TRIPLET=arm-linux-gnueabihf; PROCESSOR=arm ;;
  *) echo "allegro-console: unknown architecture $ARCH (amd64, arm64, armhf)" >&2; exit 2 ;;
esac
NATIVE=0
[ "$(dpkg --print-architecture)" = "$ARCH" ] && NATIVE=1

CACHE="${XDG_CACHE_HOME:-${HOME:?neither XDG_CACHE_HOME nor HOME is set}/.cache}/skarvelin"
OUT="$CACHE/allegro-console"

# say TEXT: a progress line, on standard error (standard output is the prefix).
say() { echo "allegro-console: $*" >&2; }

# The sources, fetched once and checked (their paths are the last line).
allegro_tar=$(bash scripts/debian-source.sh allegro4.4 | tail -n 1)
dumb_tar=$(bash scripts/debian-source.sh libdumb | tail -n 1)
case "$allegro_tar" in */allegro4.4_4.4.3.1.orig.tar.gz) ;; *)
  echo "allegro-console: Debian offers $(basename "$allegro_tar"), not Allegro 4.4.3.1" >&2; exit 1 ;; esac
case "$dumb_tar" in */libdumb_0.9.3.orig.tar.gz) ;; *)
  echo "allegro-console: Debian offers $(basename "$dumb_tar"), not DUMB 0.9.3" >&2; exit 1 ;; esac

key=$({ sha256sum "$allegro_tar" "$dumb_tar" | cut -d' ' -f1; sha256sum "$SCRIPT" | cut -d' ' -f1; } |
  sha256sum | cut -c1-12)
PREFIX="$OUT/$ARCH-$key"
if [ -f "$PREFIX/.built" ]; then
  say "$ARCH built before, in $PREFIX"
  echo "$PREFIX"
  exit 0
fi

# --- what the build needs ------------------------------------------------------
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
APT=(apt-get -o DPkg::Lock::Timeout=900)
PACKAGES=(cmake make binutils gcc g++ libpng-dev zlib1g-dev)
need_update=0
if [ "$NATIVE" = 0 ]; then
  foreign=$(dpkg --print-foreign-architectures)
  if ! grep -qx "$ARCH" <<<"$foreign"; then
    $SUDO dpkg --add-architecture "$ARCH"
    need_update=1
  fi
  # The cross compiler brings the target's C library and kernel headers
  # (linux/fb.h, linux/joystick.h, sys/soundcard.h); loadpng's headers and
  # the png and zlib libraries it is checked against come as multiarch packages.
  PACKAGES+=("gcc-$TRIPLET" "g++-$TRIPLET" "libpng-dev:$ARCH" "zlib1g-dev:$ARCH")
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ] || [ "$need_update" = 1 ]; then
  say "installing ${missing[*]}"
  $SUDO "${APT[@]}" update -qq >&2
  if [ "${#missing[@]}" -gt 0 ]; then
    $SUDO "${APT[@]}" install -y -qq --no-install-recommends "${missing[@]}" >&2
  fi
fi

# --- the build, aside -------------------------------------------------------------
# Everything is made in a folder of its own beside the prefixes and moved in
# whole at the end: a clone running this at the same time never sees half a
# prefix, and the one that comes second keeps the first's.
mkdir -p "$OUT"
work=$(mktemp -d "$OUT/.$ARCH.XXXXXX")
log="$work/build.log"
# A failure inside a step whose output goes to the log still reports on the
# caller's standard error (kept as descriptor 3).
exec 3>&2
trap 'status=$?; if [ $status -ne 0 ] && cp "$log" "$OUT/$ARCH-$key.failed.log" 2>/dev/null; then
  tail -n 40 "$log" >&3; echo "allegro-console: failed; the whole log is $OUT/$ARCH-$key.failed.log" >&3; fi
  rm -rf "$work"' EXIT
stage="$work/stage"  # DESTDIR: the prefix is made in $stage$PREFIX
: >"$log"

tar -xzf "$allegro_tar" -C "$work"
tar -xzf "$dumb_tar" -C "$work"

# ccache with the project's settings: paths under the work folder hashed as
# relative ones, so the next build (another work folder) hits.
cmake_args=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_INSTALL_PREFIX=$PREFIX" -Wno-dev --no-warn-unused-cli)
if command -v ccache >/dev/null; then
  if [ -z "${CCACHE_DIR:-}" ]; then
    export CCACHE_DIR="$CACHE/ccache"
    ccache --max-size=2G >/dev/null 2>&1 || true  # the cap cmake/ccache.cmake gives it
  fi
  export CCACHE_BASEDIR="$work" CCACHE_NOHASHDIR=1
  cmake_args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ "$NATIVE" = 0 ]; then
  # The target's headers and libraries only; the build machine's programs.
  cat >"$work/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR $PROCESSOR)
set(CMAKE_C_COMPILER $TRIPLET-gcc)
set(CMAKE_CXX_COMPILER $TRIPLET-g++)
set(CMAKE_LIBRARY_ARCHITECTURE $TRIPLET)
set(CMAKE_FIND_ROOT_PATH /usr/$TRIPLET /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/$TRIPLET/pkgconfig:/usr/share/pkgconfig)
EOF
  cmake_args+=("-DCMAKE_TOOLCHAIN_FILE=$work/toolchain.cmake")
  CC="$TRIPLET-gcc"
else
  CC=gcc
fi

# Allegro: the Linux console port with only what a handheld has. VGA and
# SVGAlib are PC display hardware (VGA needs x86 port access, which ARM has
# not); tslib is a touch screen; modules would dlopen drivers from a
# folder the handheld does not have, so every driver is linked in.
say "building Allegro 4.4.3.1 for $ARCH in $work"
allegro_options=(-DSHARED=OFF -DWANT_MODULES=OFF -DMAGIC_MAIN=OFF
  -DWANT_LINUX_CONSOLE=ON -DWANT_LINUX_FBCON=ON
  -DWANT_LINUX_VGA=OFF -DWANT_LINUX_SVGALIB=OFF -DWANT_LINUX_TSLIB=OFF
  -DWANT_X11=OFF -DWANT_OSS=ON -DWANT_ALSA=OFF -DWANT_JACK=OFF -DWANT_SGIAUDIO=OFF
  -DWANT_LOADPNG=ON -DWANT_JPGALLEG=ON -DWANT_LOGG=OFF -DWANT_ALLEGROGL=OFF
  -DWANT_EXAMPLES=OFF -DWANT_TOOLS=OFF -DWANT_DOCS=OFF -DWANT_TESTS=OFF)
# Allegro finds out whether the compiler runs constructor functions by
# running a test program, which a cross build cannot run (CMake aborts); GCC
# on Linux runs them, and without them the loaders of image and sound files
# are never registered.
[ "$NATIVE" = 1 ] || allegro_options+=(-DALLEGRO_USE_CONSTRUCTOR=1)
{
  cmake -S "$work/allegro-4.4.3.1" -B "$work/build-allegro" "${cmake_args[@]}" "${allegro_options[@]}"
  cmake --build "$work/build-allegro" -j2
  DESTDIR="$stage" cmake --install "$work/build-allegro"
} >>"$log" 2>&1
# The pkg-config files of the add-ons left out are written all the same.
rm -f "$stage$PREFIX/lib/pkgconfig/allegrogl.pc" "$stage$PREFIX/lib/pkgconfig/logg.pc"

# DUMB has a hand-written Makefile that asks questions; the same sources and
# flags as its release build, as two static libraries.
say "building DUMB 0.9.3 for $ARCH"
cat >"$work/dumb-0.9.3/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.13)
project(dumb C)
add_compile_options(-Wall -W -Wwrite-strings -Wstrict-prototypes -ffast-math
  -fomit-frame-pointer -DDUMB_DECLARE_DEPRECATED)
file(GLOB core src/core/*.c src/helpers/*.c src/it/*.c)
file(GLOB glue src/allegro/*.c)
add_library(dumb STATIC ${core})
add_library(aldmb STATIC ${glue})
target_include_directories(dumb PUBLIC include)
target_include_directories(aldmb PRIVATE ${ALLEGRO_INCLUDE})
target_link_libraries(aldmb PUBLIC dumb)
install(TARGETS dumb aldmb ARCHIVE DESTINATION lib)
install(FILES include/dumb.h include/aldumb.h DESTINATION include)
EOF
{
  cmake -S "$work/dumb-0.9.3" -B "$work/build-dumb" "${cmake_args[@]}" \
    "-DALLEGRO_INCLUDE=$stage$PREFIX/include"
  cmake --build "$work/build-dumb" -j2
  DESTDIR="$stage" cmake --install "$work/build-dumb"
} >>"$log" 2>&1

# --- what went in ----------------------------------------------------------------
# The drivers a handheld needs, by the symbols that define them and by the
# driver lists that name them; and none of the desktop's.
symbols=$(cd "$stage$PREFIX/lib" && { "$TRIPLET-nm" -A liballeg.a 2>/dev/null || nm -A liballeg.a; })
{
  echo "== drivers in liballeg.a"
  grep -E ' [DdU] (system_linux|gfx_fbcon|keydrv_linux_console|joystick_linux_analogue|digi_oss|system_xwin|digi_alsa)$' <<<"$symbols"
} >>"$log"
# has PATTERN WHAT: fails the build unless liballeg.a's symbols match PATTERN.
has() {
  grep -qE "$1" <<<"$symbols" || { echo "allegro-console: no $2 in liballeg.a" >&2; exit 1; }
}
has ':lsystem\.c\.o:[0-9a-f]+ D system_linux$' "Linux console system driver (system_linux)"
has ':usystem\.c\.o: +U system_linux$' "console system driver in the system driver list"
has ':fbcon\.c\.o:[0-9a-f]+ D gfx_fbcon$' "frame-buffer driver (gfx_fbcon)"
has ':lgfxdrv\.c\.o: +U gfx_fbcon$' "frame-buffer driver in the graphics driver list"
has ':lkeybd\.c\.o:[0-9a-f]+ d keydrv_linux_console$' "console keyboard driver"
has ':ljoy\.c\.o:[0-9a-f]+ d joystick_linux_analogue$' "Linux joystick driver"
has ':uoss\.c\.o:[0-9a-f]+ D digi_oss$' "OSS sound driver"
if grep -qE ' D (system_xwin|digi_alsa)$' <<<"$symbols"; then
  echo "allegro-console: liballeg.a holds X11 or ALSA drivers" >&2
  exit 1
fi
for f in liballeg.a libloadpng.a libjpgalleg.a libdumb.a libaldmb.a; do
  [ -f "$stage$PREFIX/lib/$f" ] || { echo "allegro-console: no $f was built" >&2; exit 1; }
done

{
  echo "arch $ARCH ($TRIPLET), key $key"
  sha256sum "$allegro_tar" "$dumb_tar"
  "$CC" --version | head -n 1
} >"$stage$PREFIX/.built.tmp"
cp "$log" "$stage$PREFIX/build.log"
mv "$stage$PREFIX/.built.tmp" "$stage$PREFIX/.built"
mv -T "$stage$PREFIX" "$PREFIX" 2>/dev/null || [ -f "$PREFIX/.built" ]
rm -f "$OUT/$ARCH-$key.failed.log"  # an earlier failure's, now mended
say "$ARCH done: $PREFIX"
echo "$PREFIX"
