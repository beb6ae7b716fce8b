# shellcheck shell=bash
# What scripts/allegro-console.sh and scripts/sdl-console.sh, the builds of a
# library for the handheld's console, share: the architecture, the Debian
# sources checked against their .dsc, the prefix in the cache named by a key
# of those sources and the scripts, the packages the build needs, a work
# folder whose log is shown when the build fails, CMake's arguments with the
# project's ccache and the cross toolchain file, and the prefix moved in whole
# at the end. Sourced by those two after scripts/lib.sh:
#
#   . "$(dirname "$0")/console-lib.sh"
#
# This file is part of each build's key: a change to it builds the libraries
# again, beside the old prefixes.

# console_arch NAME ARCH: sets what the build of NAME (allegro-console,
# sdl-console: the cache folder and the progress lines' mark) knows of ARCH:
# TRIPLET, PROCESSOR, NATIVE (1 when ARCH is the machine's own), CACHE (the
# project's cache) and OUT (NAME's folder in it). An unknown ARCH ends the
# script with status 2. Called first by both scripts.
console_arch() {
  CONSOLE_NAME=$1
  ARCH=$2
  case "$ARCH" in
    amd64) TRIPLET=x86_64-linux-gnu; PROCESSOR=x86_64 ;;
    arm64) TRIPLET=aarch64-linux-gnu; PROCESSOR=aarch64 ;;
    armhf) TRIPLET=arm-linux-gnueabihf; PROCESSOR=arm ;;
    *) echo "$CONSOLE_NAME: unknown architecture $ARCH (amd64, arm64, armhf)" >&2; exit 2 ;;
  esac
  NATIVE=0
  [ "$(dpkg --print-architecture)" = "$ARCH" ] && NATIVE=1
  CACHE="${XDG_CACHE_HOME:-${HOME:?neither XDG_CACHE_HOME nor HOME is set}/.cache}/skarvelin"
  OUT="$CACHE/$CONSOLE_NAME"
}

# say TEXT: a progress line, on standard error (standard output is the
# prefix). Called throughout both scripts.
say() { echo "$CONSOLE_NAME: $*" >&2; }

# console_source PACKAGE TARBALL WHAT: the path of Debian's upstream tarball of
# PACKAGE, fetched once and checked against its .dsc (scripts/debian-source.sh);
# the script ends when Debian offers another tarball than TARBALL (WHAT names
# the version it was written for: a new one may need other options). Called
# for each source, as tarball=$(console_source ...).
console_source() {
  local tarball
  tarball=$(bash scripts/debian-source.sh "$1" | tail -n 1)
  case "$tarball" in */"$2") ;; *)
    echo "$CONSOLE_NAME: Debian offers $(basename "$tarball"), not $3" >&2; exit 1 ;; esac
  echo "$tarball"
}

# console_prefix SCRIPT TARBALL...: sets KEY, which stands for the tarballs,
# the script and this file, and PREFIX, the build's folder in OUT. When a
# build by the same script of the same sources is there, prints it and ends
# the script: any clone on the machine takes it at once. Called by both
# scripts once their sources are fetched, from the clone's top folder.
console_prefix() {
  local script=$1
  shift
  CONSOLE_SOURCES=("$@")
  KEY=$({ sha256sum "$@" | cut -d' ' -f1; sha256sum "$script" scripts/console-lib.sh | cut -d' ' -f1; } |
    sha256sum | cut -c1-12)
  PREFIX="$OUT/$ARCH-$KEY"
  if [ -f "$PREFIX/.built" ]; then
    say "$ARCH built before, in $PREFIX"
    echo "$PREFIX"
    exit 0
  fi
}

# console_packages PACKAGE...: installs what the build needs, and for another
# ARCH than the machine's its cross compilers (gcc-TRIPLET, and g++-TRIPLET
# with WITH_CXX=1) and ARCH itself among dpkg's architectures, for packages
# named PACKAGE:ARCH. Called by both scripts before their build.
console_packages() {
  local packages=("$@") arches=()
  if [ "$NATIVE" = 0 ]; then
    arches=(--arch "$ARCH")
    packages+=("gcc-$TRIPLET")
    [ "${WITH_CXX:-0}" = 0 ] || packages+=("g++-$TRIPLET")
  fi
  install_missing "${arches[@]}" "${packages[@]}"
}

# console_work: makes the build's folder beside the prefixes (WORK, whose
# STAGE is the DESTDIR the prefix is installed into, and LOG, the build's
# log), and on the way out removes it, after copying the log beside the
# prefixes and showing its end on the caller's standard error (kept as
# descriptor 3) when the script failed. Everything is moved into the prefix
# whole at the end (console_install): a clone running the same build at the
# same time never sees half a prefix, and the one that comes second keeps
# the first's. Called by both scripts before unpacking their sources.
console_work() {
  mkdir -p "$OUT"
  WORK=$(mktemp -d "$OUT/.$ARCH.XXXXXX")
  LOG="$WORK/build.log"
  STAGE="$WORK/stage"
  exec 3>&2
  trap 'console_leave $?' EXIT
  : >"$LOG"
}

# console_leave STATUS: the way out of a build that console_work began: the
# log kept and its end shown unless STATUS is 0, the work folder removed.
console_leave() {
  if [ "$1" -ne 0 ] && cp "$LOG" "$OUT/$ARCH-$KEY.failed.log" 2>/dev/null; then
    tail -n 40 "$LOG" >&3
    echo "$CONSOLE_NAME: failed; the whole log is $OUT/$ARCH-$KEY.failed.log" >&3
  fi
  rm -rf "$WORK"
}

# console_cmake FIND_ROOT PKG_CONFIG_LIBDIR: sets CMAKE_ARGS, the arguments
# every CMake build of the script takes: a release build with -O2 (for C++
# too with WITH_CXX=1) installed into PREFIX; compiles through ccache, when
# installed, with the project's settings and paths under WORK hashed as
# relative ones, so that the next build (another work folder) hits; and for
# another ARCH than the machine's a toolchain file for Debian's cross
# compiler, with FIND_ROOT as the folders to find the target's headers and
# libraries in and PKG_CONFIG_LIBDIR as pkg-config's. Sets CC and NM to the
# target's compiler and nm. Called by both scripts before their builds.
console_cmake() {
  local find_root=$1 pkg_config_libdir=$2 cxx=${WITH_CXX:-0}
  CMAKE_ARGS=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG")
  [ "$cxx" = 0 ] || CMAKE_ARGS+=("-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG")
  CMAKE_ARGS+=("-DCMAKE_INSTALL_PREFIX=$PREFIX" -Wno-dev --no-warn-unused-cli)
  if command -v ccache >/dev/null; then
    if [ -z "${CCACHE_DIR:-}" ]; then
      export CCACHE_DIR="$CACHE/ccache"
      ccache --max-size=2G >/dev/null 2>&1 || true  # the cap cmake/ccache.cmake gives it
    fi
    export CCACHE_BASEDIR="$WORK" CCACHE_NOHASHDIR=1
    CMAKE_ARGS+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache)
    [ "$cxx" = 0 ] || CMAKE_ARGS+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  if [ "$NATIVE" = 0 ]; then
    # The target's headers and libraries only; the build machine's programs.
    {
      echo "set(CMAKE_SYSTEM_NAME Linux)"
      echo "set(CMAKE_SYSTEM_PROCESSOR $PROCESSOR)"
      echo "set(CMAKE_C_COMPILER $TRIPLET-gcc)"
      [ "$cxx" = 0 ] || echo "set(CMAKE_CXX_COMPILER $TRIPLET-g++)"
      echo "set(CMAKE_LIBRARY_ARCHITECTURE $TRIPLET)"
      echo "set(CMAKE_FIND_ROOT_PATH $find_root)"
      echo "set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)"
      echo "set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)"
      echo "set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)"
      echo "set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)"
      echo "set(ENV{PKG_CONFIG_LIBDIR} $pkg_config_libdir)"
    } >"$WORK/toolchain.cmake"
    CMAKE_ARGS+=("-DCMAKE_TOOLCHAIN_FILE=$WORK/toolchain.cmake")
    CC="$TRIPLET-gcc"
    # shellcheck disable=SC2034 # read by the scripts' checks of what went in
    NM="$TRIPLET-nm"
  else
    CC=gcc
    # shellcheck disable=SC2034 # read by the scripts' checks of what went in
    NM="nm"
  fi
}

# has PATTERN WHAT: ends the script unless the symbols of the library built
# (SYMBOLS, read from LIBRARY by nm -A) match PATTERN, saying that WHAT is
# not in it. Called by both scripts' checks of what went in.
has() {
  grep -qE "$1" <<<"$SYMBOLS" || { echo "$CONSOLE_NAME: no $2 in $LIBRARY" >&2; exit 1; }
}

# console_install: moves the prefix made in STAGE into PREFIX with the
# build's log and its .built mark (the architecture, the key, the sources'
# checksums and the compiler), and prints it on the last line of standard
# output. Called last by both scripts.
console_install() {
  {
    echo "arch $ARCH ($TRIPLET), key $KEY"
    sha256sum "${CONSOLE_SOURCES[@]}"
    "$CC" --version | head -n 1
  } >"$STAGE$PREFIX/.built.tmp"
  cp "$LOG" "$STAGE$PREFIX/build.log"
  mv "$STAGE$PREFIX/.built.tmp" "$STAGE$PREFIX/.built"
  mv -T "$STAGE$PREFIX" "$PREFIX" 2>/dev/null || [ -f "$PREFIX/.built" ]
  rm -f "$OUT/$ARCH-$KEY.failed.log"  # an earlier failure's, now mended
  say "$ARCH done: $PREFIX"
  echo "$PREFIX"
}
