#!/usr/bin/env bash
# Instructions per frame of the frame benchmark's scenarios, counted by
# callgrind one frame at a time, and the same scenarios timed natively.
#
# Usage: bash scripts/bench.sh [build-dir] [scenario[:frames] ...]
#   build-dir  the folder holding frame_bench and data/ (default: build)
#   scenario   idle, busy or stress (default: all three, at their own lengths)
# Example: bash scripts/bench.sh build busy:1000 stress
#
# For each scenario it prints the frames played, the mean, 99th-percentile
# (nearest rank) and worst instructions per frame with the worst frame's
# number, and the instructions of the start-up before the first frame
# (library, page, sprites, sounds, backgrounds, fonts and the level start,
# without the banner's sleeps). Instruction counts do not depend on the
# machine's load; the times in the second table do. Last, the real game's
# start-up to the title's first frame (tests/bench/startup_instructions.sh),
# which fails above STARTUP_BOUND instructions (default 120000000).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
shift || true
scenarios=("$@")
if [ "${#scenarios[@]}" -eq 0 ]; then scenarios=(idle busy stress); fi

if [ ! -x "$build/frame_bench" ]; then
  echo "bench.sh: no $build/frame_bench; build it first (cmake --build $build --target frame_bench)" >&2
  exit 1
fi
if ! command -v valgrind >/dev/null; then
  echo "bench.sh: valgrind is not installed (bash scripts/setup.sh)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$build"

# One row of the instruction table from a combined callgrind file: the
# "startup" dump and one "frame N" dump per frame.
summarise_dumps() {
  local name=$1 dumps=$2 counts=$2.frames
  awk -v counts="$counts" '
    /^desc: Trigger: Client Request: / { label = substr($0, index($0, "Request: ") + 9) }
    /^summary: / {
      if (label == "startup") print "startup", $2
      else if (label ~ /^frame /) print label, $2 > counts
      label = ""
    }' "$dumps" >"$dumps.startup"
  if [ ! -s "$counts" ]; then
    echo "bench.sh: no frame dumps for $name (frame_bench built without valgrind/callgrind.h?)" >&2
    exit 1
  fi
  local n rank p99
  n=$(wc -l <"$counts")
  rank=$(( (n * 99 + 99) / 100 ))  # nearest-rank 99th percentile
  p99=$(awk '{ print $3 }' "$counts" | sort -n | sed -n "${rank}p")
  awk -v name="$name" -v p99="$p99" -v startup="$(awk '{ print $2 }' "$dumps.startup")" '
    { sum += $3; if ($3 > worst) { worst = $3; worst_frame = $2 } }
    END { printf "%-8s %7d %12.0f %12d %12d %12d %14d\n", name, NR, sum / NR, p99, worst, worst_frame, startup }
  ' "$counts"
}

echo "Instructions (callgrind), per frame of play:"
printf "%-8s %7s %12s %12s %12s %12s %14s\n" scenario frames mean p99 worst "worst frame" "start-up"
for entry in "${scenarios[@]}"; do
  name=${entry%%:*}
  frames=""
  if [ "$entry" != "$name" ]; then frames=${entry#*:}; fi
  # shellcheck disable=SC2086  # an empty frame count is left out
  if ! valgrind --tool=callgrind --combine-dumps=yes --dump-line=no \
      --callgrind-out-file="$work/$name.cg" \
      ./frame_bench --scenario "$name" $frames --dump-frames >"$work/$name.out" 2>"$work/$name.err"; then
    echo "bench.sh: frame_bench --scenario $name failed:" >&2
    tail -n 5 "$work/$name.err" >&2
    exit 1
  fi
  summarise_dumps "$name" "$work/$name.cg"
done

echo
echo "Times (this machine, now), per frame of play:"
for entry in "${scenarios[@]}"; do
  name=${entry%%:*}
  frames=""
  if [ "$entry" != "$name" ]; then frames=${entry#*:}; fi
  # shellcheck disable=SC2086
  ./frame_bench --scenario "$name" $frames 2>&1 >/dev/null | grep '^scenario '
done

echo
echo "The window's present (this machine, now), per frame:"
./frame_bench --present 2>&1 >/dev/null | grep '^present '

echo
echo "Start-up to the title's first frame (callgrind, the game under Xvfb):"
bash "$here/../tests/bench/startup_instructions.sh" . "${STARTUP_BOUND:-120000000}"
