#!/usr/bin/env bash
# The player's side in the real window: the user-settings lines at start-up
# (defaults, then a settings file), thrust scrolling the world and fire
# putting shots on screen.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Root-mean-square difference 0..1 of two screenshots.
rms_diff() {
    compare -metric RMSE "$1" "$2" null: 2>&1 | sed -E 's/.*\(([0-9.e-]+)\).*/\1/'
}

# Pixels in the middle of a screenshot that have one of the ship shots' colours
# (blue, green, cyan, red, magenta; the HUD's score and radar lie outside).
shot_pixels() {
    convert "$1" -crop 240x170+40+35 +repage txt:- |
        grep -c -E '#(0000FF|00FF00|00FFFF|FF0000|FF00FF)' || true
}

TAB=$'\t'

# --- defaults: no settings file ---------------------------------------------------
GAME_DIR=$(e2e_workdir)
e2e_start_game -N
e2e_leave_title
e2e_wait_for_line "$GAME_DIR/out" '^LEVEL #1$' 30
e2e_check "default user-settings lines" in_order "$GAME_DIR/out" \
    "User controls - requested I<>DSBHFFi() - using default 'I<>DSBHFFi()'" \
    "JOY_UP:${TAB}Thrust +" "JOY_L:${TAB}Rotate -ve" "JOY_R:${TAB}Rotate +ve" \
    "JOY_DN:${TAB}Thrust -" "SHO_L:${TAB}Shield" "SHO_R:${TAB}Organic Blast" \
    "KEY_Y:${TAB}Hyperspace" "KEY_A:${TAB}Fire" "KEY_B:${TAB}Fire" "KEY_X:${TAB}Thrust +" \
    "VOL_L:${TAB}Select <" "VOL_R:${TAB}Select >" "musvol=50" "sndvol=50" "LEVEL #1"
e2e_check "no mapping lines for SELECT and START" bash -c \
    "! grep -q -E '^(SELECT|START):' '$GAME_DIR/out'"

e2e_wait_window
sleep 1.2  # the fade-in after the banner
e2e_screenshot "$E2E_ARTIFACTS/player_rest_a.png"
sleep 0.3
e2e_screenshot "$E2E_ARTIFACTS/player_rest_b.png"

# Thrust for a second: the camera follows the ship, so the world scrolls.
xdotool keydown Up
sleep 1.0
e2e_screenshot "$E2E_ARTIFACTS/player_thrust.png"
xdotool keyup Up
still=$(rms_diff "$E2E_ARTIFACTS/player_rest_a.png" "$E2E_ARTIFACTS/player_rest_b.png")
moved=$(rms_diff "$E2E_ARTIFACTS/player_rest_a.png" "$E2E_ARTIFACTS/player_thrust.png")
echo "    picture change at rest $still, after thrust $moved"
e2e_check "holding Up scrolls the world" \
    awk "BEGIN { exit !($moved > 0.04 && $moved > 3 * $still) }"

# Fire held: bursts of shots fly out from the ship.
before=$(shot_pixels "$E2E_ARTIFACTS/player_thrust.png")
xdotool keydown space
sleep 0.4
e2e_screenshot "$E2E_ARTIFACTS/player_fire.png"
xdotool keyup space
during=$(shot_pixels "$E2E_ARTIFACTS/player_fire.png")
echo "    shot-coloured pixels before $before, while firing $during"
e2e_check "holding Space puts shots on screen" [ "$during" -ge $((before + 12)) ]
e2e_stop_game
rm -rf "$GAME_DIR"
GAME_DIR=""

# --- a settings file with a full control string and both volumes --------------------
GAME_DIR=$(e2e_workdir)
printf '[user]\ncontrol = ><IDSBHFFi()ET\nmus = 20\nsfx = 100\n' >"$GAME_DIR/skarvelin.ini"
e2e_start_game -N
e2e_wait_for_line "$GAME_DIR/out" '^sndvol=' 30
e2e_check "user-settings lines from the file" in_order "$GAME_DIR/out" \
    "User controls '><IDSBHFFi()ET'" "JOY_UP:${TAB}Rotate +ve" "JOY_L:${TAB}Rotate -ve" \
    "JOY_R:${TAB}Thrust +" "SELECT:${TAB}SELECT" "START:${TAB}START" "musvol=20" "sndvol=100"
e2e_check "fourteen mapping lines" bash -c \
    "[ \$(grep -c -E '^[A-Z_]+:$TAB' '$GAME_DIR/out') -eq 14 ]"
e2e_done
