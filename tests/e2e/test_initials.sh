#!/usr/bin/env bash
# The initials screen as players meet it, keyboard and pad on one screen:
# Alt+Enter on the title first (never START there either), then a game played
# to game over (level 8, thrusting into the crowd) with the X key held as the
# last ship dies and for a while after the screen opens; a tap of up,
# Alt+Enter there and back (both ways of letting go), the pad's bottom face
# button, typed letters, Backspace, the pad's right face button and the pad's
# START; then the hall of fame with the new row lit, the title, and the
# attract mode's hall with no row lit.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

PAD_SOUTH=0  # the XInput-style pad's bottom face button
PAD_EAST=1   # its right face button
PAD_START=7

# Holds a pad button for MS milliseconds (default 120), then waits a little.
pad_tap() {
    e2e_pad_press "$1" "${2:-120}"
    sleep 0.25
}

# Taps a key for MS milliseconds (default 100), then waits a little.
key_tap() {
    e2e_hold_key "$1" "${2:-100}"
    sleep 0.25
}

# Left edge of letter box I (0..2): three 24-pixel boxes 10 apart, centred.
box_x() { echo $((114 + 34 * $1)); }

# The box the cursor is on (its gold outline), read off screenshot FILE; -1 if none.
cursor_box() {
    local i x px
    for i in 0 1 2; do
        x=$(($(box_x "$i") - 1))
        px=$(convert "$1" -format "%[fx:int(255*p{$x,140}.r)] %[fx:int(255*p{$x,140}.b)]" info:)
        set -- "$1" $px
        [ "$2" -ge 200 ] && [ "$3" -le 140 ] && { echo "$i"; return; }
        set -- "$1"
    done
    echo -1
}

# Which of the three boxes hold a letter set by the player (drawn white) rather
# than an unset one (drawn dim): "110" = the first two set.
letters_set() {
    local i x m out=""
    for i in 0 1 2; do
        x=$(($(box_x "$i") + 3))
        m=$(convert "$1" -crop "18x16+$x+133" +repage -colorspace Gray -format '%[fx:int(100*maxima)]' info:)
        [ "$m" -ge 90 ] && out+=1 || out+=0
    done
    echo "$out"
}

# A screenshot of the initials screen under NAME; prints its path.
initials_shot() {
    local f=$E2E_ARTIFACTS/initials_$1.png
    e2e_screenshot "$f"
    echo "$f"
}

# Whether the cursor is on box $2 in screenshot $1 (says where it is if not).
cursor_on() {
    local at
    at=$(cursor_box "$1")
    [ "$at" = "$2" ] || { echo "    the cursor is on box $at" >&2; return 1; }
}

# Whether the letters set in screenshot $1 are $2 (as letters_set prints them).
set_letters_are() {
    local got
    got=$(letters_set "$1")
    [ "$got" = "$2" ] || { echo "    letters set: $got" >&2; return 1; }
}

# Whether no entry has been made yet.
not_entered() { ! grep -q '^hall of fame:' "$GAME_DIR/out"; }

# The hall page's first row, in gold (the new entry) or not: the mean colour
# of the initials' cell, as "R G B" 0..255 of its brightest pixels.
row_colour() {
    convert "$1" -crop 40x12+72+54 +repage -channel RGB -separate -format '%[fx:int(255*maxima)] ' info: | xargs
}

# Whether row 1 of the hall page in screenshot $1 is lit (gold: red and green
# high, blue low) or, with $2 = plain, white.
row_lit() {
    local c
    c=$(row_colour "$1")
    set -- "$1" "${2:-lit}" $c
    if [ "$2" = plain ]; then
        [ "$5" -ge 200 ] || { echo "    row 1 is $3 $4 $5" >&2; return 1; }
    else
        [ "$3" -ge 200 ] && [ "$4" -ge 150 ] && [ "$5" -le 140 ] || { echo "    row 1 is $3 $4 $5" >&2; return 1; }
    fi
}

# Alt+Enter as a player presses it (e2e_window_alt_enter; with "alt_first",
# Alt let go while Enter is still down); waits for the game's line naming the
# mode it switched to.
alt_enter() {
    local before
    before=$(grep -c -x -E 'full screen|window' "$GAME_DIR/out")
    e2e_window_alt_enter "${1:-enter_first}"
    for _ in $(seq 1 50); do
        [ "$(grep -c -x -E 'full screen|window' "$GAME_DIR/out")" -gt "$before" ] && break
        sleep 0.1
    done
    sleep 0.5
}

GAME_DIR=$(e2e_workdir)
e2e_pad_plug_joystick -L 8
e2e_wait_title
# The title takes Enter as START too: Alt+Enter there, Alt let go first,
# there and back twice.
for _ in 1 2 3 4; do alt_enter alt_first; done
sleep 1
e2e_check "Alt+Enter on the title, Alt let go first, starts no game" \
    [ "$(grep -c '^LEVEL #' "$GAME_DIR/out")" = 0 ]
# No window manager hands the keyboard back after the switches: play would
# pause for the lost focus.
xdotool windowfocus "$GAME_WID" >/dev/null 2>&1
sleep 0.5
e2e_screenshot "$E2E_ARTIFACTS/initials_title_before.png"
e2e_check "the game starts from the title" e2e_pad_start_until_play $PAD_START 4

# --- game over with a letter key held ----------------------------------------------
# X is a button in play (the second thrust) and the pad's bottom face button
# on the keyboard; held from the last life on, its key repeats all the while.
xdotool keydown Up keydown Right
e2e_wait_for_line "$GAME_DIR/out" '^numlives=1$' 240
xdotool keydown x
e2e_wait_for_line "$GAME_DIR/out" '^initials for place 1, score [0-9]+$' 240
xdotool keyup Up keyup Right
e2e_check "game over asks for initials" grep -q -E '^initials for place 1, score [0-9]+$' "$GAME_DIR/out"
SCORE=$(sed -n -E 's/^initials for place 1, score ([0-9]+)$/\1/p' "$GAME_DIR/out" | head -n 1)
sleep 1.5  # the key's own repeat has long begun
xdotool keyup x
sleep 0.3
shot=$(initials_shot held_x)
e2e_check "a key held as the screen opens types nothing: the cursor stays on the first box" cursor_on "$shot" 0
e2e_check "... and every letter is still unset" set_letters_are "$shot" 000

# --- a tap of up steps once ----------------------------------------------------------
key_tap Up 220  # 13 passes: shorter than the wait before a held button repeats
shot=$(initials_shot tap_up)
e2e_check "a tap of up sets the first letter" set_letters_are "$shot" 100

# --- Alt+Enter switches full screen and keeps the screen open ------------------------
alt_enter
alt_enter
sleep 0.5
e2e_check "Alt+Enter (twice: there and back) enters nothing" not_entered
alt_enter alt_first
alt_enter alt_first
sleep 0.5
e2e_check "... nor with Alt let go before Enter" not_entered
shot=$(initials_shot alt_enter)
e2e_check "... and leaves the letters as they were" set_letters_are "$shot" 100

# --- the pad: bottom face button moves on, right face button steps back ---------------
pad_tap $PAD_SOUTH
shot=$(initials_shot pad_south)
e2e_check "the pad's bottom face button keeps the letter and moves on" cursor_on "$shot" 1
key_tap k
key_tap x
shot=$(initials_shot typed_kx)
e2e_check "typed letters fill the boxes (X among them, a button elsewhere)" set_letters_are "$shot" 111
e2e_check "... the cursor stays on the last" cursor_on "$shot" 2
key_tap BackSpace
shot=$(initials_shot backspace)
e2e_check "Backspace on the last box, which holds a letter, clears it" set_letters_are "$shot" 110
pad_tap $PAD_EAST
shot=$(initials_shot pad_east)
e2e_check "the pad's right face button steps back and clears the letter it steps over" set_letters_are "$shot" 100
e2e_check "... the cursor on the second box" cursor_on "$shot" 1
e2e_check "the right face button enters nothing" not_entered
key_tap Right
key_tap d
shot=$(initials_shot typed_d)
e2e_check "right moves on over the unset letter; d goes in the last box" set_letters_are "$shot" 101

# --- START on the pad enters the initials, the unset one as A ----------------------
pad_tap $PAD_START 150
e2e_check "the pad's START enters B, an unset A and D" \
    e2e_wait_for_line "$GAME_DIR/out" "^hall of fame: BAD $SCORE level [0-9]+ at place 1$" 5
sleep 1.2
e2e_screenshot "$E2E_ARTIFACTS/initials_hall_new_row.png"
e2e_check "the hall follows with the new row lit" row_lit "$E2E_ARTIFACTS/initials_hall_new_row.png"
sleep 5
e2e_screenshot "$E2E_ARTIFACTS/initials_title_after.png"
back=$(region_difference "$E2E_ARTIFACTS/initials_title_before.png" "$E2E_ARTIFACTS/initials_title_after.png" 200x110+0+50)
e2e_check "a few seconds later the title is back ($back)" above 0.02 "$back"
e2e_check "the hall shown after the entry is not the attract mode's" \
    bash -c "! grep -q '^attract: hall of fame$' '$GAME_DIR/out'"

# --- the attract mode's hall lights no row -------------------------------------------
e2e_check "the title left alone shows the hall of fame" \
    e2e_wait_for_line "$GAME_DIR/out" '^attract: hall of fame$' 40
sleep 1.5
e2e_screenshot "$E2E_ARTIFACTS/initials_hall_attract.png"
e2e_check "the attract mode's hall shows the row unlit" row_lit "$E2E_ARTIFACTS/initials_hall_attract.png" plain
exec 7>&-  # the pad unplugged; e2e_done keeps the folder when E2E_KEEP asks
e2e_done
