#!/usr/bin/env bash
# Recorded games: a game played in the window with -R (turning, thrusting,
# firing, a visit to the pause menu) and ended by the window's close button
# is written out; the headless replay and a playback in the window with -P
# both end with the same frames, score and state digest as the window game
# did, and a damaged recording ends start-up with status 1 and its reason.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

BUILD_DIR=$(dirname "$GAME_BIN")
REPLAY_BIN=$BUILD_DIR/replay
CLOSE_BIN=${WM_CLOSE:-$BUILD_DIR/wm_close}

# "N frames, score S, digest D" from the last line of FILE that starts with WORDS.
end_of_game() {
    grep -E "^$2 [0-9]+ frames, score -?[0-9]+, digest [0-9a-f]{8}$" "$1" | tail -n 1 |
        sed -E "s/^$2 //"
}

# Whether two closing lines are present and the same.
same_end() {
    echo "    $1 / $2"
    [ -n "$1" ] && [ "$1" = "$2" ]
}

for tool in "$REPLAY_BIN" "$CLOSE_BIN"; do
    [ -x "$tool" ] || { echo "  FAIL  missing $tool (build the replay and wm_close targets)"; exit 1; }
done

# --- record a game in the window, closed mid-game --------------------------------
# With a HOME of its own and no runtime folder, as on a new machine or after a
# fresh boot: the sound server's client then names a folder at random as the
# sound starts, drawing from the C library's generator. The game's numbers
# are its own, so what it plays is what the recording holds.
GAME_DIR=$(e2e_workdir)
RECORDING=$GAME_DIR/window_game.skrec
mkdir "$GAME_DIR/home"
e2e_launch env -u XDG_RUNTIME_DIR -u PULSE_RUNTIME_PATH HOME="$GAME_DIR/home" "$GAME_BIN" -R "$RECORDING"
e2e_check "the option's line" e2e_wait_for_line "$GAME_DIR/out" "^Recording to $RECORDING\$" 10
e2e_check "the game starts from the title" e2e_leave_title
sleep 1.5  # the banner and the fade-in
e2e_hold_key Left 300
xdotool keydown Up keydown space
sleep 1.5
xdotool keyup Up
e2e_hold_key Right 700
sleep 1.0
xdotool keyup space
# The pause menu: what it reads is not play, and nothing of it is recorded.
e2e_hold_key Escape 150
sleep 0.8
e2e_hold_key Return 150
sleep 0.5
xdotool keydown space keydown Down
sleep 0.8
xdotool keyup Down
e2e_hold_key x 1200
e2e_hold_key Left 4000  # a slow spin, spraying shots all round
sleep 1.0
xdotool keyup space
e2e_hold_key c 100  # hyperspace
sleep 2.0
"$CLOSE_BIN" "$GAME_WID"
e2e_wait_exit 10
e2e_check "the close button ends the game with status 0" [ "$E2E_STATUS" = 0 ]
RECORDED=$(end_of_game "$GAME_DIR/out" recorded)
echo "    window game: $RECORDED"
e2e_check "the unfinished game is written with its closing line" \
    bash -c "[ -s '$RECORDING' ] && [ -n '$RECORDED' ]"
e2e_check "it holds a second or more of play" \
    bash -c "[ \$(echo '$RECORDED' | cut -d' ' -f1) -ge 60 ]"

# --- the same game headless ------------------------------------------------------
e2e_check "the headless replay plays it as recorded" e2e_replays_as_recorded "$RECORDING"
e2e_check "headless: same frames, score and digest as the window game" \
    same_end "$(end_of_game "$GAME_DIR/replay_out" 'played back')" "$RECORDED"

# --- the same game played back in the window -------------------------------------
mv "$GAME_DIR/out" "$GAME_DIR/record_out"
e2e_start_game -P "$RECORDING" -L 7 -N
e2e_check "the option's line" e2e_wait_for_line "$GAME_DIR/out" "^Playing back $RECORDING\$" 10
e2e_leave_title
e2e_check "the playback starts at the recorded level, not the offered one" \
    e2e_wait_for_line "$GAME_DIR/out" '^LEVEL #1$' 10
sleep 3
e2e_screenshot "$E2E_ARTIFACTS/replay_mark.png"
mark=$(convert "$E2E_ARTIFACTS/replay_mark.png" -format '%[fx:int(255*p{4,230}.r)] %[fx:int(255*p{4,230}.g)]' info:)
e2e_check "a REPLAY mark is up during the playback ($mark)" bash -c "set -- $mark; [ \$1 -ge 100 ] && [ \$2 -le 40 ]"
e2e_check "the playback ends where the recording does" \
    e2e_wait_for_line "$GAME_DIR/out" '^played back ' 60
sleep 0.5
e2e_screenshot "$E2E_ARTIFACTS/replay_end_card.png"
# The card's navy ground with its gold and white words, in the middle of the screen.
card=$(convert "$E2E_ARTIFACTS/replay_end_card.png" -format '%[fx:int(255*p{75,95}.b)] %[fx:int(255*p{75,95}.r)]' info:)
e2e_check "it ends on the END OF REPLAY card ($card)" bash -c "set -- $card; [ \$1 -ge 20 ] && [ \$1 -le 48 ] && [ \$2 -le 8 ]"
e2e_check "window: same frames, score and digest as the window game" \
    same_end "$(end_of_game "$GAME_DIR/out" 'played back')" "$RECORDED"
e2e_check "no difference reported" bash -c "! grep -q '^Playback:' '$GAME_DIR/err'"
# Back on the title after the card: Q and W together quit (pressed until the
# title takes them).
for ((try = 0; try < 15; try++)); do
    xdotool keydown q keydown w
    sleep 0.3
    xdotool keyup q keyup w
    e2e_wait_exit 1
    [ "$E2E_STATUS" != 124 ] && break
done
e2e_check "back on the title after the playback; Q+W quits with status 0" [ "$E2E_STATUS" = 0 ]

# --- damaged recordings end start-up --------------------------------------------
head -c 30 "$RECORDING" >"$GAME_DIR/short.skrec"
cp "$RECORDING" "$GAME_DIR/v2.skrec"
printf '\002' | dd of="$GAME_DIR/v2.skrec" bs=1 seek=4 conv=notrunc status=none
for bad in "short.skrec:the recording ends early \\(truncated\\)" \
    "v2.skrec:recorded by another version of the game" \
    "missing.skrec:cannot be read"; do
    file=${bad%%:*}
    reason=${bad#*:}
    e2e_start_game -P "$GAME_DIR/$file"
    e2e_wait_exit 10
    e2e_check "$file: status 1" [ "$E2E_STATUS" = 1 ]
    e2e_check "$file: the reason on standard error" \
        grep -q -E "^Cannot play back $GAME_DIR/$file: $reason" "$GAME_DIR/err"
done
e2e_done
