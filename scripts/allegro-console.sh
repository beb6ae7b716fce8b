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
# shellcheck source=SCRIPTDIR/lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=SCRIPTDIR/console-lib.sh
. "$(dirname "$0")/console-lib.sh"
cd "$(dirname "$0")/.."
SCRIPT="$PWD/scripts/$(basename "${BASH_SOURCE[0]}")"

console_arch allegro-console "${1:?usage: allegro-console.sh amd64|arm64|armhf}"

# The sources, fetched once and checked.
allegro_tar=$(console_source allegro4.4 allegro4.4_4.4.3.1.orig.tar.gz "Allegro 4.4.3.1")
dumb_tar=$(console_source libdumb libdumb_0.9.3.orig.tar.gz "DUMB 0.9.3")
console_prefix "$SCRIPT" "$allegro_tar" "$dumb_tar"

# --- what the build needs ------------------------------------------------------
# The cross compiler brings the target's C library and kernel headers
# (linux/fb.h, linux/joystick.h, sys/soundcard.h); loadpng's headers and the
# png and zlib libraries it is checked against come as multiarch packages.
WITH_CXX=1
packages=(cmake make binutils gcc g++ libpng-dev zlib1g-dev)
[ "$NATIVE" = 1 ] || packages+=("libpng-dev:$ARCH" "zlib1g-dev:$ARCH")
console_packages "${packages[@]}"

# --- the build, aside -------------------------------------------------------------
console_work
tar -xzf "$allegro_tar" -C "$WORK"
tar -xzf "$dumb_tar" -C "$WORK"
console_cmake "/usr/$TRIPLET /" "/usr/lib/$TRIPLET/pkgconfig:/usr/share/pkgconfig"

# Allegro: the Linux console port with only what a handheld has. VGA and
# SVGAlib are PC display hardware (VGA needs x86 port access, which ARM has
# not); tslib is a touch screen; modules would dlopen drivers from a
# folder the handheld does not have, so every driver is linked in.
say "building Allegro 4.4.3.1 for $ARCH in $WORK"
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
  cmake -S "$WORK/allegro-4.4.3.1" -B "$WORK/build-allegro" "${CMAKE_ARGS[@]}" "${allegro_options[@]}"
  cmake --build "$WORK/build-allegro" -j2
  DESTDIR="$STAGE" cmake --install "$WORK/build-allegro"
} >>"$LOG" 2>&1
# The pkg-config files of the add-ons left out are written all the same.
rm -f "$STAGE$PREFIX/lib/pkgconfig/allegrogl.pc" "$STAGE$PREFIX/lib/pkgconfig/logg.pc"

# DUMB has a hand-written Makefile that asks questions; the same sources and
# flags as its release build, as two static libraries.
say "building DUMB 0.9.3 for $ARCH"
cat >"$WORK/dumb-0.9.3/CMakeLists.txt" <<'EOF'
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
  cmake -S "$WORK/dumb-0.9.3" -B "$WORK/build-dumb" "${CMAKE_ARGS[@]}" \
    "-DALLEGRO_INCLUDE=$STAGE$PREFIX/include"
  cmake --build "$WORK/build-dumb" -j2
  DESTDIR="$STAGE" cmake --install "$WORK/build-dumb"
} >>"$LOG" 2>&1

# --- what went in ----------------------------------------------------------------
# The drivers a handheld needs, by the symbols that define them and by the
# driver lists that name them; and none of the desktop's.
LIBRARY=liballeg.a
SYMBOLS=$(cd "$STAGE$PREFIX/lib" && { "$NM" -A liballeg.a 2>/dev/null || nm -A liballeg.a; })
{
  echo "== drivers in liballeg.a"
  grep -E ' [DdU] (system_linux|gfx_fbcon|keydrv_linux_console|joystick_linux_analogue|digi_oss|system_xwin|digi_alsa)$' <<<"$SYMBOLS"
} >>"$LOG"
has ':lsystem\.c\.o:[0-9a-f]+ D system_linux$' "Linux console system driver (system_linux)"
has ':usystem\.c\.o: +U system_linux$' "console system driver in the system driver list"
has ':fbcon\.c\.o:[0-9a-f]+ D gfx_fbcon$' "frame-buffer driver (gfx_fbcon)"
has ':lgfxdrv\.c\.o: +U gfx_fbcon$' "frame-buffer driver in the graphics driver list"
has ':lkeybd\.c\.o:[0-9a-f]+ d keydrv_linux_console$' "console keyboard driver"
has ':ljoy\.c\.o:[0-9a-f]+ d joystick_linux_analogue$' "Linux joystick driver"
has ':uoss\.c\.o:[0-9a-f]+ D digi_oss$' "OSS sound driver"
if grep -qE ' D (system_xwin|digi_alsa)$' <<<"$SYMBOLS"; then
  echo "allegro-console: liballeg.a holds X11 or ALSA drivers" >&2
  exit 1
fi
for f in liballeg.a libloadpng.a libjpgalleg.a libdumb.a libaldmb.a; do
  [ -f "$STAGE$PREFIX/lib/$f" ] || { echo "allegro-console: no $f was built" >&2; exit 1; }
done

console_install
