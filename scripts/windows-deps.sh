#!/usr/bin/env bash
# Builds every library the 64-bit Windows build of the game links, as static
# archives, with Debian's MinGW-w64 cross compilers; installs those compilers,
# Wine and Xvfb first. Prints the prefix it filled on the last line of stdout.
#
#   bash scripts/windows-deps.sh          the prefix, built once
#   bash scripts/windows-deps.sh check    the same, then a small Windows
#                                         program built against it and run
#                                         under Wine on an Xvfb desktop
#
# The sources are Debian's upstream tarballs (scripts/debian-source.sh):
# zlib, libpng, FreeType, Allegro 4.4 with loadpng and jpgalleg, DUMB with its
# Allegro glue, and SDL2 reduced to its game controller layer. The prefix is
# ${XDG_CACHE_HOME:-~/.cache}/skarvelin/mingw64/<key>, where the key stands
# for the tarballs, this script, cmake/toolchain-mingw64.cmake and the
# compilers' version: any clone on the machine with the same ones finds it
# made, and a change to any of them makes a new one. Its README says what a
# program built against it needs. Progress and times go to stderr.
#
# The check leaves the program's screenshot in
# ${XDG_CACHE_HOME:-~/.cache}/skarvelin/mingw64/check/smoke.png.
set -euo pipefail
# shellcheck source=SCRIPTDIR/lib.sh
. "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/.."
root=$PWD
MODE="${1:-build}"
case "$MODE" in
  build | check) ;;
  *) echo "usage: windows-deps.sh [check]" >&2; exit 2 ;;
esac

TRIPLET=x86_64-w64-mingw32
CACHE="${XDG_CACHE_HOME:-${HOME:?neither XDG_CACHE_HOME nor HOME is set}/.cache}/skarvelin"
MINGW="$CACHE/mingw64"
JOBS=2

# say MESSAGE: a progress line, on stderr (stdout carries the prefix).
say() { echo "$*" >&2; }

# --- the packages ------------------------------------------------------------
# The posix-threads compilers (the game uses std::mutex and std::thread); Wine
# 64-bit only, with Debian's wrapper (wine, wineboot); Xvfb, ImageMagick
# and xdotool for the check's desktop, screenshot and key; the check's font;
# a sound server for the check's music to play to.
PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix cmake ninja-build pkgconf
  xz-utils bzip2 wine64 wine xvfb imagemagick xdotool fonts-liberation
  pulseaudio pulseaudio-utils nsis zip unzip)
install_missing "${PACKAGES[@]}"

# --- the sources ---------------------------------------------------------------
# The tarballs: the first fetched on its own (debian-source.sh may have to
# add apt's source entry), the others side by side.
SOURCES=(zlib=zlib:1.2.13 libpng=libpng1.6:1.6.39 freetype=freetype:2.12.1
  allegro=allegro4.4:4.4.3.1 dumb=libdumb:0.9.3 sdl2=libsdl2:2.26.5)
found=$(mktemp -d)
trap 'rm -rf "$found"' EXIT
pids=()
for entry in "${SOURCES[@]}"; do
  name=${entry%%=*} wanted=${entry#*=}
  if [ "$entry" = "${SOURCES[0]}" ]; then
    source_tarball "${wanted%%:*}" "${wanted#*:}" >"$found/$name"
  else
    source_tarball "${wanted%%:*}" "${wanted#*:}" >"$found/$name" &
    pids+=($!)
  fi
done
for pid in "${pids[@]}"; do wait "$pid"; done
declare -A TARBALL
for entry in "${SOURCES[@]}"; do
  name=${entry%%=*}
  TARBALL[$name]=$(cat "$found/$name")
done

key=$( {
  sha256sum "${TARBALL[@]}" | cut -d' ' -f1 | sort
  sha256sum scripts/windows-deps.sh cmake/toolchain-mingw64.cmake | cut -d' ' -f1
  "$TRIPLET-gcc-posix" --version | head -n 1
  dpkg-query -W -f='${Version}\n' mingw-w64-x86-64-dev
} | sha256sum | cut -c1-12)
prefix="$MINGW/$key"

# --- the build -----------------------------------------------------------------
# Each library is configured with the toolchain file the game uses, built in
# a folder of its own under $BUILD and installed into $STAGE; the whole is
# moved to the prefix at the end, its paths rewritten. Both folders have
# fixed paths, whatever the key: a rebuild after this script changes sees the
# same compile lines and takes unchanged compiles from ccache. A library's
# output goes to a log that is shown when it fails.
BUILD="$MINGW/build"
STAGE="$MINGW/stage"
LOGS="$MINGW/logs"
CMAKE_ARGS=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake"
  -DSKARVELIN_MINGW_PREFIX="$STAGE" -DCMAKE_INSTALL_PREFIX="$STAGE"
  -DCMAKE_CROSSCOMPILING_EMULATOR= -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  -Wno-dev --no-warn-unused-cli)
if command -v ccache >/dev/null; then
  export CCACHE_DIR="${CCACHE_DIR:-$CACHE/ccache}" CCACHE_BASEDIR="$MINGW" CCACHE_NOHASHDIR=1
  CMAKE_ARGS+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# unpack NAME: the library's sources, fresh, in $BUILD/NAME/src; prints the folder.
unpack() {
  rm -rf "${BUILD:?}/$1"
  mkdir -p "$BUILD/$1/src"
  tar -xf "${TARBALL[$1]}" -C "$BUILD/$1/src" --strip-components=1
  echo "$BUILD/$1/src"
}

# cmake_install NAME SOURCE [ARGS...]: configures, builds and installs one
# library; the time of each phase goes to fd 3 (step's stderr).
cmake_install() {
  local name=$1 src=$2 t0=$SECONDS t1 t2
  shift 2
  cmake -S "$src" -B "$BUILD/$name/build" "${CMAKE_ARGS[@]}" "$@" || return 1
  t1=$SECONDS
  cmake --build "$BUILD/$name/build" -j"$JOBS" || return 1
  t2=$SECONDS
  cmake --install "$BUILD/$name/build" || return 1
  echo "   configure $((t1 - t0)) s, build $((t2 - t1)) s, install $((SECONDS - t2)) s" >&3
}

# zlib's own CMake file builds a DLL from a resource file the Debian tarball
# leaves out, and its configure script refuses MinGW: the static library is
# built from its sources here.
build_zlib() {
  local src
  src=$(unpack zlib)
  cat >"$src/../CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.13)
project(zlib C)
file(GLOB sources ${CMAKE_SOURCE_DIR}/src/*.c)
add_library(z STATIC ${sources})
install(TARGETS z ARCHIVE DESTINATION lib)
install(FILES src/zlib.h src/zconf.h DESTINATION include)
EOF
  cmake_install zlib "$src/.."
}

# libpng by its own CMake file, the static library alone; zlib from the prefix.
build_libpng() {
  local src
  src=$(unpack libpng)
  cmake_install libpng "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF
}

# FreeType without gzip-compressed fonts, so without zlib: CMake's
# FindFreetype, which the game uses, links libfreetype.a alone, and the copy
# of zlib FreeType would otherwise build in clashes with libz.a (both define
# inflate_table, crc32_z...). The game's font is a plain TrueType file.
build_freetype() {
  local src
  src=$(unpack freetype)
  sed -i 's|^#define FT_CONFIG_OPTION_USE_ZLIB$|/* #undef FT_CONFIG_OPTION_USE_ZLIB */|' \
    "$src/include/freetype/config/ftoption.h"
  if grep -q '^#define FT_CONFIG_OPTION_USE_ZLIB' "$src/include/freetype/config/ftoption.h"; then
    echo "FreeType's options still use zlib: its ftoption.h changed" >&2
    return 1
  fi
  cmake_install freetype "$src" -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE \
    -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
}

# Allegro 4.4.3.1 as written needs these mends for 64-bit Windows and Wine:
# - its keyboard and mouse are DirectInput's devices of "emulation level 2",
#   which Wine does not have: the plain ones are asked for when those fail
#   (on Windows the first still succeeds), or install_keyboard fails;
# - its window thread, told a message waits (MsgWaitForMultipleObjects),
#   peeks at it and then waits for it in GetMessage; when the peeked message
#   is gone by then (Wine handles some of its own inside PeekMessage) the
#   thread sleeps in GetMessage while install_keyboard waits for it to take
#   the keyboard's event: the thread now takes each message as it peeks;
# - the windowed DirectDraw driver's exit restores the window's style while
#   it holds the drawing lock; Wine deactivates a window whose style changes,
#   and the window thread, switching the program out, waits for that lock
#   while the exit waits for the window thread: a program closed with its
#   window in front hangs. The lock is let go first, as the GDI driver does;
# - the GDI driver's painter runs on the timer thread, which holds the timers'
#   lock while it runs, and waited there for the drawing lock; the closing of
#   a mode holds the drawing lock and then takes the timers' lock to stop the
#   painter (and a key let go on a switch out does too, for its repeat): a
#   switch to full screen or back now and then hung the game (in about half
#   the runs of the full-screen test). The painter now leaves a frame whose
#   drawing lock is taken to the next tick;
# - the GDI driver sets its windows to pause when in the background, between
#   opening a mode and the game's own choice (keep running): a window that
#   loses the keyboard in that moment, as it may while it changes its style,
#   left the timer thread waiting for a switch in that never releases it
#   once the game runs in the background. It keeps running from the start;
# - its MinGW header calls every Windows machine a 386 (ALLEGRO_I386), for
#   64-bit too: triangle() and quad3d() then pass their corners to polygon()
#   as an array taken from the stack, which x86-64's calls do not lay out
#   so (triangle() crashed), and fixmul() rounds through floating point
#   where Linux's 64-bit product truncates. Only a 386 is called one now;
# - a few places keep an address in an unsigned long, 32 bits on Windows, and
#   cut pointers above 4 GB: glyphs drawn by textout, floodfill, 24-bit
#   gouraud sprites, the WaveOut and GDI drivers, MIDI input's callback.
# Each mend is checked to be in, so that a new tarball cannot silently skip it.
patch_allegro() {
  local src=$1 file text
  sed -E -i 's/^( *)hr = IDirectInput_CreateDevice\((\w+), &GUID_Sys(Keyboard|Mouse)Em2, (.*)$/&\n\1if (FAILED(hr))\n\1   hr = IDirectInput_CreateDevice(\2, \&GUID_Sys\3, \4/' \
    "$src/src/win/wkeybd.c" "$src/src/win/wmouse.c"
  sed -i 's/while (PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {/while (PeekMessage(\&msg, NULL, 0, 0, PM_REMOVE)) {/; s/if (GetMessage(&msg, NULL, 0, 0)) {/if (msg.message != WM_QUIT) {/' \
    "$src/src/win/wwnd.c"
  sed -z -i 's/\n   gfx_directx_exit(NULL);\n\n   _exit_gfx_critical();\n}/\n   _exit_gfx_critical();\n\n   gfx_directx_exit(NULL);\n}/' \
    "$src/src/win/wddwin.c" "$src/src/win/wddovl.c"
  sed -i 's/^#define ALLEGRO_I386$/#ifdef __i386__\n   #define ALLEGRO_I386\n#endif/' \
    "$src/include/allegro/platform/almngw32.h"
  sed -i 's/unsigned long addr;/uintptr_t addr;    /' "$src/src/glyph.c" "$src/src/flood.c"
  sed -i 's/bmp_read24((unsigned long)(/bmp_read24((uintptr_t)(/' "$src/src/gsprite.c"
  sed -i 's/_mix_some_samples((unsigned long) */_mix_some_samples((uintptr_t)/' "$src/src/win/wsndwo.c"
  sed -i 's/(unsigned long)screen_surf/(uintptr_t)screen_surf/' "$src/src/win/wgdi.c"
  sed -i '/render_semaphore = TRUE;/,/_enter_gfx_critical();/ s/^   _enter_gfx_critical();$/   if (!TryEnterCriticalSection(\&gfx_crit_sect)) {\n      render_semaphore = FALSE;\n      return;\n   }\n   gfx_crit_sect_nesting++;/' \
    "$src/src/win/wgdi.c"
  sed -i 's/set_display_switch_mode(SWITCH_PAUSE);/set_display_switch_mode(SWITCH_BACKGROUND);/' "$src/src/win/wgdi.c"
  ! grep -q SWITCH_PAUSE "$src/src/win/wgdi.c" ||
    { echo "mend not made in src/win/wgdi.c: the GDI driver still pauses in the background"; return 1; }
  sed -i 's/(DWORD)midi_in_proc/(DWORD_PTR)midi_in_proc/; s/(DWORD)NULL, CALLBACK_FUNCTION/(DWORD_PTR)NULL, CALLBACK_FUNCTION/' \
    "$src/src/win/wmidi.c"
  for file in wddwin.c wddovl.c; do
    tr -s ' \n' ' ' <"$src/src/win/$file" | grep -qF '_exit_gfx_critical(); gfx_directx_exit(NULL); }' ||
      { echo "mend not made in src/win/$file: the lock let go before gfx_directx_exit"; return 1; }
  done
  while read -r file text; do
    grep -qF -- "$text" "$src/$file" || { echo "mend not made in $file: $text"; return 1; }
  done <<'EOF'
src/win/wkeybd.c &GUID_SysKeyboard, &key_dinput_device
src/win/wmouse.c &GUID_SysMouse, &mouse_dinput_device
src/win/wwnd.c while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
src/win/wwnd.c if (msg.message != WM_QUIT) {
include/allegro/platform/almngw32.h #ifdef __i386__
src/glyph.c uintptr_t addr;
src/flood.c uintptr_t addr;
src/gsprite.c bmp_read24((uintptr_t)(
src/win/wsndwo.c _mix_some_samples((uintptr_t)(digiwobufdata+
src/win/wsndwo.c _mix_some_samples((uintptr_t)digiwobufdata,
src/win/wgdi.c (uintptr_t)screen_surf
src/win/wgdi.c if (!TryEnterCriticalSection(&gfx_crit_sect)) {
src/win/wmidi.c (DWORD_PTR)midi_in_proc
EOF
}

# Allegro's Windows drivers (DirectDraw, DirectInput, DirectSound, WaveOut)
# are all it has there; loadpng finds libpng and zlib in the prefix.
build_allegro() {
  local src
  src=$(unpack allegro)
  patch_allegro "$src"
  cmake_install allegro "$src" -DSHARED=OFF -DWANT_EXAMPLES=OFF -DWANT_TOOLS=OFF \
    -DWANT_TESTS=OFF -DWANT_DOCS=OFF -DWANT_ALLEGROGL=OFF -DWANT_LOGG=OFF \
    -DWANT_LOADPNG=ON -DWANT_JPGALLEG=ON
}

# DUMB's makefile asks its questions on a terminal: its two libraries are
# built from their folders here. The IT loader's envelope gets its bound
# (CVE-2006-3668: an envelope of more than 25 nodes overran the array).
build_dumb() {
  local src
  src=$(unpack dumb)
  sed -i 's|^\(\s*\)envelope->n_nodes = dumbfile_getc(f);$|&\n\1if (envelope->n_nodes > 25) return -1;|' \
    "$src/src/it/itread.c"
  grep -q 'n_nodes > 25' "$src/src/it/itread.c"
  cat >"$src/../CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.13)
project(dumb C)
file(GLOB dumb_sources src/src/core/*.c src/src/helpers/*.c src/src/it/*.c)
file(GLOB aldmb_sources src/src/allegro/*.c)
add_library(dumb STATIC ${dumb_sources})
add_library(aldmb STATIC ${aldmb_sources})
foreach(target dumb aldmb)
  target_include_directories(${target} PRIVATE src/include)
  target_compile_definitions(${target} PRIVATE DUMB_DECLARE_DEPRECATED)
endforeach()
find_path(ALLEGRO_INCLUDE_DIR allegro.h REQUIRED)
target_include_directories(aldmb PRIVATE ${ALLEGRO_INCLUDE_DIR})
install(TARGETS dumb aldmb ARCHIVE DESTINATION lib)
install(FILES src/include/dumb.h src/include/aldumb.h DESTINATION include)
EOF
  cmake_install dumb "$src/.."
}

# SDL2 for its game controller layer: joysticks (XInput, DirectInput,
# RawInput, HIDAPI, and the virtual ones the tests use), haptics, events. Its
# Windows video driver stays in, unused: the joysticks' and haptics' helper
# window lives there (without it the library does not link). No renderer,
# OpenGL, Vulkan or audio. No SDL2main: it would put -Dmain=SDL_main in
# sdl2.pc's flags, and Allegro already provides the program's entry.
build_sdl2() {
  local src
  src=$(unpack sdl2)
  cmake_install sdl2 "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON -DSDL_CCACHE=OFF \
    -DSDL_VIDEO=ON -DSDL_RENDER=OFF -DSDL_AUDIO=OFF -DSDL_POWER=OFF \
    -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_RENDER_D3D=OFF \
    -DSDL_WASAPI=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYVIDEO=OFF \
    -DSDL_OFFSCREEN=OFF -DSDL_DIRECTX=ON -DSDL_XINPUT=ON -DSDL_HIDAPI=ON \
    -DSDL_JOYSTICK=ON -DSDL_HAPTIC=ON -DSDL_EVENTS=ON -DSDL_VIRTUAL_JOYSTICK=ON
}

# The pkg-config files a static-only prefix wants: everything a library needs
# in plain Libs (CMake's pkg_check_modules asks without --static), and
# Allegro's three, which its CMake file writes on Unix only.
write_pkgconfig() {
  local pc="$STAGE/lib/pkgconfig"
  mkdir -p "$pc"
  # pc_file NAME DESCRIPTION VERSION REQUIRES CFLAGS LIBS
  pc_file() {
    printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: %s\nDescription: %s\nVersion: %s\nRequires: %s\nCflags: -I${includedir} %s\nLibs: -L${libdir} %s\n' \
      "$prefix" "$1" "$2" "$3" "$4" "$5" "$6" >"$pc/$1.pc"
  }
  pc_file zlib "zlib compression library" 1.2.13 "" "" "-lz"
  pc_file allegro "Allegro 4 game programming library (static)" 4.4.3 "" "-DALLEGRO_STATICLINK" \
    "-lalleg -lkernel32 -luser32 -lgdi32 -lcomdlg32 -lole32 -ldinput -lddraw -ldxguid -lwinmm -ldsound"
  pc_file loadpng "Allegro 4 PNG loader" 4.4.3 "allegro libpng" "" "-lloadpng"
  pc_file jpgalleg "Allegro 4 JPEG loader" 4.4.3 "allegro" "" "-ljpgalleg"
  pc_file aldmb "DUMB module player with its Allegro 4 glue" 0.9.3 "allegro" "" "-laldmb -ldumb"
  local f
  for f in "$pc"/*.pc; do
    # Libs.private and Requires.private folded into Libs and Requires; SDL's
    # -mwindows dropped, so that the program chooses its own subsystem.
    awk '
      /^Libs\.private:/ { sub(/^Libs\.private:/, ""); libs_private = libs_private $0; next }
      /^Requires\.private:/ { sub(/^Requires\.private:/, ""); req_private = req_private $0; next }
      { lines[++n] = $0 }
      END {
        for (i = 1; i <= n; i++) {
          line = lines[i]
          if (line ~ /^Libs:/) line = line libs_private
          if (line ~ /^Requires:/ && req_private != "") line = line (line ~ /:[ \t]*$/ ? "" : ",") req_private
          gsub(/ -mwindows/, "", line)
          print line
        }
      }' "$f" >"$f.new"
    mv "$f.new" "$f"
  done
}

# What a program built against the prefix needs, for whoever finds the folder.
write_readme() {
  cat >"$STAGE/README" <<EOF
Static libraries for 64-bit Windows (MinGW-w64, posix threads), made by
scripts/windows-deps.sh of Skarvelin.

Build with cmake/toolchain-mingw64.cmake -DSKARVELIN_MINGW_PREFIX=$prefix

include/            allegro.h winalleg.h allegro/ loadpng.h jpgalleg.h dumb.h
                    aldumb.h png.h zlib.h freetype2/ SDL2/
lib/liballeg.a      Allegro 4.4.3.1 with mends for 64-bit Windows and Wine
                    (scripts/windows-deps.sh says which); compile with
                    -DALLEGRO_STATICLINK (the toolchain file adds it); link
                    after it: kernel32 user32 gdi32 comdlg32 ole32 dinput
                    ddraw dxguid winmm dsound
lib/libloadpng.a    then libpng16.a (libpng.a) and libz.a
lib/libjpgalleg.a
lib/libaldmb.a      before libdumb.a, both before liballeg.a
lib/libfreetype.a   without gzip-compressed fonts: no zlib needed
lib/libSDL2.a       for joysticks, game controllers, haptics and events (its
                    Windows video driver is in, unused); no SDL2main: keep
                    your own main, or define SDL_MAIN_HANDLED before SDL.h
                    in the file that holds it; link
                    after it: setupapi winmm imm32 version oleaut32 ole32 ...
lib/pkgconfig/      allegro loadpng jpgalleg aldmb sdl2 freetype2 libpng zlib,
                    every dependency in Libs (no --static needed)

Link with -static -static-libgcc -static-libstdc++ (the toolchain file does):
the .exe then needs no DLL but Windows' own.
EOF
}

# Each library's build is a step (scripts/lib.sh) whose output goes to a log
# alone, kept in $LOGS (the last build's); its end is shown when it fails.
# The steps' lines go to stderr with the rest of the progress.
build_prefix() {
  rm -rf "$prefix" "$BUILD" "$STAGE" "$LOGS"
  mkdir -p "$BUILD" "$STAGE" "$LOGS"
  local STEP_LOGS=$LOGS STEP_QUIET=1
  step zlib build_zlib
  step libpng build_libpng
  step freetype build_freetype
  step allegro build_allegro
  step dumb build_dumb
  step sdl2 build_sdl2
  write_pkgconfig
  write_readme
  finish_prefix "$STAGE" "$prefix"
  rm -rf "$BUILD"
}

make_prefix_once "$MINGW" "$prefix" "the Windows libraries" build_prefix

if [ "$MODE" = check ]; then
  bash tests/windows/run_smoke.sh "$prefix" "$MINGW/check" >&2
fi
echo "$prefix"
