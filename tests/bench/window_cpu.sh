#!/usr/bin/env bash
# CPU time over wall time of the game process during play in a window at
# scale 3 (the default on a 1920x1080 desktop), under Xvfb with no window
# manager: start, leave the title, let the level's banner pass, then read the
# process's user+system time from /proc/<pid>/stat across a fixed wall time
# of play with nobody at the controls, or with --flying the ship thrusting
# and turning all the while, so the view scrolls and nearly every row of the
# picture changes each frame. Give several binaries to compare them in one
# run, each played the same way in turn.
# Usage: bash tests/bench/window_cpu.sh [--flying] [seconds] skarvelin [other-skarvelin ...]
set -u
flying=0
if [ "${1:-}" = "--flying" ]; then flying=1; shift; fi
seconds=20
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then seconds=$1; shift; fi
[ "$#" -ge 1 ] || { echo "usage: window_cpu.sh [--flying] [seconds] skarvelin [other-skarvelin ...]"; exit 2; }

source "$(dirname "$0")/../e2e/lib.sh"
e2e_own_desktop 1920x1080
xvfb_pid=$E2E_DESKTOP_PID
game_pid=""
work=""
trap '[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; kill $xvfb_pid 2>/dev/null; [ -n "$work" ] && rm -rf "$work"' EXIT
ticks_per_s=$(getconf CLK_TCK)

# User and system clock ticks of a process so far.
cpu_ticks() { awk '{ print $14, $15 }' "/proc/$1/stat"; }

for bin in "$@"; do
    bin=$(readlink -f "$bin")
    work=$(mktemp -d /tmp/skarvelin-cpu.XXXXXX)
    ln -s "$(dirname "$bin")/data" "$work/data"
    ( cd "$work" && exec "$bin" >"$work/out" 2>"$work/err" ) &
    game_pid=$!
    for _ in $(seq 1 300); do grep -q '^Loading data/boss.png$' "$work/err" 2>/dev/null && break; sleep 0.1; done
    wid=$(xdotool search --sync --name '^Skarvelin$' | head -n 1)
    xdotool windowfocus "$wid"
    sleep 2
    for _ in $(seq 1 10); do
        xdotool keydown Return sleep 0.15 keyup Return
        for _ in $(seq 1 30); do grep -q '^LEVEL #1$' "$work/out" && break 2; sleep 0.1; done
    done
    sleep 3  # the level's banner
    size=$(xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    [ "$flying" = 1 ] && xdotool keydown Up keydown Left
    read -r u0 s0 < <(cpu_ticks "$game_pid")
    w0=$(date +%s.%N)
    sleep "$seconds"
    read -r u1 s1 < <(cpu_ticks "$game_pid")
    w1=$(date +%s.%N)
    [ "$flying" = 1 ] && xdotool keyup Up keyup Left
    awk -v b="$bin" -v s="$size" -v u="$((u1 - u0))" -v k="$((s1 - s0))" -v hz="$ticks_per_s" -v w0="$w0" -v w1="$w1" \
        'BEGIN { printf "%s\n    window %s: %.1f%% of one core (%.2f s user + %.2f s system over %.1f s)\n", b, s, 100 * (u + k) / hz / (w1 - w0), u / hz, k / hz, w1 - w0 }'
    kill "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
    game_pid=""
    rm -rf "$work"
    work=""
done
