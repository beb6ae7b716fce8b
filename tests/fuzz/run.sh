#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a while from its seed corpus.
#   tests/fuzz/run.sh [seconds per target] [target ...]
# Targets: checked_value control_string command_line settings_file recording (all by
# default). FUZZ_BUILD names the build folder (default build-fuzz). New inputs
# go to a scratch copy of the corpus; a crash leaves its input in
# $FUZZ_BUILD/artifacts/ and makes the script fail; so does an input that
# runs longer than 10 seconds (a hang).
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${1:-25}"
shift || true
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  targets=(checked_value control_string command_line settings_file recording)
fi
build="${FUZZ_BUILD:-build-fuzz}"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKARVELIN_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ > /dev/null
for t in "${targets[@]}"; do
  cmake --build "$build" -j2 --target "fuzz_$t"
done

mkdir -p "$build/artifacts"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  mkdir -p "$work"
  echo "== fuzz_$t for ${seconds}s"
  # -close_fd_mask=3: the game's prints are noise; the fuzzer and the
  # sanitizers still report on their own copy of standard error.
  log="$build/fuzz_$t.log"
  rc=0
  "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t-" "$work" "tests/fuzz/corpus/$t" > "$log" 2>&1 || rc=$?
  grep -E "^(stat::number_of_executed_units|stat::new_units_added|#[0-9]+ +DONE)" "$log" || true
  if [ "$rc" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz_$t FAILED (exit $rc); the input is in $build/artifacts/"
    status=1
  fi
done
exit "$status"
