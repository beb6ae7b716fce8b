#!/usr/bin/env bash
# The Windows session ending under a game in play (log-off, shut-down): under
# Wine, `wineboot -e` ends the session as Windows does, asking every window
# whether it may end and then telling it that it ends, before it ends the
# programs. The game must save as it does on a quit signal, the new best
# score in skarvelin.ini, before it answers; Wine then ends it (status 137),
# as Windows does. Without the session's messages handled the game was
# killed with its score unsaved.
#
#   bash tests/windows/test_session.sh [BUILD_FOLDER] [HOST_BUILD]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=$(cd "${1:-build-windows}" && pwd)
OUT="$BUILD/test-output/session"
source tests/windows/wine_lib.sh
wine_start session "$OUT"

# A portable copy whose settings file already holds a low best and the
# player's music volume.
copy="$WINEPREFIX/drive_c/Games/Skarvelin"
wine_copy_game "$copy"
printf '[user]\r\nmus = 30\r\n' >"$copy/skarvelin.ini"

# Level 5's survival wave scores every frame once its banner has gone.
(cd "$copy" && exec timeout 120 wine skarvelin.exe -L 5 -U) >"$OUT/game.out" 2>"$OUT/game.err" &
game_pid=$!
if win=$(wine_wait_window "$game_pid" 60); then
  pass "the game's window opened"
  wine_wait_drawn "$OUT/title.png" 30 || true
  sleep 3
  for _ in 1 2 3; do
    wine_press 0.3 Return
    for _ in $(seq 30); do tr -d '\r' <"$OUT/game.out" | grep -q '^LEVEL #' && break; sleep 0.1; done
    tr -d '\r' <"$OUT/game.out" | grep -q '^LEVEL #' && break
  done
  sleep 6
  import -window root "$OUT/play.png"
  start=$SECONDS
  timeout 60 wineboot -e >"$OUT/wineboot_end.log" 2>&1 || true
  echo "wineboot -e: $((SECONDS - start)) s (window $win)"
else
  fail "the game's window never opened (see $OUT/game.err)"
fi
wine_wait_exit "$game_pid" 30
tr -d '\r' <"$copy/skarvelin.ini" >"$OUT/skarvelin.ini" 2>/dev/null || true
if [ "$exit_status" = 143 ] || [ "$exit_status" = 137 ]; then pass "the session's end ends the game (status $exit_status)"
else fail "the game ended with status $exit_status at the session's end"; fi
if ls "$copy"/*.tmp-* >/dev/null 2>&1; then fail "a temporary file was left beside skarvelin.ini"
else pass "no temporary file left"; fi
high=$(sed -n 's/^high = "\([0-9]*\):.*/\1/p' "$OUT/skarvelin.ini")
if [ "${high:-0}" -gt 0 ]; then pass "the game's score was saved as the best: $high"
else fail "no best saved at the session's end (see $OUT/skarvelin.ini)"; fi
if grep -qx 'mus = 30' "$OUT/skarvelin.ini"; then pass "the player's settings are kept"
else fail "the player's music volume was lost"; fi

wine_summary "Windows session tests"
