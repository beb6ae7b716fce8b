#!/usr/bin/env bash
# The player's data at every kind of exit: a game ended by the window's close
# button or by SIGTERM keeps its new best score and level; -R into a folder
# that does not exist ends start-up; a recording killed mid-game still plays
# back up to its last level start; a playback that reaches game over leaves
# the stored scores alone.
#
# Level 5 is a survival wave, which scores every frame the ship lives, so a
# few seconds of it beat a small stored best.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

BUILD_DIR=$(dirname "$GAME_BIN")
REPLAY_BIN=$BUILD_DIR/replay
CLOSE_BIN=${WM_CLOSE:-$BUILD_DIR/wm_close}
STORED_BEST=50

# Plays a few seconds of the survival wave on level 5, then ends the game
# with COMMAND (run with the game's pid and window id appended).
play_then_end() {
    GAME_DIR=$(e2e_workdir)
    write_stored_best "$GAME_DIR/skarvelin.ini"
    e2e_start_game -L 5 -U
    e2e_leave_title || return 1
    sleep 4  # the banner, then the wave scores every frame
    "$@"
    e2e_wait_exit 20
}

close_window() { "$CLOSE_BIN" "$GAME_WID"; }
term_game() { kill -TERM "$GAME_PID"; }

for tool in "$REPLAY_BIN" "$CLOSE_BIN"; do
    [ -x "$tool" ] || { echo "  FAIL  missing $tool (build the replay and wm_close targets)"; exit 1; }
done

# --- the close button and SIGTERM mid-game -------------------------------------------
for how in close_window term_game; do
    play_then_end "$how"
    expected=0
    [ "$how" = term_game ] && expected=143
    e2e_check "$how: exit status $expected" [ "$E2E_STATUS" = "$expected" ]
    high=$(stored_value "$GAME_DIR/skarvelin.ini" high)
    level=$(stored_value "$GAME_DIR/skarvelin.ini" level)
    echo "    stored best after $how: score $high, level index $level"
    e2e_check "$how: the game's score is the new best" \
        bash -c "[ '$high' != bad ] && [ '$high' -gt $STORED_BEST ]"
    e2e_check "$how: the level reached is the best level" [ "$level" = 4 ]
    e2e_check "$how: the player's own settings are kept" grep -q -x 'mus = 30' "$GAME_DIR/skarvelin.ini"
    e2e_check "$how: no temporary file left" bash -c "! ls '$GAME_DIR'/*.tmp 2>/dev/null"
    rm -rf "$GAME_DIR"
done

# --- a recording into a folder that does not exist --------------------------------------
GAME_DIR=$(e2e_workdir)
e2e_start_game -R nowhere/game.skrec
e2e_wait_exit 20
e2e_check "-R into a missing folder: status 1" [ "$E2E_STATUS" = 1 ]
e2e_check "-R into a missing folder: the reason" grep -q -x -F \
    "Cannot record to nowhere/game.skrec: No such file or directory" "$GAME_DIR/err"
e2e_check "-R into a missing folder: no window was opened" bash -c "! grep -q '^screen=' '$GAME_DIR/err'"
rm -rf "$GAME_DIR"

# --- a recording killed mid-game ------------------------------------------------------------
# The survival wave ends when the ship is lost, and level 6 starts: that level
# start saves the recording; SIGKILL then stops the game without any exit path.
GAME_DIR=$(e2e_workdir)
RECORDING=$GAME_DIR/killed.skrec
e2e_start_game -L 5 -R "$RECORDING"
e2e_leave_title
e2e_check "the recording is saved at the level start after the wave" \
    e2e_wait_for_line "$GAME_DIR/out" '^LEVEL #6$' 240
echo "    the wave lasted until ${SECONDS}s into the test"
sleep 2
kill -KILL "$GAME_PID"
e2e_wait_exit 10
e2e_check "the killed game's recording plays back as recorded" e2e_replays_as_recorded "$RECORDING"
frames=$(grep -E '^played back' "$GAME_DIR/replay_out" | sed -E 's/^played back ([0-9]+) frames.*/\1/')
echo "    recording after the kill: $frames frames"
e2e_check "it holds the survival wave's frames" bash -c "[ '${frames:-0}' -ge 60 ]"
rm -rf "$GAME_DIR"

# --- a playback to game over ---------------------------------------------------------------
GAME_DIR=$(e2e_workdir)
STORED_BEST=1
write_stored_best "$GAME_DIR/skarvelin.ini"
before=$(sed -n '/^\[score\]/,/^$/p' "$GAME_DIR/skarvelin.ini")
e2e_start_game -P "$(cd "$(dirname "$0")/../replay" && pwd)/level03_gameover.skrec"
e2e_check "the playback starts from the title" e2e_leave_title
# The bonus screen after a cleared level waits for a button, in a playback too.
for ((i = 0; i < 150; i++)); do
    grep -q '^played back ' "$GAME_DIR/out" && break
    e2e_hold_key Return 100
    sleep 2
done
e2e_check "the playback reaches its end" grep -q '^played back ' "$GAME_DIR/out"
score=$(grep -E '^played back' "$GAME_DIR/out" | sed -E 's/.*score (-?[0-9]+),.*/\1/')
echo "    playback score: $score (stored best $STORED_BEST)"
sleep 4  # GAME OVER! flashes, then the title
"$CLOSE_BIN" "$GAME_WID"
e2e_wait_exit 20
e2e_check "the playback scored more than the stored best" bash -c "[ '${score:-0}' -gt $STORED_BEST ]"
after=$(sed -n '/^\[score\]/,/^$/p' "$GAME_DIR/skarvelin.ini")
e2e_check "the stored scores are untouched" [ "$before" = "$after" ]
# --- two copies of the game on one settings file ----------------------------------------
# A plays a survival wave longer and better; B starts after it (A, without the
# keyboard, pauses), plays a little, and is closed last. B read the file
# before A saved: its save must not lower the best A left there.
FIRST_DIR=$(e2e_workdir)
STORED_BEST=1
write_stored_best "$FIRST_DIR/skarvelin.ini"
GAME_DIR=$FIRST_DIR
e2e_start_game -L 5 -U
e2e_leave_title
sleep 6
FIRST_PID=$GAME_PID FIRST_WID=$GAME_WID
GAME_DIR=$(e2e_workdir)  # B's own logs; its settings file is A's, through a link
ln -s "$FIRST_DIR/skarvelin.ini" "$GAME_DIR/skarvelin.ini"
e2e_start_game -L 5 -U
e2e_leave_title
sleep 2
SECOND_PID=$GAME_PID SECOND_WID=$GAME_WID
# Closes copy NAME (process PID, window WID); STORED_NOW is the best then stored.
close_copy() {
    GAME_PID=$2
    "$CLOSE_BIN" "$3"
    e2e_wait_exit 20
    e2e_check "two copies: the $1 closes with status 0" [ "$E2E_STATUS" = 0 ]
    STORED_NOW=$(stored_value "$FIRST_DIR/skarvelin.ini" high)
}
close_copy first "$FIRST_PID" "$FIRST_WID"
first_best=$STORED_NOW
close_copy second "$SECOND_PID" "$SECOND_WID"
last_best=$STORED_NOW
echo "    best after the first: $first_best, after the second: $last_best"
e2e_check "two copies: the first's better best is kept" \
    bash -c "[ '$first_best' != bad ] && [ '$first_best' -gt 1 ] && [ '$last_best' = '$first_best' ]"
rm -rf "$FIRST_DIR" "$GAME_DIR"

e2e_done
