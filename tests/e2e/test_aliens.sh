#!/usr/bin/env bash
# Aliens: the first wave of level 2 announces its pod and bit; an idle ship on
# level 1 is worn down by the aliens, loses a life, and once every life is gone
# the game flashes GAME OVER! and saves the best score at once.
#
# The idle game takes about three minutes (a life lasts 20 to 50 seconds while
# the landers close in and ram or shoot it), so the short level-2 game runs
# beside it.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Whether skarvelin.ini in DIR holds a positive best score with its check.
checked_high_score() {
    local file=$1/skarvelin.ini line digits check
    [ -f "$file" ] || { echo "    no $file" >&2; return 1; }
    line=$(sed -n '/^\[score\]/,/^\[/p' "$file" | grep -E '^high *=' | head -n 1)
    [[ $line =~ ^high\ *=\ *\"([1-9][0-9]*):([0-9a-f]+)\"$ ]] || {
        echo "    bad line: $line" >&2
        return 1
    }
    digits=${BASH_REMATCH[1]}
    check=${BASH_REMATCH[2]}
    [ "$(score_check "$digits")" = "$check" ] || { echo "    bad check: $line" >&2; return 1; }
}

# Whether a frame colour (r g b) is GAME OVER!'s red or pink, as the 16-bit
# screen shows them, rather than the banner's magenta or white.
game_over_frame() {
    local r=${1:-0} g=${2:-0} b=${3:-0} d
    d=$((g > b ? g - b : b - g))
    [ "$r" -ge 240 ] && [ "$g" -lt 200 ] && [ "$d" -le 8 ]
}

# --- the idle game on level 1, started first because it runs longest -----------
IDLE_DIR=$(e2e_workdir)
GAME_DIR=$IDLE_DIR
# The player's own settings must survive the score being written beside them.
printf '[user]\ncontrol = I<>DSBHFFi()ET\nmus = 40\n' >"$IDLE_DIR/skarvelin.ini"
e2e_start_game -L 1
e2e_leave_title
IDLE_PID=$GAME_PID
IDLE_WID=$GAME_WID

# --- level 2 beside it: one pod and one bit in the first two slots ------------------
GAME_DIR=$(e2e_workdir)
e2e_start_game -L 2
e2e_leave_title
e2e_wait_for_line "$GAME_DIR/out" '^init_landers\(\) WAVE # 1$' 30
e2e_wait_for_line "$GAME_DIR/out" '^create bit  1$' 5
e2e_check "level 2 creates its pod in slot 0" grep -q -x -F "create pod  0" "$GAME_DIR/out"
e2e_check "level 2 creates its bit in slot 1" grep -q -x -F "create bit  1" "$GAME_DIR/out"
e2e_check "pod line before bit line" bash -c \
    "grep -n -x -e 'create pod  0' -e 'create bit  1' '$GAME_DIR/out' | head -n 1 | grep -q 'pod'"
e2e_stop_game
rm -rf "$GAME_DIR"

# --- back to the idle game ---------------------------------------------------------
GAME_DIR=$IDLE_DIR
GAME_PID=$IDLE_PID
GAME_WID=$IDLE_WID
# The other window took the keyboard, which pauses play: back, and resume.
xdotool windowfocus "$IDLE_WID"
sleep 0.3
e2e_hold_key Return 150
e2e_wait_for_line "$GAME_DIR/out" '^LEVEL #1$' 30
e2e_check "idle ship loses a life" e2e_wait_for_line "$GAME_DIR/out" '^numlives=4$' 120
e2e_check "and then every other one" e2e_wait_for_line "$GAME_DIR/out" '^numlives=1$' 300
e2e_check "the settings were read" grep -q -x -F "User controls 'I<>DSBHFFi()ET'" "$GAME_DIR/out"
e2e_check "nothing saved while lives remain" bash -c "! grep -q 'score' '$GAME_DIR/skarvelin.ini'"
# The last life's banner has flashed once its "LEVEL #1" line is out (the fifth);
# from then on the only framed message is GAME OVER!, whose frame is red or
# pink (the banner's is magenta or white). It flashes for two seconds.
e2e_check "last life starts" bash -c "for i in \$(seq 1 300); do \
    [ \$(grep -c -x 'LEVEL #1' '$GAME_DIR/out') -ge 5 ] && exit 0; sleep 0.1; done; exit 1"
shot="$E2E_ARTIFACTS/aliens_game_over.png"
seen=0
for ((i = 0; i < 400; i++)); do
    e2e_screenshot "$shot"
    frame=$(convert "$shot" -format '%[fx:int(255*p{0,120}.r)] %[fx:int(255*p{0,120}.g)] %[fx:int(255*p{0,120}.b)]' info: 2>/dev/null)
    text=$(e2e_brightness "$shot" 300x16+10+112)
    if game_over_frame $frame && awk "BEGIN { exit !($text > 0.02) }"; then
        seen=1
        break
    fi
    sleep 0.1
done
e2e_check "GAME OVER! flashes after the last life" [ "$seen" = 1 ]
e2e_check "best score saved as a checked value while running" \
    bash -c "for i in \$(seq 1 100); do grep -q '^high' '$GAME_DIR/skarvelin.ini' && exit 0; sleep 0.1; done; exit 1"
e2e_check "the stored score carries its check" checked_high_score "$GAME_DIR"
e2e_check "the user section is kept" bash -c \
    "grep -q -x 'control = I<>DSBHFFi()ET' '$GAME_DIR/skarvelin.ini' && grep -q -x 'mus = 40' '$GAME_DIR/skarvelin.ini'"
e2e_check "the game still runs (back on the title)" kill -0 "$GAME_PID"
e2e_done
