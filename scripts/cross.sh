#!/usr/bin/env bash
# Builds the game, the unit tests and the replay tool for ARM and runs them
# under qemu-user: the unit tests, every kept recording (which must end with
# the digests of every checkpoint as recorded on x86-64, and print the same
# closing line as the host build), and a recording made under each ARM
# architecture played back on the host and on the other architectures.
#
#   bash scripts/cross.sh [HOST_BUILD] [arm64] [armhf]
#
# HOST_BUILD (default build) is a native build folder; its data/ folder is
# copied into the cross builds (the data generator runs on the build machine)
# and its replay tool is the x86-64 side of the comparisons. What the cross
# builds take from it is built here (configured first when the folder was
# never made). Cross builds go to build-cross/<arch>. Each step prints its time.
set -euo pipefail
# shellcheck source=SCRIPTDIR/lib.sh
. "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/.."
root=$PWD

host_build="${1:-build}"
shift || true
ARCHES=("$@")
[ "${#ARCHES[@]}" -gt 0 ] || ARCHES=(arm64 armhf)

# The qemu-user program of a Debian architecture.
emulator() {
  case "$1" in
    arm64) echo qemu-aarch64 ;;
    armhf) echo qemu-arm ;;
  esac
}

step "cross packages" bash scripts/setup-cross.sh build-cross/sysroot "${ARCHES[@]}"

# What the cross builds take from the host build: its replay tool, the
# x86-64 side of the comparisons, and what a cross build copies instead of
# drawing it (SKARVELIN_DATA_FROM in CMakeLists.txt): data/, and the icons
# beside it. Brought up to date here, configured first when never made.
host_targets() {
  if [ ! -f "$host_build/CMakeCache.txt" ]; then
    cmake -S . -B "$host_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
  fi
  cmake --build "$host_build" -j2 --target replay make_demo game_data game_icons
}
step "host build" host_targets
host_build=$(cd "$host_build" && pwd)

work=$(mktemp -d /tmp/skarvelin-cross.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

# The closing lines of a replay (the "played back" line and the verdict),
# without the file's folder, which differs between the runs.
replay_lines() {
  local dir=$1 file=$2
  shift 2
  # A replay that fails prints other lines; the comparison after it says so.
  (cd "$dir" && "$@" ./replay "$file" 2>/dev/null | grep -E '^played back|: (plays|DIFFERS)' |
    sed "s|^.*/||") || true
}

# compare NAME EXPECTED ACTUAL: one line ok/FAIL.
compare() {
  if [ -s "$2" ] && cmp -s "$2" "$3"; then
    echo "ok    $1: $(head -n 1 "$3")"
  else
    echo "FAIL  $1"
    diff "$2" "$3" || true
    failures=$((failures + 1))
  fi
}

# The kept recordings on the host: what every architecture must print.
for rec in tests/replay/*.skrec; do
  name=$(basename "$rec" .skrec)
  replay_lines "$host_build" "$root/$rec" >"$work/$name.x86_64"
done

# The same made-up game made on the host: what each ARM build must write, byte for byte.
MAKE_ARGS=(6 1500 31337)  # level 6, 1500 frames, seed
(cd "$host_build" && ./make_demo "$work/made_on_x86_64.skrec" "${MAKE_ARGS[@]}" >/dev/null 2>&1)

for arch in "${ARCHES[@]}"; do
  dir=build-cross/$arch
  emu=$(emulator "$arch")
  # The sysroot as a real path: the one every clone's builds name, so ccache
  # finds their compiles the same. A build folder made against another
  # sysroot (older packages) starts over.
  sysroot=$(readlink -f "build-cross/sysroot/$arch")
  if [ -f "$dir/CMakeCache.txt" ] &&
    ! grep -q -x -F "SKARVELIN_CROSS_SYSROOT:PATH=$sysroot" "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  step "$arch configure and build" bash -c "
    cmake -S . -B '$dir' -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-$arch.cmake \
      -DSKARVELIN_CROSS_SYSROOT:PATH='$sysroot' \
      -DSKARVELIN_DATA_FROM='$host_build/data' >'$work/$arch-configure.log' ||
      { cat '$work/$arch-configure.log'; exit 1; }
    nice -n 5 cmake --build '$dir' -j2 --target skarvelin unit_tests replay make_demo"

  # The unit tests in one process under qemu, from the build folder (data/).
  step "$arch unit tests" bash -c "cd '$dir' && SKARVELIN_FORKED_DEATH_TESTS=1 $emu ./unit_tests --gtest_brief=1" ||
    failures=$((failures + 1))

  # Every kept recording: every checkpoint as recorded on x86-64, and the
  # same closing line as the host's replay.
  step "$arch replays" bash -c "cd '$dir' && ctest --output-on-failure -L replay" ||
    failures=$((failures + 1))
  for rec in tests/replay/*.skrec; do
    name=$(basename "$rec" .skrec)
    replay_lines "$dir" "$root/$rec" "$emu" >"$work/$name.$arch"
    compare "$name on $arch as on x86_64" "$work/$name.x86_64" "$work/$name.$arch"
  done

  # A recording made here, with digests taken here, plays as recorded on the
  # host. (make_demo renews the file in a fresh process with execv, which qemu
  # without binfmt_misc cannot follow, so the renewal is its own run.)
  made=$work/made_on_$arch.skrec
  (cd "$dir" && { $emu ./make_demo "$made" "${MAKE_ARGS[@]}" >/dev/null 2>&1 || true; } &&
    $emu ./replay --update "$made" >/dev/null 2>&1) ||
    { echo "FAIL  could not make a recording on $arch"; failures=$((failures + 1)); continue; }
  if cmp -s "$made" "$work/made_on_x86_64.skrec"; then
    echo "ok    made on $arch: the same file, byte for byte, as made on x86_64"
  else
    echo "FAIL  made on $arch: another file than made on x86_64"
    failures=$((failures + 1))
  fi
  replay_lines "$dir" "$made" "$emu" >"$work/made_on_$arch.$arch"
  replay_lines "$host_build" "$made" >"$work/made_on_$arch.x86_64"
  compare "made on $arch, played on x86_64" "$work/made_on_$arch.$arch" \
    "$work/made_on_$arch.x86_64"
done

# Each ARM architecture's recording on the other ARM architectures too.
for made_arch in "${ARCHES[@]}"; do
  for arch in "${ARCHES[@]}"; do
    [ "$arch" = "$made_arch" ] && continue
    made=$work/made_on_$made_arch.skrec
    [ -f "$made" ] || continue
    replay_lines "build-cross/$arch" "$made" "$(emulator "$arch")" >"$work/made_on_$made_arch.on_$arch"
    compare "made on $made_arch, played on $arch" "$work/made_on_$made_arch.$made_arch" \
      "$work/made_on_$made_arch.on_$arch"
  done
done

echo "cross: $failures failed"
[ "$failures" -eq 0 ]
