#!/usr/bin/env bash
# The game for 64-bit Windows, cross-built here with MinGW-w64 against the
# static libraries of scripts/windows-deps.sh: skarvelin.exe (with its icon
# and version), unit_tests.exe and replay.exe, with data/ beside them, in
# build-windows/. The folder is a portable copy of the game: its settings are
# kept beside the .exe.
#
#   bash scripts/windows.sh build [HOST_BUILD]
#   bash scripts/windows.sh test [HOST_BUILD]    build, then tests/windows/test_game.sh
#
# The data and icons come from HOST_BUILD (default build), a native build
# configured and brought up to date first, as the ARM cross builds do. Each
# step prints its time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

usage() {
  echo "usage: windows.sh build|test [HOST_BUILD]" >&2
  exit 2
}
[ "$#" -ge 1 ] || usage
COMMAND=$1
host_build="${2:-build}"
case "$COMMAND" in build|test) ;; *) usage ;; esac
out=build-windows

# The compilers, Wine and the libraries (a second once they are made).
start=$SECONDS
prefix=$(bash scripts/windows-deps.sh | tail -n 1)
echo "Windows libraries: $prefix ($((SECONDS - start)) s)"

# The host build's data and icons.
start=$SECONDS
[ -f "$host_build/CMakeCache.txt" ] || cmake -S . -B "$host_build" >/dev/null
cmake --build "$host_build" -j2 --target game_data game_icons >/dev/null
host_build=$(cd "$host_build" && pwd)
echo "host data in $host_build/data ($((SECONDS - start)) s)"

# The Windows build.
start=$SECONDS
cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DSKARVELIN_MINGW_PREFIX="$prefix" -DSKARVELIN_DATA_FROM="$host_build/data" >/dev/null
cmake --build "$out" -j2
for exe in skarvelin unit_tests replay; do
  [ -f "$out/$exe.exe" ] || { echo "windows.sh: $out/$exe.exe was not made" >&2; exit 1; }
done
echo "built $out/skarvelin.exe, unit_tests.exe, replay.exe ($((SECONDS - start)) s)"

if [ "$COMMAND" = test ]; then
  bash tests/windows/test_game.sh "$out"
fi
