#!/usr/bin/env bash
# Desktop pads as the game meets them: each pad is one device that the kernel
# presents twice, as an event device (read by SDL2's game controller layer)
# and as a joystick device (/dev/input/js0, read by Allegro). A preloaded shim
# (fake_kernel_pad.so) makes both out of two FIFOs; SDL is shown the event
# device through SDL_JOYSTICK_DEVICE, asks it what it is as it asks any
# device, builds its id from bus, vendor, product and version and looks that
# up in its database. kernel_pad_feed writes every press into both FIFOs.
#
# Pads: an Xbox 360 pad; a PlayStation-style USB pad of the generic driver
# (six axes with the d-pad hat on axes 4 and 5 of the joystick device,
# select and start its buttons 8 and 9); a Switch Pro pad (fourteen buttons);
# a pad no database knows, laid out by the player's own line in the mapping
# file beside the settings or in SDL_GAMECONTROLLERCONFIG, its d-pad on two
# axes. Each is checked for START, SELECT, the d-pad (no weapon change), the
# right trigger (next weapon) and both triggers on the title (quit).
source "$(dirname "$0")/lib.sh"

PAD_LIB=${FAKE_KERNEL_PAD_LIB:-$(dirname "$GAME_BIN")/fake_kernel_pad.so}
FEED=${KERNEL_PAD_FEED:-$(dirname "$GAME_BIN")/kernel_pad_feed}

# Codes of <linux/input-event-codes.h>.
ABS_Z=0x02 ABS_RX=0x03 ABS_RY=0x04 ABS_RZ=0x05 ABS_HAT0Y=0x11
BTN_TL2=0x138 BTN_TR2=0x139 BTN_SELECT=0x13a BTN_START=0x13b
BTN_BASE=0x126 BTN_BASE2=0x127 BTN_BASE3=0x128 BTN_BASE4=0x129

# The line a pad's mapping file or environment gives the made-up pad: its id
# (USB, vendor 1234, product 5678, version 0100), buttons 8 and 9 as select
# and start, 6 and 7 as triggers, its d-pad on axes 2 and 3.
MADEUP_MAPPING="03000000341200007856000000010000,Skarvelin Test Pad,a:b1,b:b2,x:b0,y:b3,leftshoulder:b4,rightshoulder:b5,lefttrigger:b6,righttrigger:b7,back:b8,start:b9,leftx:a0,lefty:a1,dpleft:-a2,dpright:+a2,dpup:-a3,dpdown:+a3,platform:Linux,"

# Starts the game with the pad PROFILE (kernel_pad.h) plugged in, on fresh
# FIFOs held open on fds 7 and 8 (so the game never reads an end of file).
start_with_pad() {
    PAD=$1
    shift
    GAME_DIR=${GAME_DIR:-$(e2e_workdir)}
    mkfifo "$GAME_DIR/event" "$GAME_DIR/js0"
    exec 7<>"$GAME_DIR/event" 8<>"$GAME_DIR/js0"
    "$FEED" "$PAD" "$GAME_DIR" rest  # what the joystick device reports first
    FAKE_PAD_PROFILE=$PAD FAKE_PAD_DIR=$GAME_DIR SDL_JOYSTICK_DEVICE=$GAME_DIR/event \
        LD_PRELOAD=$PAD_LIB e2e_start_game "$@"
}

# Ends the game (if it still runs) and unplugs the pad.
end_pad_game() {
    e2e_stop_game
    exec 7>&- 8>&-
    rm -rf "$GAME_DIR"
    GAME_DIR=""
}

# feed key|abs CODE VALUE: one change on the pad.
feed() { "$FEED" "$PAD" "$GAME_DIR" "$@"; }

# Holds a key for MS milliseconds (buttons are read once per frame).
press() {
    local secs
    secs=$(awk "BEGIN { print ${2:-150} / 1000 }")
    feed key "$1" 1
    sleep "$secs"
    feed key "$1" 0
}

# Holds an axis at VALUE for MS milliseconds, then lets it rest at REST.
tilt() {
    local secs
    secs=$(awk "BEGIN { print $3 / 1000 }")
    feed abs "$1" "$2"
    sleep "$secs"
    feed abs "$1" "$4"
}

# A screenshot of the game's window under NAME in the artifacts.
shot() { e2e_screenshot "$E2E_ARTIFACTS/pads_$1.png"; }

# Shots per burst shown by the HUD's weapon icon: its bright bars across row 9.
bars_shown() {
    convert "$E2E_ARTIFACTS/pads_$1.png" -crop 8x1+15+9 +repage txt:- | tail -n +2 |
        awk '{ bright = ($3 ~ /^#FF/) } bright && !was { n++ } { was = bright } END { print n + 0 }'
}

# Whether two screenshots differ in the region WxH+X+Y.
region_differs() {
    local n
    n=$(compare -metric AE -crop "$3" "$E2E_ARTIFACTS/pads_$1.png" "$E2E_ARTIFACTS/pads_$2.png" null: 2>&1)
    [ "${n%% *}" != 0 ]
}
SHIP=40x40+140+100  # the ship sits in the middle of the screen

# Presses START (code) until a level starts, up to three times: the title
# may still be settling when the first press comes.
start_pressed_until_play() {
    for _ in 1 2 3; do
        press "$1" 150
        e2e_wait_for_line "$GAME_DIR/out" '^LEVEL #' 4 && return 0
    done
    return 1
}

# Starts a game with the pad's START (code), checked as NAME; when the pad
# cannot, with the keyboard's Enter, so that the checks after it still see
# a game in play.
start_game_with() {
    e2e_check "$2" start_pressed_until_play "$1"
    grep -q '^LEVEL #' "$GAME_DIR/out" && return 0
    for _ in 1 2 3; do
        e2e_hold_key Return 150
        e2e_wait_for_line "$GAME_DIR/out" '^LEVEL #' 4 && return 0
    done
}

# Whether the pause menu's panel shows, on a screenshot saved under NAME.
menu_shown() {
    shot "$1"
    panel_at "$E2E_ARTIFACTS/pads_$1.png" 200 160
}
menu_gone() { ! menu_shown "$1"; }

# Whether the line is in the game's standard output, whole.
said() { grep -q -x -F "$1" "$GAME_DIR/out"; }
not_said() { ! grep -q -E "$1" "$GAME_DIR/out"; }

# quit_with_triggers PROFILE NAME KIND LEFT RIGHT PRESSED REST: on the title,
# both triggers held together end the game, as both volume buttons do on
# the handheld; KIND is key (trigger buttons) or abs (trigger axes).
quit_with_triggers() {
    local profile=$1 name=$2 kind=$3 left=$4 right=$5 pressed=$6 rest=$7
    start_with_pad "$profile" -N
    e2e_wait_title
    e2e_check "$profile: taken up by its make" said "pad: $name (game controller)"
    e2e_check "$profile: the same pad through Allegro's joystick is not read too" not_said '^joystick 0:'
    feed "$kind" "$left" "$pressed"
    feed "$kind" "$right" "$pressed"
    e2e_wait_exit 10
    e2e_check "$profile: both triggers on the title quit the game (status 0)" [ "${E2E_STATUS:-}" = 0 ]
    feed "$kind" "$left" "$rest" 2>/dev/null
    feed "$kind" "$right" "$rest" 2>/dev/null
    end_pad_game
}

# play_with_pad PROFILE START SELECT TRIGGER_KIND RIGHT PRESSED REST: a game
# started, paused and resumed with the pad, its d-pad held down (reverse
# thrust, never a weapon change) and its right trigger pulled (next weapon).
play_with_pad() {
    local profile=$1 start=$2 select=$3 kind=$4 right=$5 pressed=$6 rest=$7
    start_with_pad "$profile" -N
    e2e_wait_title
    start_game_with "$start" "$profile: START on the pad starts a game"
    sleep 3  # the banner and the fade-in
    press "$select" 120
    sleep 0.5
    e2e_check "$profile: SELECT opens the pause menu" menu_shown "${profile}_menu"
    press "$start" 120
    sleep 0.8
    e2e_check "$profile: START leaves the pause menu" menu_gone "${profile}_menu_left"
    sleep 3  # the new ship's shield runs out
    shot "${profile}_weapon_1"
    e2e_check "$profile: a game starts with the triple shot" [ "$(bars_shown "${profile}_weapon_1")" = 3 ]
    # Taps shorter than the 10 frames between two weapon changes, which
    # would change a weapon once, and a hold, which would cycle through them.
    tilt $ABS_HAT0Y 1 80 0  # d-pad down
    sleep 0.3
    shot "${profile}_dpad_tap"
    e2e_check "$profile: d-pad down is no weapon change" [ "$(bars_shown "${profile}_dpad_tap")" = 3 ]
    tilt $ABS_HAT0Y 1 400 0
    sleep 0.3
    shot "${profile}_dpad_down"
    e2e_check "$profile: d-pad down moves the ship" region_differs "${profile}_weapon_1" "${profile}_dpad_down" $SHIP
    if [ "$kind" = key ]; then press "$right" 80; else tilt "$right" "$pressed" 80 "$rest"; fi
    sleep 0.4
    shot "${profile}_weapon_2"
    e2e_check "$profile: the right trigger takes the next weapon" [ "$(bars_shown "${profile}_weapon_2")" = 1 ]
    e2e_check "$profile: the game is still running" kill -0 "$GAME_PID"
    end_pad_game
}

# --- pads SDL knows by their make -----------------------------------------------------
quit_with_triggers xbox360 "Xbox 360 Controller" abs $ABS_Z $ABS_RZ 255 0
quit_with_triggers gasia "Gasia Co.,Ltd PS(R) Gamepad" key $BTN_BASE $BTN_BASE2 1 0
quit_with_triggers switchpro "Nintendo Switch Pro Controller" key $BTN_TL2 $BTN_TR2 1 0
play_with_pad xbox360 $BTN_START $BTN_SELECT abs $ABS_RZ 255 0
play_with_pad gasia $BTN_BASE4 $BTN_BASE3 key $BTN_BASE2 1 0
play_with_pad switchpro $BTN_START $BTN_SELECT key $BTN_TR2 1 0

# --- a pad no database knows --------------------------------------------------------
start_with_pad madeup -N
e2e_wait_title
e2e_check "madeup: without a mapping SDL does not lay it out, and says how to" grep -q -E \
    '^pad: Skarvelin Test Pad \(joystick 0300[0-9a-f]{4}341200007856000000010000 with no game controller mapping: add one to gamecontrollerdb.txt\)$' \
    "$GAME_DIR/out"
e2e_check "madeup: so Allegro's joystick reads it through its table" \
    said "joystick 0: 'Skarvelin Test Pad' (4 axes, 10 buttons) - gamepad layout"
end_pad_game

# Its line in the mapping file beside the settings file.
GAME_DIR=$(e2e_workdir)
printf '# my pads\n%s\n' "$MADEUP_MAPPING" >"$GAME_DIR/gamecontrollerdb.txt"
start_with_pad madeup -N
e2e_wait_title
e2e_check "madeup: the mapping file beside the settings is read" said "pad mappings: 1 from gamecontrollerdb.txt"
e2e_check "madeup: and lays the pad out" said "pad: Skarvelin Test Pad (game controller)"
start_game_with $BTN_BASE4 "madeup: its START (button 9) starts a game"
sleep 6  # the banner, the fade-in and the new ship's shield
shot madeup_1
tilt $ABS_RY 1 80 0  # d-pad down, on an axis: a tap, as above
sleep 0.3
shot madeup_2
e2e_check "madeup: its d-pad down on an axis is no weapon change" [ "$(bars_shown madeup_2)" = 3 ]
tilt $ABS_RX 1 80 0  # d-pad right, on the axis where XInput pads have their left trigger
sleep 0.3
shot madeup_3
e2e_check "madeup: its d-pad right on an axis is no weapon change" [ "$(bars_shown madeup_3)" = 3 ]
tilt $ABS_RX 1 400 0
sleep 0.3
shot madeup_4
e2e_check "madeup: and turns the ship" region_differs madeup_3 madeup_4 $SHIP
end_pad_game

# The same line in SDL_GAMECONTROLLERCONFIG.
GAME_DIR=$(e2e_workdir)
export SDL_GAMECONTROLLERCONFIG=$MADEUP_MAPPING
start_with_pad madeup -N
unset SDL_GAMECONTROLLERCONFIG
e2e_wait_title
e2e_check "madeup: SDL_GAMECONTROLLERCONFIG lays the pad out" said "pad: Skarvelin Test Pad (game controller)"
feed key $BTN_BASE 1  # both triggers, buttons 6 and 7
feed key $BTN_BASE2 1
e2e_wait_exit 10
e2e_check "madeup: both triggers on the title quit the game (status 0)" [ "${E2E_STATUS:-}" = 0 ]
end_pad_game

# --- the handheld keeps its own driver and numbering -----------------------------------
GAME_DIR=$(e2e_workdir)
printf '[joystick]\nlayout = handheld\n' >"$GAME_DIR/skarvelin.ini"
start_with_pad gasia -N
e2e_wait_title
e2e_check "layout = handheld leaves SDL out" not_said '^pad: '
e2e_check "and reads joystick 0 the handheld's way" \
    said "joystick 0: 'Gasia Co.,Ltd PS(R) Gamepad' (6 axes, 12 buttons) - handheld layout"
end_pad_game

e2e_done
