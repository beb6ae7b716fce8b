#!/usr/bin/env bash
# Builds every library the browser build of the game links, as static
# archives for WebAssembly, with Debian's emscripten; installs emscripten (and
# node's modules it needs) first. Prints the prefix it filled on the last line
# of stdout.
#
#   bash scripts/web-deps.sh
#
# The sources are Debian's upstream tarballs (scripts/debian-source.sh,
# checked against their .dsc): zlib, libpng, FreeType (against our zlib),
# DUMB with its Allegro glue, and Allegro 4.4's core with loadpng, built
# without threads. Allegro's browser drivers are not in here: they are the
# project's own (web/allegro/), built with the game. The prefix is
# ${XDG_CACHE_HOME:-~/.cache}/skarvelin/web-deps/<key>, where the key stands
# for the tarballs, this script and emscripten's version: any clone on the
# machine with the same ones finds it made. Progress and times go to stderr.
set -euo pipefail
# shellcheck source=SCRIPTDIR/lib.sh
. "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/.."
CACHE="${XDG_CACHE_HOME:-${HOME:?neither XDG_CACHE_HOME nor HOME is set}/.cache}/skarvelin"
WEB="$CACHE/web-deps"
JOBS=4

# say MESSAGE: a progress line, on stderr (stdout carries the prefix).
say() { echo "$*" >&2; }

# --- the packages ------------------------------------------------------------
# emscripten brings its clang, binaryen and node; cmake and make build the
# libraries; zip makes the site's bundle.
PACKAGES=(emscripten cmake make xz-utils bzip2 zip)
install_missing "${PACKAGES[@]}"
# Debian's emscripten finds acorn and its other node modules only here.
export NODE_PATH=/usr/share/nodejs

# --- the sources ---------------------------------------------------------------
SOURCES=(zlib=zlib:1.2.13 libpng=libpng1.6:1.6.39 freetype=freetype:2.12.1
  allegro=allegro4.4:4.4.3.1 dumb=libdumb:0.9.3)
declare -A TARBALL
for entry in "${SOURCES[@]}"; do
  name=${entry%%=*} wanted=${entry#*=}
  TARBALL[$name]=$(source_tarball "${wanted%%:*}" "${wanted#*:}")
done

key=$( {
  sha256sum "${TARBALL[@]}" | cut -d' ' -f1 | sort
  sha256sum scripts/web-deps.sh | cut -d' ' -f1
  dpkg-query -W -f='${Version}\n' emscripten
} | sha256sum | cut -c1-12)
prefix="$WEB/$key"

# --- the build -----------------------------------------------------------------
# Fixed build and stage folders, whatever the key, as the Windows libraries'
# are; the stage is moved to the prefix at the end.
BUILD="$WEB/build"
STAGE="$WEB/stage"
LOGS="$WEB/logs"
# emcmake's own emulator option is one node 20 refuses, so CMake's try_run
# would fail without a word (and Allegro's constructor test with it, leaving
# its PNG and sample loaders unregistered): node is named here as it works.
CMAKE_ARGS=(-DCMAKE_INSTALL_PREFIX="$STAGE" -DCMAKE_PREFIX_PATH="$STAGE"
  -DCMAKE_FIND_ROOT_PATH="$STAGE" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch"
  -Wno-dev --no-warn-unused-cli)

# unpack NAME: the library's sources, fresh, in $BUILD/NAME/src; prints the folder.
unpack() {
  rm -rf "${BUILD:?}/$1"
  mkdir -p "$BUILD/$1/src"
  tar -xf "${TARBALL[$1]}" -C "$BUILD/$1/src" --strip-components=1
  echo "$BUILD/$1/src"
}

# cmake_install NAME SOURCE [ARGS...]: configures, builds and installs one
# library with emscripten's CMake toolchain.
cmake_install() {
  local name=$1 src=$2
  shift 2
  emcmake cmake -S "$src" -B "$BUILD/$name/build" "${CMAKE_ARGS[@]}" "$@" &&
    cmake --build "$BUILD/$name/build" -j"$JOBS" &&
    cmake --install "$BUILD/$name/build"
}

# zlib's CMake file wants the win32/ folder Debian's tarball leaves out; its
# configure script builds the static library.
build_zlib() {
  local src
  src=$(unpack zlib)
  (cd "$src" && emconfigure ./configure --static --prefix="$STAGE" &&
    emmake make -j"$JOBS" libz.a && emmake make install)
}

build_libpng() {
  local src
  src=$(unpack libpng)
  cmake_install libpng "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$STAGE"
}

# FreeType against our zlib: its own copy would clash with libz.a at link
# time. No other compressor or shaper.
build_freetype() {
  local src
  src=$(unpack freetype)
  cmake_install freetype "$src" -DFT_REQUIRE_ZLIB=TRUE -DZLIB_ROOT="$STAGE" \
    -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE \
    -DFT_DISABLE_BROTLI=TRUE
}

# Allegro's Unix port compiles for the browser as it is; these mends make it
# a library that runs there:
# - pthreads are found, and the library built multithreaded would call the
#   system driver's create_mutex, which a browser without threads has not:
#   the threads are left out;
# - its monotonic clock is in the C library: no librt to link;
# - the system driver list holds only system_none, and allegro_init fails
#   with an empty error: the browser's own system driver (system_web, of
#   web/allegro/) comes first.
# Each mend is checked to be in, so that a new tarball cannot silently skip it.
patch_allegro() {
  local src=$1
  sed -i 's/^\( *\)set(ALLEGRO_HAVE_LIBPTHREAD 1)$/\1if(NOT EMSCRIPTEN)\n\1   set(ALLEGRO_HAVE_LIBPTHREAD 1)\n\1endif()/' \
    "$src/CMakeLists.txt"
  sed -i '/^_DRIVER_INFO _system_driver_list\[\] =$/{s/^/#ifdef __EMSCRIPTEN__\nextern SYSTEM_DRIVER system_web;\n#endif\n/;n;s/^{$/&\n#ifdef __EMSCRIPTEN__\n   {  AL_ID('"'W','E','B',' '"'), \&system_web, TRUE },\n#endif/}' \
    "$src/src/unix/usystem.c"
  grep -q 'if(NOT EMSCRIPTEN)' "$src/CMakeLists.txt" || { echo "mend not made: threads"; return 1; }
  [ "$(grep -c '&system_web, TRUE' "$src/src/unix/usystem.c")" = 1 ] ||
    { echo "mend not made: system_web"; return 1; }
}

# The core, loadpng (libpng and zlib from the stage), no X11, no sound
# drivers of Unix, no examples.
build_allegro() {
  local src
  src=$(unpack allegro)
  patch_allegro "$src"
  cmake_install allegro "$src" -DSHARED=OFF -DWANT_EXAMPLES=OFF -DWANT_TOOLS=OFF \
    -DWANT_TESTS=OFF -DWANT_DOCS=OFF -DWANT_ALLEGROGL=OFF -DWANT_LOGG=OFF \
    -DWANT_LOADPNG=ON -DWANT_JPGALLEG=ON -DWANT_X11=OFF -DWANT_OSS=OFF -DWANT_ALSA=OFF \
    -DWANT_JACK=OFF -DWANT_SGIAUDIO=OFF -DWANT_MODULES=OFF -DWANT_LINUX_CONSOLE=OFF \
    -DRT_LIBRARY=c -DZLIB_ROOT="$STAGE" -DPNG_PNG_INCLUDE_DIR="$STAGE/include" \
    -DPNG_LIBRARY="$STAGE/lib/libpng16.a"
}

# DUMB's two libraries from their folders (its makefile asks questions on a
# terminal), with the IT loader's envelope bound (CVE-2006-3668).
build_dumb() {
  local src
  src=$(unpack dumb)
  sed -i 's|^\(\s*\)envelope->n_nodes = dumbfile_getc(f);$|&\n\1if (envelope->n_nodes > 25) return -1;|' \
    "$src/src/it/itread.c"
  grep -q 'n_nodes > 25' "$src/src/it/itread.c"
  cat >"$src/../CMakeLists.txt" <<'CMAKE'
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
target_include_directories(aldmb PRIVATE ${CMAKE_INSTALL_PREFIX}/include)
install(TARGETS dumb aldmb ARCHIVE DESTINATION lib)
install(FILES src/include/dumb.h src/include/aldumb.h DESTINATION include)
CMAKE
  cmake_install dumb "$src/.."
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
  finish_prefix "$STAGE" "$prefix"
  rm -rf "$BUILD"
}

make_prefix_once "$WEB" "$prefix" "the browser's libraries" build_prefix
echo "$prefix"
