#!/usr/bin/env bash
# Desktop pads as the game meets them: each pad is one device that the kernel
# presents twice, as an event device (read by SDL2's game controller layer)
# and as a joystick device (/dev/input/js0, read by Allegro). A preloaded shim
# (fake_kernel_pad.so) makes both out of two FIFOs; SDL is shown the event
# device through SDL_JOYSTICK_DEVICE, asks it what it is as it asks any
# device, builds its id from bus, vendor, product and version and looks that
# up in its database. kernel_pad_feed writes every e2e_pad_press into both FIFOs.
#
# Pads: an Xbox 360 pad; a PlayStation-style USB pad of the generic driver
# (six axes with the d-pad hat on axes 4 and 5 of the joystick device,
# select and start its buttons 8 and 9); a Switch Pro pad (fourteen buttons);
# a pad no database knows, laid out by the player's own line in the mapping
# file beside the settings or in SDL_GAMECONTROLLERCONFIG, its d-pad on two
# axes. Each is checked for START, SELECT, the d-pad (no weapon change), the
# right trigger (next weapon) and both triggers on the title (quit).
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Codes of <linux/input-event-codes.h>.
ABS_Z=0x02 ABS_RX=0x03 ABS_RY=0x04 ABS_RZ=0x05 ABS_HAT0Y=0x11
BTN_TL2=0x138 BTN_TR2=0x139 BTN_SELECT=0x13a BTN_START=0x13b
BTN_BASE=0x126 BTN_BASE2=0x127 BTN_BASE3=0x128 BTN_BASE4=0x129

# The line a pad's mapping file or environment gives the made-up pad: its id
# (USB, vendor 1234, product 5678, version 0100), buttons 8 and 9 as select
# and start, 6 and 7 as triggers, its d-pad on axes 2 and 3.
MADEUP_MAPPING="03000000341200007856000000010000,Skarvelin Test Pad,a:b1,b:b2,x:b0,y:b3,leftshoulder:b4,rightshoulder:b5,lefttrigger:b6,righttrigger:b7,back:b8,start:b9,leftx:a0,lefty:a1,dpleft:-a2,dpright:+a2,dpup:-a3,dpdown:+a3,platform:Linux,"

# Starts a game with the pad's START (code), checked as NAME; when the pad
# cannot, with the keyboard's Enter, so that the checks after it still see
# a game in play.
start_game_with() {
    e2e_check "$2" e2e_pad_start_until_play "$1" 4
    grep -q '^LEVEL #' "$GAME_DIR/out" && return 0
    for _ in 1 2 3; do
        e2e_hold_key Return 150
        e2e_wait_for_line "$GAME_DIR/out" '^LEVEL #' 4 && return 0
    done
}

# Whether the line is in the game's standard output, whole.
said() { grep -q -x -F "$1" "$GAME_DIR/out"; }
not_said() { ! grep -q -E "$1" "$GAME_DIR/out"; }

# quit_with_triggers PROFILE NAME KIND LEFT RIGHT PRESSED REST: on the title,
# both triggers held together end the game, as both volume buttons do on
# the handheld; KIND is key (trigger buttons) or abs (trigger axes).
quit_with_triggers() {
    local profile=$1 name=$2 kind=$3 left=$4 right=$5 pressed=$6 rest=$7
    e2e_pad_plug_kernel "$profile" -N
    e2e_wait_title
    e2e_check "$profile: taken up by its make" said "pad: $name (game controller)"
    e2e_check "$profile: the same pad through Allegro's joystick is not read too" not_said '^joystick 0:'
    e2e_pad_event "$kind" "$left" "$pressed"
    e2e_pad_event "$kind" "$right" "$pressed"
    e2e_wait_exit 10
    e2e_check "$profile: both triggers on the title quit the game (status 0)" [ "${E2E_STATUS:-}" = 0 ]
    e2e_pad_event "$kind" "$left" "$rest" 2>/dev/null
    e2e_pad_event "$kind" "$right" "$rest" 2>/dev/null
    e2e_pad_unplug
}

# play_with_pad PROFILE START SELECT TRIGGER_KIND RIGHT PRESSED REST: a game
# started, paused and resumed with the pad, its d-pad held down (reverse
# thrust, never a weapon change) and its right trigger pulled (next weapon).
play_with_pad() {
    local profile=$1 start=$2 select=$3 kind=$4 right=$5 pressed=$6 rest=$7
    e2e_pad_plug_kernel "$profile" -N
    e2e_wait_title
    start_game_with "$start" "$profile: START on the pad starts a game"
    sleep 3  # the banner and the fade-in
    e2e_pad_press "$select" 120
    sleep 0.5
    e2e_check "$profile: SELECT opens the pause menu" e2e_pad_menu_shown "${profile}_menu"
    e2e_pad_press "$start" 120
    sleep 0.8
    e2e_check "$profile: START leaves the pause menu" e2e_pad_menu_gone "${profile}_menu_left"
    sleep 3  # the new ship's shield runs out
    e2e_pad_shot "${profile}_weapon_1"
    e2e_check "$profile: a game starts with the triple shot" [ "$(e2e_pad_bars_shown "${profile}_weapon_1")" = 3 ]
    # Taps shorter than the 10 frames between two weapon changes, which
    # would change a weapon once, and a hold, which would cycle through them.
    e2e_pad_tilt $ABS_HAT0Y 1 80 0  # d-pad down
    sleep 0.3
    e2e_pad_shot "${profile}_dpad_tap"
    e2e_check "$profile: d-pad down is no weapon change" [ "$(e2e_pad_bars_shown "${profile}_dpad_tap")" = 3 ]
    e2e_pad_tilt $ABS_HAT0Y 1 400 0
    sleep 0.3
    e2e_pad_shot "${profile}_dpad_down"
    e2e_check "$profile: d-pad down moves the ship" e2e_pad_differs "${profile}_weapon_1" "${profile}_dpad_down" $E2E_PAD_SHIP
    if [ "$kind" = key ]; then e2e_pad_press "$right" 80; else e2e_pad_tilt "$right" "$pressed" 80 "$rest"; fi
    sleep 0.4
    e2e_pad_shot "${profile}_weapon_2"
    e2e_check "$profile: the right trigger takes the next weapon" [ "$(e2e_pad_bars_shown "${profile}_weapon_2")" = 1 ]
    e2e_check "$profile: the game is still running" kill -0 "$GAME_PID"
    e2e_pad_unplug
}

# --- pads SDL knows by their make -----------------------------------------------------
quit_with_triggers xbox360 "Xbox 360 Controller" abs $ABS_Z $ABS_RZ 255 0
quit_with_triggers gasia "Gasia Co.,Ltd PS(R) Gamepad" key $BTN_BASE $BTN_BASE2 1 0
quit_with_triggers switchpro "Nintendo Switch Pro Controller" key $BTN_TL2 $BTN_TR2 1 0
play_with_pad xbox360 $BTN_START $BTN_SELECT abs $ABS_RZ 255 0
play_with_pad gasia $BTN_BASE4 $BTN_BASE3 key $BTN_BASE2 1 0
play_with_pad switchpro $BTN_START $BTN_SELECT key $BTN_TR2 1 0

# --- a pad no database knows --------------------------------------------------------
e2e_pad_plug_kernel madeup -N
e2e_wait_title
e2e_check "madeup: without a mapping SDL does not lay it out, and says how to" grep -q -E \
    '^pad: Skarvelin Test Pad \(joystick 0300[0-9a-f]{4}341200007856000000010000 with no game controller mapping: add one to gamecontrollerdb.txt\)$' \
    "$GAME_DIR/out"
e2e_check "madeup: so Allegro's joystick reads it through its table" \
    said "joystick 0: 'Skarvelin Test Pad' (4 axes, 10 buttons) - gamepad layout"
e2e_pad_unplug

# Its line in the mapping file beside the settings file.
GAME_DIR=$(e2e_workdir)
printf '# my pads\n%s\n' "$MADEUP_MAPPING" >"$GAME_DIR/gamecontrollerdb.txt"
e2e_pad_plug_kernel madeup -N
e2e_wait_title
e2e_check "madeup: the mapping file beside the settings is read" said "pad mappings: 1 from gamecontrollerdb.txt"
e2e_check "madeup: and lays the pad out" said "pad: Skarvelin Test Pad (game controller)"
start_game_with $BTN_BASE4 "madeup: its START (button 9) starts a game"
sleep 6  # the banner, the fade-in and the new ship's shield
e2e_pad_shot madeup_1
e2e_pad_tilt $ABS_RY 1 80 0  # d-pad down, on an axis: a tap, as above
sleep 0.3
e2e_pad_shot madeup_2
e2e_check "madeup: its d-pad down on an axis is no weapon change" [ "$(e2e_pad_bars_shown madeup_2)" = 3 ]
e2e_pad_tilt $ABS_RX 1 80 0  # d-pad right, on the axis where XInput pads have their left trigger
sleep 0.3
e2e_pad_shot madeup_3
e2e_check "madeup: its d-pad right on an axis is no weapon change" [ "$(e2e_pad_bars_shown madeup_3)" = 3 ]
e2e_pad_tilt $ABS_RX 1 400 0
sleep 0.3
e2e_pad_shot madeup_4
e2e_check "madeup: and turns the ship" e2e_pad_differs madeup_3 madeup_4 $E2E_PAD_SHIP
e2e_pad_unplug

# The same line in SDL_GAMECONTROLLERCONFIG.
GAME_DIR=$(e2e_workdir)
export SDL_GAMECONTROLLERCONFIG=$MADEUP_MAPPING
e2e_pad_plug_kernel madeup -N
unset SDL_GAMECONTROLLERCONFIG
e2e_wait_title
e2e_check "madeup: SDL_GAMECONTROLLERCONFIG lays the pad out" said "pad: Skarvelin Test Pad (game controller)"
e2e_pad_event key $BTN_BASE 1  # both triggers, buttons 6 and 7
e2e_pad_event key $BTN_BASE2 1
e2e_wait_exit 10
e2e_check "madeup: both triggers on the title quit the game (status 0)" [ "${E2E_STATUS:-}" = 0 ]
e2e_pad_unplug

# --- the handheld keeps its own driver and numbering -----------------------------------
GAME_DIR=$(e2e_workdir)
printf '[joystick]\nlayout = handheld\n' >"$GAME_DIR/skarvelin.ini"
e2e_pad_plug_kernel gasia -N
e2e_wait_title
e2e_check "layout = handheld leaves SDL out" not_said '^pad: '
e2e_check "and reads joystick 0 the handheld's way" \
    said "joystick 0: 'Gasia Co.,Ltd PS(R) Gamepad' (6 axes, 12 buttons) - handheld layout"
e2e_pad_unplug

e2e_done
