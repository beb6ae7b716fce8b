#!/usr/bin/env bash
# The end-to-end files on a starved machine: every file ROUNDS times, two at a
# time as the test command runs them (CTest, with the files' resource locks),
# while busy loops hold every core but one. A check that passes only on an
# idle machine fails here. Not part of the test command: five rounds take
# about an hour.
#
#   bash tests/e2e/stress.sh [BUILD_DIR] [ROUNDS] [CTEST_REGEX]
#
# BUILD_DIR defaults to build, ROUNDS to 5; CTEST_REGEX narrows the files
# (e2e_window, say). Each round's CTest log goes to
# BUILD_DIR/stress/round_<n>.log; the summary names every failed file and
# round, and the status is the number of failures (0 = none).
set -u
cd "$(dirname "$0")/../.." || exit 2
build=${1:-build}
rounds=${2:-5}
regex=${3:-}
[ -d "$build" ] || { echo "no build folder $build: run scripts/test.sh or build first"; exit 2; }
logs=$build/stress
mkdir -p "$logs"

# One busy loop pinned to each core but the first (on one core: none).
loops=()
cores=$(nproc)
stop_loops() { [ "${#loops[@]}" -gt 0 ] && kill "${loops[@]}" 2>/dev/null; }
trap stop_loops EXIT
for ((core = 1; core < cores; core++)); do
    taskset -c "$core" bash -c 'while :; do :; done' &
    loops+=($!)
done
echo "busy loops on $((cores - 1)) of $cores cores"

failures=()
start=$SECONDS
for ((round = 1; round <= rounds; round++)); do
    log=$logs/round_$round.log
    args=(-j2 -L e2e --output-on-failure)
    [ -n "$regex" ] && args+=(-R "$regex")
    (cd "$build" && ctest "${args[@]}") >"$log" 2>&1
    failed=$(sed -n -E 's/^[[:space:]]*[0-9]+ - (e2e_[a-z_0-9]+) .*/\1/p' "$log" | sort -u | tr '\n' ' ')
    summary=$(grep -E '^[0-9]+% tests passed' "$log" || echo "ctest did not finish")
    echo "round $round: $summary (${failed:-no failures}), $((SECONDS - start)) s so far"
    for name in $failed; do failures+=("$name in round $round"); done
done

echo "=== stress: $rounds rounds in $((SECONDS - start)) s, ${#failures[@]} failures"
printf '  %s\n' "${failures[@]}"
exit "${#failures[@]}"
