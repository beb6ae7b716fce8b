#!/usr/bin/env bash
# Instructions from the start of the game to its first frame on the title,
# counted by callgrind: the real binary in a window on an Xvfb desktop of its
# own, in a fresh folder with no settings file, the C locale and no sound
# device, so the count is the same from run to run. Callgrind writes what it
# counted at every page flip and when the game loop starts; the first flip
# after that is the title's first frame, and the game is then ended (a quit
# signal, as a player's window manager would send). Fails when the count is
# above the bound.
#
#   bash tests/bench/startup_instructions.sh [build-dir] [bound]
#
# build-dir  the folder holding skarvelin and data/ (default: build)
# bound      the most instructions allowed (default: 120000000)
#
# Prints the count of each step of the start-up (up to each flip: the grid,
# then the progress squares) and the total.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
bound=${2:-120000000}
for tool in valgrind Xvfb; do
  command -v "$tool" >/dev/null || { echo "startup_instructions.sh: $tool is not installed (bash scripts/setup.sh)" >&2; exit 1; }
done
[ -x "$build/skarvelin" ] || { echo "startup_instructions.sh: no $build/skarvelin; build it first" >&2; exit 1; }

work=$(mktemp -d /tmp/skarvelin-startup.XXXXXX)
xvfb_pid="" game_pid=""
cleanup() {
  [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  [ -n "${KEEP_DUMPS:-}" ] && echo "dumps kept in $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/game"
ln -s "$build/data" "$work/game/data"

# A desktop of its own, on the first free display number Xvfb finds.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "startup_instructions.sh: Xvfb did not start" >&2; exit 1; }
display=:$(head -n 1 "$work/display")

(cd "$work/game" && exec env -i PATH="$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/home" \
  DISPLAY="$display" LC_ALL=C \
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.%p" \
    --dump-before='run_game_loop()' --dump-after='flip_page()' \
    "$build/skarvelin" >"$work/out" 2>"$work/err") &
game_pid=$!

# The dumps of the game's own process, in the order callgrind wrote them.
dumps() {
  local main
  main=$(ls "$work" | sed -n 's/^cg\.\([0-9]*\)\.1$/\1/p' | head -n 1)
  [ -n "$main" ] || return 0
  ls "$work" | grep "^cg\.$main\.[0-9]*$" | sort -t. -k3 -n
}
# The trigger of each dump, in order: flip_page() or run_game_loop().
triggers() {
  dumps | while read -r f; do sed -n 's/^desc: Trigger: --dump-[a-z]*=//p' "$work/$f" | head -n 1; done
}
# Whether a flip came after the game loop's start: the title's first frame.
title_shown() {
  triggers | awk '$0 == "run_game_loop()" { loop = 1; next } loop { found = 1 } END { exit !found }'
}
for _ in $(seq 1 1200); do
  title_shown && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if ! title_shown; then
  echo "startup_instructions.sh: the title's first frame never came; the game said:" >&2
  tail -n 5 "$work/err" >&2
  exit 1
fi
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
game_pid=""

# Each dump's count (callgrind zeroes its counters at every dump), up to
# and including the first flip after the game loop started.
dumps | while read -r f; do
  echo "$(sed -n 's/^desc: Trigger: --dump-[a-z]*=//p' "$work/$f" | head -n 1) $(sed -n 's/^summary: //p' "$work/$f")"
done | awk -v bound="$bound" '
  done_ { next }
  $1 == "run_game_loop()" { loop = 1; total += $2; next }
  {
    total += $2; flips++
    if (loop) { printf "%-34s %12d\n", "the title'\''s first frame", $2; done_ = 1; next }
    label = flips <= 2 ? "grid " flips : "progress square " flips - 2
    printf "%-34s %12d\n", "up to " label, $2
  }
  END {
    printf "%-34s %12d (bound %d)\n", "start-up to the first frame", total, bound
    if (total > bound) { print "start-up takes more instructions than the bound"; exit 1 }
  }'
