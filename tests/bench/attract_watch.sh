#!/usr/bin/env bash
# Watches the attract mode the way a passer-by would: the game left alone on
# its title with another window in front (under openbox), two screenshots of
# the game's window every second, 0.13 s apart, for SECONDS (default 600),
# and the longest run of seconds whose two shots are the same picture. (Two
# shots a second apart would miss the title's chrome, which repeats four
# times a second.) Fails when that run is
# longer than MAX_STILL seconds (default 2) or the game stops cycling
# (fewer than two demos). Not part of the test command: it takes ten minutes.
#
#   bash tests/bench/attract_watch.sh build/skarvelin [SECONDS] [OUT_DIR]
#
# The screenshots stay in OUT_DIR (default build/attract-watch) to look at.
set -u
here=$(cd "$(dirname "$0")/../e2e" && pwd)
GAME_BIN=$(readlink -f "${1:?usage: attract_watch.sh build/skarvelin [SECONDS] [OUT_DIR]}")
SECONDS_TO_WATCH=${2:-600}
OUT=${3:-$(dirname "$GAME_BIN")/attract-watch}
MAX_STILL=${MAX_STILL:-2}
DATA_SRC=$(dirname "$GAME_BIN")/data
export GAME_BIN DATA_SRC
source "$here/lib.sh"

rm -rf "$OUT"
mkdir -p "$OUT"
e2e_own_desktop 640x480
openbox >/dev/null 2>&1 &
wm_pid=$!
trap 'kill $wm_pid $other_pid 2>/dev/null; e2e_stop_game; kill $E2E_DESKTOP_PID 2>/dev/null' EXIT
for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

GAME_DIR=$(e2e_workdir)
e2e_start_game
e2e_wait_title || { echo "the title never came"; exit 1; }
xmessage -geometry 200x60+420+10 "somewhere else" &
other_pid=$!
for _ in $(seq 1 50); do other=$(xdotool search --class Xmessage 2>/dev/null | head -n 1); [ -n "$other" ] && break; sleep 0.1; done
xdotool windowactivate --sync "$other" 2>/dev/null

still=0
longest=0
longest_at=0
start=$(date +%s.%N)
for ((s = 0; s < SECONDS_TO_WATCH; s++)); do
    # One shot a second on the wall clock, whatever the shots themselves cost.
    sleep "$(awk -v t0="$start" -v n="$s" -v now="$(date +%s.%N)" 'BEGIN { d = t0 + n - now; print (d > 0 ? d : 0) }')"
    shot=$(printf '%s/%03d.png' "$OUT" "$s")
    import -window "$GAME_WID" "$shot" 2>/dev/null || { echo "no screenshot at second $s (the game has gone?)"; break; }
    sleep 0.13
    import -window "$GAME_WID" "$OUT/later.png" 2>/dev/null || break
    changed=$(compare -metric AE "$shot" "$OUT/later.png" null: 2>&1 | sed -E 's/ .*//')
    if [ "${changed:-1}" = 0 ]; then
        still=$((still + 1))
        if [ "$still" -gt "$longest" ]; then longest=$still; longest_at=$s; fi
    else
        still=0
    fi
done
rm -f "$OUT/later.png"
demos=$(grep -c '^demo data/' "$GAME_DIR/out")
echo "watched ${SECONDS_TO_WATCH} s with another window in front: $demos demos, hall pages $(grep -c '^attract: hall' "$GAME_DIR/out")"
echo "longest still stretch: $longest s (ending at second $longest_at); screenshots in $OUT"
grep -E '^(demo |attract|played back)' "$GAME_DIR/out" | sort | uniq -c | sed 's/^/    /'
status=0
[ "$longest" -le "$MAX_STILL" ] || { echo "FAIL  a still stretch of $longest s"; status=1; }
[ "$demos" -ge 2 ] || { echo "FAIL  the attract cycle stopped"; status=1; }
kill -0 "$GAME_PID" 2>/dev/null || { echo "FAIL  the game is gone"; status=1; }
exit $status
