#!/usr/bin/env bash
# A desktop gamepad as the game meets it: the real Linux joystick interface,
# answered by a preloaded shim (fake_joystick.so) that hands the game a FIFO
# for /dev/input/js0; the test writes the pad's events into it as the kernel
# would (struct js_event). An XInput-style pad: 8 axes (left stick 0/1, left
# trigger 2, right stick 3/4, right trigger 5, d-pad hat 6/7) and 11 buttons
# (A B X Y, shoulders, back, start, guide, stick clicks).
# START on the title starts a game, back opens the pause menu, the hat and
# the left stick (past its dead zone) steer the ship, the triggers change the
# weapon, and [joystick] layout = handheld reads the same pad the handheld's way.
source "$(dirname "$0")/lib.sh"

FAKE_JOYSTICK_LIB=${FAKE_JOYSTICK_LIB:-$(dirname "$GAME_BIN")/fake_joystick.so}
BUTTON=1  # js_event types
AXIS=2

# Starts the game with the fake pad on a fresh FIFO (held open on fd 7, so the
# game's reads find no end of file between events).
start_with_pad() {
    GAME_DIR=${GAME_DIR:-$(e2e_workdir)}
    mkfifo "$GAME_DIR/js0"
    exec 7<>"$GAME_DIR/js0"
    FAKE_JOYSTICK_FIFO=$GAME_DIR/js0 LD_PRELOAD=$FAKE_JOYSTICK_LIB e2e_start_game "$@"
    # What the kernel reports first: the triggers at rest (fully out).
    send $AXIS 2 -32767
    send $AXIS 5 -32767
}

# Writes one event: send TYPE NUMBER VALUE.
send() {
    local v=$(($3 & 0xFFFF))
    printf "$(printf '\\x00\\x00\\x00\\x00\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $((v >> 8)) "$1" "$2")" >&7
}

# Holds a button for MS milliseconds (buttons are read once per frame).
press() {
    local secs
    secs=$(awk "BEGIN { print ${2:-150} / 1000 }")  # worked out before the press starts
    send $BUTTON "$1" 1
    sleep "$secs"
    send $BUTTON "$1" 0
}

# Holds an axis at VALUE for MS milliseconds, then lets it rest at REST (0).
tilt() {
    local secs
    secs=$(awk "BEGIN { print $3 / 1000 }")
    send $AXIS "$1" "$2"
    sleep "$secs"
    send $AXIS "$1" "${4:-0}"
}

# A screenshot of the game's window under NAME in the artifacts.
shot() {
    e2e_screenshot "$E2E_ARTIFACTS/gamepad_$1.png"
}

# Presses START (button 7) until a level starts, up to three times: the title
# may still be settling when the first press comes.
start_pressed_until_play() {
    for _ in 1 2 3; do
        press 7 150
        e2e_wait_for_line "$GAME_DIR/out" '^LEVEL #' 1 && return 0
    done
    return 1
}

# Ends the game in play and closes the pad's FIFO.
end_pad_game() {
    e2e_stop_game
    exec 7>&-
    rm -rf "$GAME_DIR"
    GAME_DIR=""
}

# Whether two screenshots differ in a region WxH+X+Y (pixels counted).
region_differs() {
    local n
    n=$(compare -metric AE -crop "$3" "$E2E_ARTIFACTS/gamepad_$1.png" "$E2E_ARTIFACTS/gamepad_$2.png" null: 2>&1)
    [ "${n%% *}" != 0 ]
}

# Shots per burst shown by the HUD's weapon icon: its bright bars across row 9.
bars_shown() {
    convert "$E2E_ARTIFACTS/gamepad_$1.png" -crop 8x1+15+9 +repage txt:- | tail -n +2 |
        awk '{ bright = ($3 ~ /^#FF/) } bright && !was { n++ } { was = bright } END { print n + 0 }'
}

# Whether they are the same there.
region_same() { ! region_differs "$@"; }

# The ship sits in the middle of the screen; the weapon icon in the HUD.
SHIP=40x40+140+100
WEAPON=8x8+15+4

# Whether the pause menu's panel colour is at (200,160), as the screens test
# reads it, on a screenshot saved under NAME.
menu_shown() {
    shot "$1"
    [[ $(convert "$E2E_ARTIFACTS/gamepad_$1.png" -format '%[fx:int(255*p{200,160}.r)],%[fx:int(255*p{200,160}.g)],%[fx:int(255*p{200,160}.b)]' info:) =~ ^6[0-9],9[0-9],9[0-9]$ ]]
}

# --- a desktop pad, layout chosen by the game ---------------------------------------
start_with_pad -N
e2e_wait_title
e2e_check "the pad is seen and read as a desktop pad" grep -q -x \
    "joystick 0: 'Fake Gamepad' (8 axes, 11 buttons) - gamepad layout" "$GAME_DIR/out"
started=1
for _ in 1 2 3; do
    press 7 150  # START
    e2e_wait_for_line "$GAME_DIR/out" '^LEVEL #' 4 && { started=0; break; }
done
e2e_check "START on the pad starts a game" [ "$started" = 0 ]
sleep 3  # the banner and the fade-in

press 6 120  # back
sleep 0.5
e2e_check "back opens the pause menu" menu_shown menu
press 7 120  # START leaves the menu
sleep 0.8
menu_gone() { ! menu_shown menu_left; }
e2e_check "START leaves the pause menu" menu_gone

sleep 3  # the new ship's shield, whose ring turns, runs out
shot still_1
sleep 0.5
shot still_2
e2e_check "with the pad at rest the ship stays as it is" region_same still_1 still_2 $SHIP
tilt 1 8000 600  # the left stick a little up: inside the dead zone
tilt 0 -9000 600  # and a little left
sleep 0.3
shot dead_zone
e2e_check "the left stick inside its dead zone steers nothing" region_same still_2 dead_zone $SHIP
tilt 6 32767 400  # hat right
sleep 0.3
shot hat
e2e_check "the hat turns the ship" region_differs dead_zone hat $SHIP
tilt 0 -30000 400  # left stick well to the left
sleep 0.3
shot stick
e2e_check "the left stick past its dead zone turns the ship" region_differs hat stick $SHIP

shot weapon_1
e2e_check "a game starts with the triple shot" [ "$(bars_shown weapon_1)" = 3 ]
# Pulled for less than the 10 frames between two weapon changes.
tilt 5 32767 80 -32767  # right trigger pulled and let go
sleep 0.4
shot weapon_2
e2e_check "the right trigger changes the weapon" region_differs weapon_1 weapon_2 $WEAPON
e2e_check "to the next one: the triple shot wraps to the single" [ "$(bars_shown weapon_2)" = 1 ]
tilt 2 32767 80 -32767  # left trigger: back to the first weapon
sleep 0.4
shot weapon_3
e2e_check "the left trigger changes it back to the triple shot" region_same weapon_1 weapon_3 $WEAPON
e2e_check "the game is still running" kill -0 "$GAME_PID"
end_pad_game

# --- the same pad read the handheld's way ---------------------------------------------
GAME_DIR=$(e2e_workdir)
printf '[joystick]\nlayout = handheld\n' >"$GAME_DIR/skarvelin.ini"
start_with_pad -N
e2e_wait_title
e2e_check "layout = handheld is obeyed" grep -q -x \
    "joystick 0: 'Fake Gamepad' (8 axes, 11 buttons) - handheld layout" "$GAME_DIR/out"
press 9 150  # the handheld's Vol Up, the pad's left stick click here: does not start
sleep 0.5
e2e_check "in the handheld's numbering the pad's START (7) is still START" start_pressed_until_play
end_pad_game

# --- an unknown layout setting is reported and auto is used --------------------------
GAME_DIR=$(e2e_workdir)
printf '[joystick]\nlayout = sideways\n' >"$GAME_DIR/skarvelin.ini"
start_with_pad -N
e2e_wait_for_line "$GAME_DIR/out" '^joystick 0:' 20
e2e_check "an unknown layout is reported and auto is used" in_order "$GAME_DIR/out" \
    "joystick layout sideways ignored - using auto" \
    "joystick 0: 'Fake Gamepad' (8 axes, 11 buttons) - gamepad layout"
end_pad_game

e2e_done
