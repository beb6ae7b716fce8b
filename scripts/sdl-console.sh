#!/usr/bin/env bash
# Builds SDL2 for a handheld's own Linux, as the game's pads need it there: a
# static library with the joystick and game controller parts only, over the
# Linux event devices (/dev/input/event*, whose coming and going SDL watches
# with inotify), and the events and threads they need. No video, audio,
# render, haptic, sensor, power or HID parts, no libudev, D-Bus or dlopen:
# the console's Allegro keeps the screen, the keyboard and the sound, and a
# static game can load nothing at run time.
#
#   bash scripts/sdl-console.sh ARCH      (amd64, arm64 or armhf)
#
# Prints the install prefix on the last line of standard output (progress
# goes to standard error): include/SDL2/, lib/libSDL2.a, lib/pkgconfig/ and
# build.log. The prefix is
#   ${XDG_CACHE_HOME:-~/.cache}/skarvelin/sdl-console/<arch>-<key>
# where the key stands for the source tarball and this script, as in
# scripts/allegro-console.sh: a prefix made before by the same script is
# taken at once. The source is Debian's upstream tarball of libsdl2, checked
# against its .dsc (scripts/debian-source.sh); no Debian patch is applied.
# ARCH other than the machine's own is built with Debian's cross compiler
# for it; compiles go through the project's ccache when it is installed. The
# build fails unless the Linux joystick driver and the game controller layer
# are in libSDL2.a and no video or audio driver is.
set -euo pipefail
cd "$(dirname "$0")/.."
SCRIPT="$PWD/scripts/$(basename "${BASH_SOURCE[0]}")"

ARCH="${1:?usage: sdl-console.sh amd64|arm64|armhf}"
case "$ARCH" in
  amd64) TRIPLET=x86_64-linux-gnu; PROCESSOR=x86_64 ;;
  arm64) TRIPLET=aarch64-linux-gnu; PROCESSOR=aarch64 ;;
  armhf) TRIPLET=arm-linux-gnueabihf; PROCESSOR=arm ;;
  *) echo "sdl-console: unknown architecture $ARCH (amd64, arm64, armhf)" >&2; exit 2 ;;
esac
NATIVE=0
[ "$(dpkg --print-architecture)" = "$ARCH" ] && NATIVE=1

CACHE="${XDG_CACHE_HOME:-${HOME:?neither XDG_CACHE_HOME nor HOME is set}/.cache}/skarvelin"
OUT="$CACHE/sdl-console"

# say TEXT: a progress line, on standard error (standard output is the prefix).
say() { echo "sdl-console: $*" >&2; }

sdl_tar=$(bash scripts/debian-source.sh libsdl2 | tail -n 1)
case "$sdl_tar" in */libsdl2_2.26.5+dfsg.orig.tar.gz) ;; *)
  echo "sdl-console: Debian offers $(basename "$sdl_tar"), not SDL 2.26.5" >&2; exit 1 ;; esac

key=$({ sha256sum "$sdl_tar" | cut -d' ' -f1; sha256sum "$SCRIPT" | cut -d' ' -f1; } |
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
PACKAGES=(cmake make binutils gcc)
[ "$NATIVE" = 1 ] || PACKAGES+=("gcc-$TRIPLET")
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  say "installing ${missing[*]}"
  $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq >&2
  $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# --- the build, aside -------------------------------------------------------------
# Made in a folder of its own and moved in whole, as the Allegro build is.
mkdir -p "$OUT"
work=$(mktemp -d "$OUT/.$ARCH.XXXXXX")
log="$work/build.log"
exec 3>&2
trap 'status=$?; if [ $status -ne 0 ] && cp "$log" "$OUT/$ARCH-$key.failed.log" 2>/dev/null; then
  tail -n 40 "$log" >&3; echo "sdl-console: failed; the whole log is $OUT/$ARCH-$key.failed.log" >&3; fi
  rm -rf "$work"' EXIT
stage="$work/stage"
: >"$log"
tar -xzf "$sdl_tar" -C "$work"
src="$work/SDL2-2.26.5"
# SDL's dynamic API would let a variable of the environment load another SDL
# with dlopen, which a static game cannot do. SDL turns it off only by an
# edit of its header (a -D is refused), made here and checked: the one change
# to Debian's source.
dynapi="$src/src/dynapi/SDL_dynapi.h"
sed -i 's|^#if defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE .*$|#if 1 /* linked into a static game */\n#define SDL_DYNAMIC_API 0\n#elif defined(TARGET_OS_IPHONE) \&\& TARGET_OS_IPHONE|' "$dynapi"
grep -q '^#if 1 /\* linked into a static game \*/$' "$dynapi" ||
  { echo "sdl-console: SDL's dynamic API could not be turned off in $dynapi" >&2; exit 1; }
[ -f "$src/CMakeLists.txt" ] || { echo "sdl-console: no CMakeLists.txt in the SDL source" >&2; exit 1; }

cmake_args=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
  "-DCMAKE_INSTALL_PREFIX=$PREFIX" -Wno-dev --no-warn-unused-cli)
if command -v ccache >/dev/null; then
  if [ -z "${CCACHE_DIR:-}" ]; then
    export CCACHE_DIR="$CACHE/ccache"
    ccache --max-size=2G >/dev/null 2>&1 || true
  fi
  export CCACHE_BASEDIR="$work" CCACHE_NOHASHDIR=1
  cmake_args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ "$NATIVE" = 0 ]; then
  cat >"$work/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR $PROCESSOR)
set(CMAKE_C_COMPILER $TRIPLET-gcc)
set(CMAKE_LIBRARY_ARCHITECTURE $TRIPLET)
set(CMAKE_FIND_ROOT_PATH /usr/$TRIPLET)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /nonexistent)
EOF
  cmake_args+=("-DCMAKE_TOOLCHAIN_FILE=$work/toolchain.cmake")
  NM="$TRIPLET-nm"
  CC="$TRIPLET-gcc"
else
  NM="nm"
  CC="gcc"
fi

# The subsystems a pad needs (events, joystick and game controller, threads,
# timers, atomics, files for the mapping file) and nothing else. libudev is
# left out even when its header is installed: without it SDL finds pads by
# watching /dev/input, which every handheld's Linux has. No pkg-config
# lookups reach the host's libraries (D-Bus, IBus, samplerate, ...).
say "building SDL 2.26.5 for $ARCH in $work"
sdl_options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  -DSDL2_DISABLE_UNINSTALL=ON -DSDL_CCACHE=OFF -DSDL_RPATH=OFF
  -DSDL_ATOMIC=ON -DSDL_EVENTS=ON -DSDL_JOYSTICK=ON -DSDL_THREADS=ON -DSDL_TIMERS=ON -DSDL_FILE=ON
  -DSDL_CPUINFO=ON
  -DSDL_AUDIO=OFF -DSDL_VIDEO=OFF -DSDL_RENDER=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF
  -DSDL_LOADSO=OFF -DSDL_FILESYSTEM=OFF -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
  -DSDL_DBUS=OFF -DSDL_IBUS=OFF -DSDL_LIBSAMPLERATE=OFF -DSDL_SYSTEM_ICONV=OFF
  -DSDL_X11=OFF -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF -DSDL_RPI=OFF -DSDL_VIVANTE=OFF -DSDL_VULKAN=OFF
  -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_OFFSCREEN=OFF -DSDL_DUMMYVIDEO=OFF
  -DSDL_OSS=OFF -DSDL_ALSA=OFF -DSDL_JACK=OFF -DSDL_ESD=OFF -DSDL_PIPEWIRE=OFF -DSDL_PULSEAUDIO=OFF
  -DSDL_ARTS=OFF -DSDL_NAS=OFF -DSDL_SNDIO=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF
  -DHAVE_LIBUDEV_H=0 -DPKG_CONFIG_EXECUTABLE=/nonexistent)
{
  cmake -S "$src" -B "$work/build" "${cmake_args[@]}" "${sdl_options[@]}"
  cmake --build "$work/build" -j2
  DESTDIR="$stage" cmake --install "$work/build"
} >>"$log" 2>&1

# --- what went in ----------------------------------------------------------------
lib="$stage$PREFIX/lib/libSDL2.a"
[ -f "$lib" ] || { echo "sdl-console: no libSDL2.a was built" >&2; exit 1; }
symbols=$("$NM" -A "$lib" 2>/dev/null)
# has PATTERN WHAT: fails the build unless libSDL2.a's symbols match PATTERN.
has() {
  grep -qE "$1" <<<"$symbols" || { echo "sdl-console: no $2 in libSDL2.a" >&2; exit 1; }
}
has ' [DdR] SDL_LINUX_JoystickDriver$' "Linux joystick driver"
has ' T SDL_GameControllerOpen$' "game controller layer"
has ' T SDL_GameControllerAddMappingsFromRW$' "mapping reader"
if grep -qE ' [DdRT] (X11_|Wayland_|KMSDRM_|ALSA_|PULSEAUDIO_|DSP_|SDL_UDEV_|HIDAPI_)' <<<"$symbols"; then
  echo "sdl-console: libSDL2.a holds a video, audio, udev or HID driver" >&2
  exit 1
fi
if grep -qE ' U dlopen$' <<<"$symbols"; then
  echo "sdl-console: libSDL2.a calls dlopen, which a static game cannot" >&2
  exit 1
fi
grep -q '^#define HAVE_INOTIFY 1' "$stage$PREFIX/include/SDL2/SDL_config.h" ||
  { echo "sdl-console: SDL was built without inotify: pads plugged in later would not be seen" >&2; exit 1; }
{
  echo "== SDL subsystems"
  grep -E '^#define SDL_[A-Z]+_DISABLED' "$stage$PREFIX/include/SDL2/SDL_config.h" || true
} >>"$log"

{
  echo "arch $ARCH ($TRIPLET), key $key"
  sha256sum "$sdl_tar"
  "$CC" --version | head -n 1
} >"$stage$PREFIX/.built.tmp"
cp "$log" "$stage$PREFIX/build.log"
mv "$stage$PREFIX/.built.tmp" "$stage$PREFIX/.built"
mv -T "$stage$PREFIX" "$PREFIX" 2>/dev/null || [ -f "$PREFIX/.built" ]
rm -f "$OUT/$ARCH-$key.failed.log"
say "$ARCH done: $PREFIX"
echo "$PREFIX"
