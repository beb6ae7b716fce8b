#!/usr/bin/env bash
# run.sh <datadir-parent> [builddir]: builds the music lock's ThreadSanitizer test in builddir
# (default build-tsan) and runs it from <datadir-parent>, the folder that holds data/ (a game
# build). Any race TSan sees ends the run with exit code 66. Run by scripts/test.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
run_dir=$1
build_dir=${2:-build-tsan}

# Through ccache like the game's own builds (cmake/ccache.cmake).
cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_PROJECT_INCLUDE="$here/../../cmake/ccache.cmake"
cmake --build "$build_dir" -j2
TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}" \
  "$build_dir/music_race_test" "$run_dir"
