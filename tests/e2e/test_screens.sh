#!/usr/bin/env bash
# The screens outside play, driven with the keyboard as a player would: the
# title's level choice, start and quit; the pause menu saving the effects
# volume while the game runs; the control setup moving Fire to another key;
# the close button on every screen; the bonus screen after a cleared level.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Pixels in the middle of a screenshot with a ship shot's colour.
shot_pixels() {
    convert "$1" -crop 240x170+40+35 +repage txt:- |
        grep -c -E '#(0000FF|00FF00|00FFFF|FF0000|FF00FF)' || true
}

# Waits up to 5 s until the settings file holds a line matching the regex.
ini_has() { e2e_wait_for_line "$GAME_DIR/skarvelin.ini" "$1" 5; }

# --- quit: both weapon keys together, settings written back --------------------------
GAME_DIR=$(e2e_workdir)
printf '[user]\nmus = 30\n' >"$GAME_DIR/skarvelin.ini"
e2e_start_game
e2e_wait_title
e2e_screenshot "$E2E_ARTIFACTS/screens_title.png"
e2e_hold_key q 150  # one weapon key alone does nothing
sleep 0.3
e2e_check "one weapon key does not quit" kill -0 "$GAME_PID"
xdotool keydown q keydown w
sleep 0.15
xdotool keyup q keyup w
e2e_wait_exit 10
e2e_check "Q+W on the title quits with status 0" [ "$E2E_STATUS" = 0 ]
e2e_check "the settings file is written back with its user section" \
    grep -q -x 'mus = 30' "$GAME_DIR/skarvelin.ini"
e2e_check "no level was played" bash -c "! grep -q '^LEVEL #' '$GAME_DIR/out'"
rm -rf "$GAME_DIR"

# --- the offered level, changed with Down and Up, then START ---------------------------
GAME_DIR=$(e2e_workdir)
{ echo '[score]'; checked_line level 5; } >"$GAME_DIR/skarvelin.ini"
e2e_start_game -N
e2e_wait_title
tap Down
tap Down
tap Down
tap Up
e2e_screenshot "$E2E_ARTIFACTS/screens_title_level.png"
e2e_hold_key Return 150
e2e_check "START plays the level chosen (6 offered, down 3, up 1)" \
    e2e_wait_for_line "$GAME_DIR/out" '^LEVEL #' 10
e2e_check "it is level 4" grep -q -x 'LEVEL #4' "$GAME_DIR/out"
e2e_stop_game
rm -rf "$GAME_DIR"

# --- pause menu: effects volume up, saved to disk while the game runs -----------------
GAME_DIR=$(e2e_workdir)
e2e_start_game -N
e2e_leave_title
sleep 1.5  # the fade-in
e2e_hold_key Escape 70
sleep 0.3
e2e_hold_key Right 600  # about ten passes of +2
sleep 0.2
e2e_screenshot "$E2E_ARTIFACTS/screens_pause_menu.png"
menu_go_to_row 3
saved=1
for ((i = 0; i < 4; i++)); do
    tap Escape  # engage "Save Settings"
    ini_has '^sfx = ' && { saved=0; break; }
done
e2e_check "Save Settings writes sfx while the game runs" [ "$saved" = 0 ]
sfx=$(sed -n 's/^sfx = //p' "$GAME_DIR/skarvelin.ini")
echo "    saved sfx = $sfx"
e2e_check "the effects volume went up in steps of 2" \
    bash -c "[ '$sfx' -gt 50 ] && [ \$(( $sfx % 2 )) -eq 0 ] && [ '$sfx' -le 100 ]"
e2e_check "only the changed key is written" bash -c \
    "! grep -q -E '^(mus|control) = ' '$GAME_DIR/skarvelin.ini'"
e2e_check "the game still runs" kill -0 "$GAME_PID"
echo "    menu panel colour $(e2e_pixel "$E2E_ARTIFACTS/screens_pause_menu.png" 200 160)"
e2e_check "the menu panel is drawn over the game" panel_colour_at "$E2E_ARTIFACTS/screens_pause_menu.png" 200 160
tap Return
e2e_stop_game
rm -rf "$GAME_DIR"

# --- control setup: Fire moves to C, Hyperspace to Space --------------------------------
GAME_DIR=$(e2e_workdir)
e2e_start_game -N
e2e_wait_title
e2e_hold_key Escape 80
sleep 0.4
e2e_check "the pause menu opens from the title" menu_go_to_row 2
# Engage "Control Setup": its red prompt bar replaces the highlight on row 2.
for ((i = 0; i < 4; i++)); do
    e2e_hold_key Escape 80  # released well within the setup's first 250 ms
    sleep 0.5
    [[ $(menu_row_shown) == 2 ]] && convert "$E2E_ARTIFACTS/menu_row.png" \
        -format '%[fx:int(255*p{82,140}.r)]' info: | grep -q -E '^2[45][0-9]$' && break
done
# One key per prompt, in prompt order.
# Held long enough to be seen on a busy machine; a key still held at the next
# prompt is refused for half a second, which the gap covers.
for k in Left Right Up Down c space s a x Escape Return q w; do
    e2e_hold_key "$k" 200
    sleep 0.6
done
e2e_check "the new control string is applied" \
    e2e_wait_for_line "$GAME_DIR/out" "^User controls 'I<>DSBFH\.i\(\)ET'$" 5
e2e_check "the prompt lines name action, character and button" in_order "$GAME_DIR/out" \
    "" "Rotate -ve (<) = JOY_L" "                                    ^<>vLRYABX-+SS" \
    "                                    .<............" "Fire (F) = KEY_Y"
e2e_check "the unassigned button keeps its earlier action silently" bash -c \
    "! tail -n 20 '$GAME_DIR/out' | grep -q '^KEY_B:'"
tap Return  # leave the menu
sleep 0.3
e2e_hold_key Return 150  # START is still on Return: play
e2e_wait_for_line "$GAME_DIR/out" '^LEVEL #1$' 10
sleep 1.5
e2e_screenshot "$E2E_ARTIFACTS/screens_before_fire.png"
xdotool keydown c
sleep 0.4
e2e_screenshot "$E2E_ARTIFACTS/screens_fire_on_c.png"
xdotool keyup c
before=$(shot_pixels "$E2E_ARTIFACTS/screens_before_fire.png")
during=$(shot_pixels "$E2E_ARTIFACTS/screens_fire_on_c.png")
echo "    shot-coloured pixels before $before, with C held $during"
e2e_check "C now fires" [ "$during" -ge $((before + 12)) ]
rm -rf "$GAME_DIR"
GAME_DIR=""

# --- the window's close button: title, pause menu and control setup ---------------------
# Each ends the program as quitting does: status 0, settings written back.
for where in title menu setup; do
    GAME_DIR=$(e2e_workdir)
    printf '[user]\ncontrol = I<>DSBHFFi()ET\n' >"$GAME_DIR/skarvelin.ini"
    e2e_start_game -N
    e2e_wait_title
    case $where in
    menu) tap Escape ;;
    setup)
        tap Escape
        tap Down
        tap Down
        tap Escape
        sleep 0.5
        e2e_hold_key Left 100  # one answer, then the window closes mid-pass
        sleep 0.3
        ;;
    esac
    "$WM_CLOSE" "$GAME_WID"
    e2e_wait_exit 10
    e2e_check "closing the window on the $where exits with status 0" [ "$E2E_STATUS" = 0 ]
    e2e_check "and writes the settings back unchanged" \
        grep -q -x 'control = I<>DSBHFFi()ET' "$GAME_DIR/skarvelin.ini"
    rm -rf "$GAME_DIR"
    GAME_DIR=""
done
# --- a cleared level: the bonus screen waits for START, then the next banner --------------
# A kept recording plays level 4 until it is cleared (about 2000 frames in);
# the level-complete picture is found by its opaque pixels.
REPLAY_FILE=$(cd "$(dirname "$0")/../replay" && pwd)/level04_boss.skrec
mask=$(mktemp /tmp/skarvelin-mask.XXXXXX.png)
reference=$(mktemp /tmp/skarvelin-ref.XXXXXX.png)
convert "$DATA_SRC/levelscreen.png" -crop 320x100+0+0 +repage -fill black -opaque '#FF00FF' \
    -fill white +opaque black -alpha off "$mask"
convert "$DATA_SRC/levelscreen.png" -crop 320x100+0+0 +repage "$mask" -compose multiply \
    -composite "$reference"
# Difference 0..1 between a screenshot's top and the picture, where it is opaque.
level_picture_diff() {
    convert "$1" -crop 320x100+0+0 +repage "$mask" -compose multiply -composite png:- |
        compare -metric RMSE "$reference" - null: 2>&1 | sed -E 's/.*\(([0-9.e-]+)\).*/\1/'
}
GAME_DIR=$(e2e_workdir)
e2e_start_game -P "$REPLAY_FILE"
e2e_leave_title
shot="$E2E_ARTIFACTS/screens_level_complete.png"
seen=0
for ((i = 0; i < 240; i++)); do
    e2e_screenshot "$shot"
    d=$(level_picture_diff "$shot")
    if awk "BEGIN { exit !($d < 0.06) }"; then seen=1; break; fi
    sleep 0.5
done
e2e_check "a cleared level shows the level-complete picture" [ "$seen" = 1 ]
sleep 1.5
e2e_screenshot "$E2E_ARTIFACTS/screens_level_complete_later.png"
later=$(level_picture_diff "$E2E_ARTIFACTS/screens_level_complete_later.png")
e2e_check "it stays until START" awk "BEGIN { exit !($later < 0.06) }"
e2e_check "the next level has not begun" bash -c "! grep -q '^LEVEL #5$' '$GAME_DIR/out'"
e2e_hold_key Return 150
e2e_check "START goes on to the next level's banner" \
    e2e_wait_for_line "$GAME_DIR/out" '^LEVEL #5$' 10
rm -f "$mask" "$reference"
e2e_done
