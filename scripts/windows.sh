#!/usr/bin/env bash
# The game for 64-bit Windows, cross-built here with MinGW-w64 against the
# static libraries of scripts/windows-deps.sh: skarvelin.exe (with its icon
# and version), unit_tests.exe and replay.exe, with data/ beside them, in
# build-windows/. The folder is a portable copy of the game: its settings are
# kept beside the .exe.
#
#   bash scripts/windows.sh build [HOST_BUILD]
#   bash scripts/windows.sh bundle [HOST_BUILD]  build, then the downloads:
#       skarvelin-<version>-win64.zip        the portable copy in a folder of
#                                            its own, with README.txt and
#                                            LICENCES/ (scripts/notices.sh)
#       skarvelin-<version>-win64-setup.exe  the installer
#                                            (packaging/windows/skarvelin.nsi)
#   bash scripts/windows.sh test [HOST_BUILD]    bundle, then
#       tests/windows/test_game.sh and tests/windows/test_downloads.sh
#
# The data and icons come from HOST_BUILD (default build), a native build
# configured and brought up to date first, as the ARM cross builds do. Each
# step prints its time.
set -euo pipefail
# shellcheck source=SCRIPTDIR/lib.sh
. "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/.."
root=$PWD

usage() {
  echo "usage: windows.sh build|bundle|test [HOST_BUILD]" >&2
  exit 2
}
[ "$#" -ge 1 ] || usage
COMMAND=$1
host_build="${2:-build}"
case "$COMMAND" in build|bundle|test) ;; *) usage ;; esac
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

[ "$COMMAND" = build ] && exit 0

# made FILE SINCE: says a download was made, its size and the step's time.
made() {
  echo "made $1, $(stat -c %s "$1") bytes ($((SECONDS - $2)) s)"
}

version=$(project_version)
name="skarvelin-$version-win64"
# The game the downloads carry: stripped of its debugging information (half
# of its size), which stays beside the build in skarvelin.exe.debug for crash
# reports, linked to the stripped copy by name and checksum.
start=$SECONDS
mkdir -p "$out/download"
x86_64-w64-mingw32-objcopy --only-keep-debug "$out/skarvelin.exe" "$out/skarvelin.exe.debug"
x86_64-w64-mingw32-objcopy --strip-debug --strip-unneeded \
  --add-gnu-debuglink="$out/skarvelin.exe.debug" "$out/skarvelin.exe" "$out/download/skarvelin.exe"
echo "stripped $out/download/skarvelin.exe: $(stat -c %s "$out/download/skarvelin.exe") bytes, from $(stat -c %s "$out/skarvelin.exe") ($((SECONDS - start)) s)"

# The README for Windows players, in the line endings Notepad has always read.
sed "s/@VERSION@/$version/g; s/\$/\r/" packaging/windows/README.txt.in >"$out/README.txt"

# The notices of everything the link map says the game holds, for both
# downloads (packaging/notices/libraries.txt; a library without one stops here).
start=$SECONDS
rm -rf "$out/LICENCES"
bash scripts/notices.sh map "$out/skarvelin.map" "$out/LICENCES"
(cd "$out/LICENCES" && find . -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort |
  sed 's/.*/${LICENCE_FILE} "&"/') >"$out/installer-licences.nsh"
echo "notices in $out/LICENCES ($((SECONDS - start)) s)"

# The zip: one folder of the game's name, to unpack anywhere. Its entries are
# sorted and dated by the last commit, without Unix owners (-X), so that the
# same build makes the same zip.
start=$SECONDS
stage=$(mktemp -d "$out/zip.XXXXXX")
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
cp "$out/download/skarvelin.exe" "$out/README.txt" "$stage/$name/"
cp -r "$out/data" "$stage/$name/data"
cp -r "$out/LICENCES" "$stage/$name/LICENCES"
find "$stage/$name" -exec touch -d "@$(git log -1 --format=%ct 2>/dev/null || date +%s)" {} +
rm -f "$out/$name.zip"
(cd "$stage" && find "$name" | LC_ALL=C sort | zip -q -X -9 "$root/$out/$name.zip" -@)
rm -rf "$stage"
made "$out/$name.zip" "$start"

# The installer. The data's files are listed for it, so that its
# uninstaller removes each by name: plain names in one folder, as the list
# and the installer's script take them.
start=$SECONDS
odd=$(cd "$out/data" && find . -mindepth 1 \( -type d -o ! -name '*' -o -name '*[!A-Za-z0-9._-]*' \) -print)
[ -z "$odd" ] || { echo "windows.sh: the installer takes no folders or odd names in data/: $odd" >&2; exit 1; }
(cd "$out/data" && find . -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort |
  sed 's/.*/${DATA_FILE} "&"/') >"$out/installer-data.nsh"
makensis -V2 -NOCD -DVERSION="$version" -DEXE="$root/$out/download/skarvelin.exe" -DDATA="$root/$out/data" \
  -DDATA_LIST="$root/$out/installer-data.nsh" -DREADME="$root/$out/README.txt" \
  -DLICENCES="$root/$out/LICENCES" -DLICENCES_LIST="$root/$out/installer-licences.nsh" \
  -DICON="$root/$out/generated/skarvelin.ico" -DOUTFILE="$root/$out/$name-setup.exe" \
  packaging/windows/skarvelin.nsi
made "$out/$name-setup.exe" "$start"

if [ "$COMMAND" = test ]; then
  status=0
  bash tests/windows/test_game.sh "$out" "$host_build" || status=1
  bash tests/windows/test_downloads.sh "$out" "$host_build" || status=1
  exit "$status"
fi
