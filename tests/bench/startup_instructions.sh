#!/usr/bin/env bash
# Instructions from the start of the game to its first frame on the title:
# the real binary in a window on an Xvfb desktop of its own, in a fresh
# folder with no settings file, the C locale and no sound device, so the
# count is the same from run to run (to a few thousand: the music's timer
# thread runs as the clock lets it). Fails when the count is above the bound.
#
#   bash tests/bench/startup_instructions.sh [build-dir] [bound]
#
# build-dir  the folder holding skarvelin and data/ (default: build); an ARM
#            build (scripts/cross.sh's build-cross/arm64 or armhf) is counted
#            under qemu-user
# bound      the most instructions allowed (default: 120000000)
#
# x86-64 is counted by callgrind, which writes what it counted at every page
# flip and when the game loop starts: the first flip after that is the
# title's first frame. The count of each step of the start-up (up to each
# flip: the grid, then the progress squares) is printed before the total.
# ARM is counted by a qemu plugin of our own (count_instructions.c, built by
# qemu_plugin.sh against the plugin header of Debian's qemu source) up to
# the start of the title's first flip. Either way the game is then ended
# with a quit signal.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

build=$(cd "${1:-build}" && pwd)
bound=${2:-120000000}
[ -x "$build/skarvelin" ] || { echo "startup_instructions.sh: no $build/skarvelin; build it first" >&2; exit 1; }
machine=$(readelf -h "$build/skarvelin" | sed -n 's/^ *Machine: *//p')
case "$machine" in
  AArch64) emulator=qemu-aarch64 ;;
  ARM) emulator=qemu-arm ;;
  *) emulator="" ;;
esac
tools=(Xvfb)
if [ -n "$emulator" ]; then tools+=("$emulator" gcc); else tools+=(valgrind); fi
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "startup_instructions.sh: $tool is not installed (bash scripts/setup.sh)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/skarvelin-startup.XXXXXX)
xvfb_pid="" game_pid=""
cleanup() {
  [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  if [ -n "${KEEP_DUMPS:-}" ]; then echo "dumps kept in $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/game"
ln -s "$build/data" "$work/game/data"

# The qemu plugin, built once per plugin source and qemu version.
if [ -n "$emulator" ]; then plugin=$(bash "$here/qemu_plugin.sh"); fi

# A desktop of its own, on the first free display number Xvfb finds.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "startup_instructions.sh: Xvfb did not start" >&2; exit 1; }
display=:$(head -n 1 "$work/display")

# Runs the game under COUNTER... in the fresh folder; its pid is game_pid.
start_game() {
  (cd "$work/game" && exec env -i PATH="$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/home" \
    DISPLAY="$display" LC_ALL=C "$@" "$build/skarvelin" >"$work/out" 2>"$work/err") &
  game_pid=$!
}

# Waits up to two minutes for COMMAND... to succeed; fails with the game's last
# lines when it does not, or when the game has gone.
wait_for() {
  for _ in $(seq 1 1200); do
    "$@" && return 0
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  "$@" && return 0
  echo "startup_instructions.sh: the title's first frame never came; the game said:" >&2
  tail -n 5 "$work/err" >&2
  return 1
}

# Ends the game (it quits as from a window manager's close) and waits for it.
end_game() {
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
}

# The dumps of the game's own process, in the order callgrind wrote them.
dumps() {
  local main
  main=$(cd "$work" && printf '%s\n' cg.* | sed -n 's/^cg\.\([0-9]*\)\.1$/\1/p' | head -n 1)
  [ -n "$main" ] || return 0
  (cd "$work" && printf '%s\n' cg.* | grep "^cg\.$main\.[0-9]*$" | sort -t. -k3 -n)
}
# The trigger of each dump, in order: flip_page() or run_game_loop().
triggers() {
  dumps | while read -r f; do sed -n 's/^desc: Trigger: --dump-[a-z]*=//p' "$work/$f" | head -n 1; done
}
# Whether a flip came after the game loop's start: the title's first frame.
title_shown() {
  triggers | awk '$0 == "run_game_loop()" { loop = 1; next } loop { found = 1 } END { exit !found }'
}
# Whether the plugin has written its count.
count_written() { [ -s "$work/count" ]; }

if [ -n "$emulator" ]; then
  start_game "$emulator" -plugin "$plugin,after=_Z13run_game_loopv,end=_Z9flip_pagev,out=$work/count"
  wait_for count_written
  end_game
  awk -v bound="$bound" -v arch="$machine" '{
    printf "%-34s %12.0f (bound %.0f, %s under qemu)\n", "start-up to the first frame", $1, bound, arch
    if ($1 > bound) { print "start-up takes more instructions than the bound"; exit 1 }
  }' "$work/count"
  exit
fi

start_game valgrind --tool=callgrind --callgrind-out-file="$work/cg.%p" \
  --dump-before='run_game_loop()' --dump-after='flip_page()'
wait_for title_shown
end_game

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
    printf "%-34s %12.0f (bound %.0f)\n", "start-up to the first frame", total, bound
    if (total > bound) { print "start-up takes more instructions than the bound"; exit 1 }
  }'
