#!/usr/bin/env bash
# Instructions per frame of the console's scaled present on ARM, counted
# under qemu-user by the benchmarks' plugin (tests/bench/count_instructions.c,
# built by qemu_plugin.sh, counting the whole run): the cross-built
# frame_bench plays the same frames of idle and of flying play without
# showing them and showing each at 2x (800x480) and 3x (1280x720) as the
# console does on a fixed 32-bit frame buffer; the difference, divided by the
# frames, is the present's cost.
#
#   bash tests/bench/console_present.sh [CROSS_BUILD] [FRAMES]
#
# CROSS_BUILD is an arm64 (or armhf) build folder holding frame_bench and
# data/ (default build-cross/arm64, see scripts/cross.sh); FRAMES default 600.
set -euo pipefail
build=${1:-build-cross/arm64}
frames=${2:-600}
[ -x "$build/frame_bench" ] ||
    { echo "console_present.sh: no $build/frame_bench (cmake --build $build --target frame_bench)" >&2; exit 1; }
case "$(file -b "$build/frame_bench")" in
*aarch64*) qemu="qemu-aarch64" ;;
*ARM*) qemu="qemu-arm" ;;
*) echo "console_present.sh: $build/frame_bench is no ARM program" >&2; exit 1 ;;
esac
plugin=$(bash "$(dirname "$0")/qemu_plugin.sh")
sysroot=$(sed -n 's/^CMAKE_SYSROOT:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)

# The instructions of one run: frame_bench --console-present SCALE WHAT FRAMES.
count() {
    (cd "$build" && "$qemu" ${sysroot:+-L "$sysroot"} -plugin "$plugin" -d plugin \
        ./frame_bench --console-present "$1" "$2" "$frames" 2>&1 >/dev/null) |
        sed -n 's/.*instructions \([0-9]*\).*/\1/p'
}

printf "%-8s %6s %24s %24s\n" play frames "2x (800x480) per frame" "3x (1280x720) per frame"
for what in idle flying; do
    none=$(count 0 "$what")
    two=$(count 2 "$what")
    three=$(count 3 "$what")
    printf "%-8s %6d %24d %24d\n" "$what" "$frames" $(((two - none) / frames)) $(((three - none) / frames))
done
