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
# shellcheck source=SCRIPTDIR/lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=SCRIPTDIR/console-lib.sh
. "$(dirname "$0")/console-lib.sh"
cd "$(dirname "$0")/.."
SCRIPT="$PWD/scripts/$(basename "${BASH_SOURCE[0]}")"

console_arch sdl-console "${1:?usage: sdl-console.sh amd64|arm64|armhf}"
sdl_tar=$(console_source libsdl2 libsdl2_2.26.5+dfsg.orig.tar.gz "SDL 2.26.5")
console_prefix "$SCRIPT" "$sdl_tar"

# --- what the build needs ------------------------------------------------------
console_packages cmake make binutils gcc

# --- the build, aside -------------------------------------------------------------
console_work
tar -xzf "$sdl_tar" -C "$WORK"
src="$WORK/SDL2-2.26.5"
# SDL's dynamic API would let a variable of the environment load another SDL
# with dlopen, which a static game cannot do. SDL turns it off only by an
# edit of its header (a -D is refused), made here and checked: the one change
# to Debian's source.
dynapi="$src/src/dynapi/SDL_dynapi.h"
sed -i 's|^#if defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE .*$|#if 1 /* linked into a static game */\n#define SDL_DYNAMIC_API 0\n#elif defined(TARGET_OS_IPHONE) \&\& TARGET_OS_IPHONE|' "$dynapi"
grep -q '^#if 1 /\* linked into a static game \*/$' "$dynapi" ||
  { echo "sdl-console: SDL's dynamic API could not be turned off in $dynapi" >&2; exit 1; }
[ -f "$src/CMakeLists.txt" ] || { echo "sdl-console: no CMakeLists.txt in the SDL source" >&2; exit 1; }

console_cmake "/usr/$TRIPLET" /nonexistent

# The subsystems a pad needs (events, joystick and game controller, threads,
# timers, atomics, files for the mapping file) and nothing else. libudev is
# left out even when its header is installed: without it SDL finds pads by
# watching /dev/input, which every handheld's Linux has. No pkg-config
# lookups reach the host's libraries (D-Bus, IBus, samplerate, ...).
say "building SDL 2.26.5 for $ARCH in $WORK"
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
  cmake -S "$src" -B "$WORK/build" "${CMAKE_ARGS[@]}" "${sdl_options[@]}"
  cmake --build "$WORK/build" -j2
  DESTDIR="$STAGE" cmake --install "$WORK/build"
} >>"$LOG" 2>&1

# --- what went in ----------------------------------------------------------------
LIBRARY=libSDL2.a
lib="$STAGE$PREFIX/lib/libSDL2.a"
[ -f "$lib" ] || { echo "sdl-console: no libSDL2.a was built" >&2; exit 1; }
SYMBOLS=$("$NM" -A "$lib" 2>/dev/null)
has ' [DdR] SDL_LINUX_JoystickDriver$' "Linux joystick driver"
has ' T SDL_GameControllerOpen$' "game controller layer"
has ' T SDL_GameControllerAddMappingsFromRW$' "mapping reader"
if grep -qE ' [DdRT] (X11_|Wayland_|KMSDRM_|ALSA_|PULSEAUDIO_|DSP_|SDL_UDEV_|HIDAPI_)' <<<"$SYMBOLS"; then
  echo "sdl-console: libSDL2.a holds a video, audio, udev or HID driver" >&2
  exit 1
fi
if grep -qE ' U dlopen$' <<<"$SYMBOLS"; then
  echo "sdl-console: libSDL2.a calls dlopen, which a static game cannot" >&2
  exit 1
fi
grep -q '^#define HAVE_INOTIFY 1' "$STAGE$PREFIX/include/SDL2/SDL_config.h" ||
  { echo "sdl-console: SDL was built without inotify: pads plugged in later would not be seen" >&2; exit 1; }
{
  echo "== SDL subsystems"
  grep -E '^#define SDL_[A-Z]+_DISABLED' "$STAGE$PREFIX/include/SDL2/SDL_config.h" || true
} >>"$LOG"

console_install
