#!/usr/bin/env bash
# Hall of fame and attract mode: a game played to game over (level 8, the ship
# turning and thrusting into the crowd) enters the empty hall of a fresh
# settings file; the initials are typed on the keyboard, letters that are
# buttons in play among them; the entry is on disk as a checked value and on
# the hall's page; the title left alone shows the hall, then a demo that
# plays (DEMO mark, moving picture), and a key brings the title back.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# The [hall] line of key 1 in the settings file.
hall_line() {
    sed -n '/^\[hall\]/,/^\[/p' "$GAME_DIR/skarvelin.ini" 2>/dev/null | grep -E '^1 *=' | head -n 1
}

# Whether the hall's first entry on disk is SCORE/LEVEL/QZA with its check.
hall_entry_checked() {
    local line text
    line=$(hall_line)
    [[ $line =~ ^1\ *=\ *\"([0-9]+/[0-9]+/QZA):([0-9a-f]+)\"$ ]] || { echo "    bad line: $line" >&2; return 1; }
    text=${BASH_REMATCH[1]}
    [ "$(score_check "$text")" = "${BASH_REMATCH[2]}" ] || { echo "    bad check: $line" >&2; return 1; }
    [ "${text%%/*}" = "$SCORE" ] || { echo "    score ${text%%/*}, game over said $SCORE" >&2; return 1; }
}

GAME_DIR=$(e2e_workdir)
e2e_start_game -L 8
e2e_wait_title
e2e_screenshot "$E2E_ARTIFACTS/hall_title_before.png"
e2e_check "the game starts from the title" e2e_leave_title

# --- a game to game over -----------------------------------------------------------
xdotool keydown Up keydown Right
e2e_wait_for_line "$GAME_DIR/out" '^initials for place 1, score [0-9]+$' 240
xdotool keyup Up keyup Right
e2e_check "game over asks for initials (an empty hall takes any score)" \
    grep -q -E '^initials for place 1, score [0-9]+$' "$GAME_DIR/out"
SCORE=$(sed -n -E 's/^initials for place 1, score ([0-9]+)$/\1/p' "$GAME_DIR/out" | head -n 1)
sleep 1.5
e2e_screenshot "$E2E_ARTIFACTS/hall_initials.png"
e2e_check "the initials screen is drawn" above "$(e2e_brightness "$E2E_ARTIFACTS/hall_initials.png" 200x60+60+55)" 0.03
# Q and Z are buttons in play (weapon, fire); here they type their letters.
for k in q z a; do e2e_hold_key "$k" 80; sleep 0.2; done
sleep 0.3
e2e_screenshot "$E2E_ARTIFACTS/hall_initials_typed.png"
e2e_hold_key Return 150
e2e_check "the entry is announced" e2e_wait_for_line "$GAME_DIR/out" "^hall of fame: QZA $SCORE level [0-9]+ at place 1$" 10
e2e_check "the entry is on disk as a checked value" hall_entry_checked
e2e_check "the best score keeps its own key" grep -q -E '^high = "[0-9]+:[0-9a-f]+"$' "$GAME_DIR/skarvelin.ini"

# --- the title left alone: the hall, then a demo ------------------------------------
e2e_check "the title left alone shows the hall of fame" \
    e2e_wait_for_line "$GAME_DIR/out" '^attract: hall of fame$' 90
sleep 1.5
e2e_screenshot "$E2E_ARTIFACTS/hall_page.png"
# Row 1's initials in white; row 2 holds the dim dashes of an empty place.
row1=$(e2e_brightness "$E2E_ARTIFACTS/hall_page.png" 40x12+72+54)
row2=$(e2e_brightness "$E2E_ARTIFACTS/hall_page.png" 40x12+72+68)
e2e_check "the hall shows the new entry above the empty places ($row1 > $row2)" above "$row1" "$(awk "BEGIN { print $row2 * 1.5 }")"
levels_before=$(grep -c '^LEVEL #8$' "$GAME_DIR/out")
e2e_check "a demo follows the hall" e2e_wait_for_line "$GAME_DIR/out" '^demo data/demo_swarm.skrec$' 40
# The demo's own level start (the player's game printed one before).
for ((i = 0; i < 200; i++)); do
    [ "$(grep -c '^LEVEL #8$' "$GAME_DIR/out")" -gt "$levels_before" ] && break
    sleep 0.1
done
sleep 2
e2e_screenshot "$E2E_ARTIFACTS/hall_demo_1.png"
sleep 1
e2e_screenshot "$E2E_ARTIFACTS/hall_demo_2.png"
moved=$(region_difference "$E2E_ARTIFACTS/hall_demo_1.png" "$E2E_ARTIFACTS/hall_demo_2.png" 320x200+0+20)
e2e_check "the demo plays (the picture moves: $moved)" above "$moved" 0.01
mark=$(convert "$E2E_ARTIFACTS/hall_demo_1.png" -format '%[fx:int(255*p{4,230}.r)] %[fx:int(255*p{4,230}.g)]' info:)
e2e_check "the DEMO mark is up ($mark)" bash -c "set -- $mark; [ \$1 -ge 100 ] && [ \$2 -le 40 ]"
e2e_check "the demo never recorded a best score" \
    bash -c "[ \"\$(grep -c '^high' '$GAME_DIR/skarvelin.ini')\" = 1 ] && grep -q -F '$(hall_line)' '$GAME_DIR/skarvelin.ini'"

# --- a key ends the demo -------------------------------------------------------------
e2e_hold_key x 100
e2e_check "a key ends the demo" e2e_wait_for_line "$GAME_DIR/out" '^played back ' 10
sleep 3
e2e_screenshot "$E2E_ARTIFACTS/hall_title_after.png"
back=$(region_difference "$E2E_ARTIFACTS/hall_title_before.png" "$E2E_ARTIFACTS/hall_title_after.png" 200x110+0+50)
e2e_check "back on the title ($back)" above 0.02 "$back"
e2e_check "the hall entry survived the demo" hall_entry_checked
e2e_done
