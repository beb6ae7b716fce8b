#!/usr/bin/env bash
# The real game under valgrind's memcheck in a real window: start-up, the
# title, a few seconds of play with the ship flying and firing, then the
# close button. Fails on any memcheck error, with no suppressions: none is
# needed today, in our code or in the libraries (a library's own noise would
# be suppressed in a file beside this one, each entry explained).
# Usage: window_memcheck.sh /path/to/skarvelin
set -u
game_bin=$(readlink -f "$1")
build=$(dirname "$game_bin")
wm_close=$build/wm_close
for tool in valgrind Xvfb xdotool xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh"; exit 1; }
done
[ -x "$wm_close" ] || { echo "missing $wm_close (built with the tests)"; exit 1; }

source "$(dirname "$0")/../e2e/lib.sh"
# 1024x768: the window opens at scale 2, so the scaled, converted present runs.
e2e_own_desktop 1024x768
xvfb_pid=$E2E_DESKTOP_PID
work=$(mktemp -d /tmp/skarvelin-memcheck.XXXXXX)
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
ln -s "$build/data" "$work/data"

# Waits until FILE holds a line matching the regex, up to TIMEOUT seconds.
wait_for_line() {
    local file=$1 pattern=$2 timeout=$3 i
    for ((i = 0; i < timeout * 10; i++)); do
        grep -q -E -- "$pattern" "$file" 2>/dev/null && return 0
        kill -0 "$game_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

fail() { echo "memcheck: $*"; tail -n 40 "$work/valgrind.log" 2>/dev/null; exit 1; }

start=$(date +%s)
( cd "$work" && exec valgrind --tool=memcheck --error-exitcode=99 --leak-check=no \
    --track-origins=yes --num-callers=40 \
    --log-file="$work/valgrind.log" "$game_bin" >"$work/out" 2>"$work/err" ) &
game_pid=$!

wait_for_line "$work/err" '^Loading data/boss.png$' 240 || fail "start-up did not finish"
wid=""
for _ in $(seq 1 100); do
    wid=$(xdotool search --name '^Skarvelin$' 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || fail "no window"
xdotool windowfocus "$wid" >/dev/null 2>&1
# The title slides in slowly under valgrind; Return until the level starts.
for _ in $(seq 1 30); do
    xdotool keydown Return sleep 0.4 keyup Return
    wait_for_line "$work/out" '^LEVEL #1$' 4 && break
done
grep -q '^LEVEL #1$' "$work/out" || fail "play did not start"
# A few seconds of play once the banner is gone: thrust, turn and fire.
sleep 6
xdotool keydown Up keydown space sleep 2 keydown Right sleep 1.5 keyup Right keyup Up sleep 1.5 keyup space
"$wm_close" "$wid"
status=124
for _ in $(seq 1 600); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
        wait "$game_pid"
        status=$?
        break
    fi
    sleep 0.1
done
game_pid=""
echo "memcheck run: $(( $(date +%s) - start )) s, $(grep -c '^LEVEL #' "$work/out") level(s) started"
grep -E '^==[0-9]+== ERROR SUMMARY' "$work/valgrind.log"
[ "$status" = 99 ] && fail "memcheck found errors"
[ "$status" = 0 ] || fail "the game ended with status $status"
echo "memcheck ok"
