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
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# The pad's buttons read here: START, back, and the left stick's click (the
# handheld's Vol Up in its numbering).
START=7
BACK=6
STICK_CLICK=9

# --- a desktop pad, layout chosen by the game ---------------------------------------
e2e_pad_plug_joystick -N
e2e_wait_title
e2e_check "the pad is seen and read as a desktop pad" grep -q -x \
    "joystick 0: 'Fake Gamepad' (8 axes, 11 buttons) - gamepad layout" "$GAME_DIR/out"
e2e_check "START on the pad starts a game" e2e_pad_start_until_play $START 4
sleep 3  # the banner and the fade-in

e2e_pad_press $BACK 120
sleep 0.5
e2e_check "back opens the pause menu" e2e_pad_menu_shown menu
e2e_pad_press $START 120
sleep 0.8
e2e_check "START leaves the pause menu" e2e_pad_menu_gone menu_left

sleep 3  # the new ship's shield, whose ring turns, runs out
e2e_pad_shot still_1
sleep 0.5
e2e_pad_shot still_2
e2e_check "with the pad at rest the ship stays as it is" e2e_pad_same still_1 still_2 $E2E_PAD_SHIP
e2e_pad_tilt 1 8000 600  # the left stick a little up: inside the dead zone
e2e_pad_tilt 0 -9000 600  # and a little left
sleep 0.3
e2e_pad_shot dead_zone
e2e_check "the left stick inside its dead zone steers nothing" e2e_pad_same still_2 dead_zone $E2E_PAD_SHIP
e2e_pad_tilt 6 32767 400  # hat right
sleep 0.3
e2e_pad_shot hat
e2e_check "the hat turns the ship" e2e_pad_differs dead_zone hat $E2E_PAD_SHIP
e2e_pad_tilt 0 -30000 400  # left stick well to the left
sleep 0.3
e2e_pad_shot stick
e2e_check "the left stick past its dead zone turns the ship" e2e_pad_differs hat stick $E2E_PAD_SHIP

e2e_pad_shot weapon_1
e2e_check "a game starts with the triple shot" [ "$(e2e_pad_bars_shown weapon_1)" = 3 ]
# Pulled for less than the 10 frames between two weapon changes.
e2e_pad_tilt 5 32767 80 -32767  # right trigger pulled and let go
sleep 0.4
e2e_pad_shot weapon_2
e2e_check "the right trigger changes the weapon" e2e_pad_differs weapon_1 weapon_2 $E2E_PAD_WEAPON
e2e_check "to the next one: the triple shot wraps to the single" [ "$(e2e_pad_bars_shown weapon_2)" = 1 ]
e2e_pad_tilt 2 32767 80 -32767  # left trigger: back to the first weapon
sleep 0.4
e2e_pad_shot weapon_3
e2e_check "the left trigger changes it back to the triple shot" e2e_pad_same weapon_1 weapon_3 $E2E_PAD_WEAPON
e2e_check "the game is still running" kill -0 "$GAME_PID"
e2e_pad_unplug

# --- the same pad read the handheld's way ---------------------------------------------
GAME_DIR=$(e2e_workdir)
printf '[joystick]\nlayout = handheld\n' >"$GAME_DIR/skarvelin.ini"
e2e_pad_plug_joystick -N
e2e_wait_title
e2e_check "layout = handheld is obeyed" grep -q -x \
    "joystick 0: 'Fake Gamepad' (8 axes, 11 buttons) - handheld layout" "$GAME_DIR/out"
e2e_pad_press $STICK_CLICK 150  # the handheld's Vol Up: does not start
sleep 0.5
e2e_check "in the handheld's numbering the pad's START (7) is still START" e2e_pad_start_until_play $START 1
e2e_pad_unplug

# --- an unknown layout setting is reported and auto is used --------------------------
GAME_DIR=$(e2e_workdir)
printf '[joystick]\nlayout = sideways\n' >"$GAME_DIR/skarvelin.ini"
e2e_pad_plug_joystick -N
e2e_wait_for_line "$GAME_DIR/out" '^joystick 0:' 20
e2e_check "an unknown layout is reported and auto is used" in_order "$GAME_DIR/out" \
    "joystick layout sideways ignored - using auto" \
    "joystick 0: 'Fake Gamepad' (8 axes, 11 buttons) - gamepad layout"
e2e_pad_unplug

e2e_done
