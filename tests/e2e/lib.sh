#!/usr/bin/env bash
# Helpers for end-to-end tests: the real game binary in a real window under
# Xvfb, keys pressed with xdotool, screenshots taken with ImageMagick.
# Sourced by every test_*.sh; run_all.sh starts an X server for each of them.

# Set by run_all.sh: GAME_BIN (the binary), DATA_SRC (its data folder),
# DISPLAY (the file's own Xvfb display), E2E_ARTIFACTS (where this file's
# screenshots are kept).
# Set by a test file whose desktop is not a bare Xvfb one: E2E_KEYS_DISPLAY
# (the display whose keyboard the game's keys are pressed on, when it is not
# DISPLAY), E2E_FOCUS_BY_WM (the desktop gives windows the keyboard itself).

E2E_FAILS=0
E2E_PASSES=0

# Makes a fresh working folder holding data/ (a symlink) and no settings file.
e2e_workdir() {
    local dir
    dir=$(mktemp -d /tmp/skarvelin-e2e.XXXXXX)
    ln -s "$DATA_SRC" "$dir/data"
    echo "$dir"
}

# Starts COMMAND... as the game in GAME_DIR (made by e2e_workdir unless
# already set): the game's binary, or env with settings before it; its stdout
# and stderr go to GAME_DIR/out and GAME_DIR/err.
e2e_launch() {
    [ -n "${GAME_DIR:-}" ] || GAME_DIR=$(e2e_workdir)
    # Windows of games already running, so e2e_wait_window finds this one's.
    E2E_OLD_WINDOWS=" $(xdotool search --name '^Skarvelin$' 2>/dev/null | tr '\n' ' ')"
    # Emptied here, not only by the game's redirection: a wait for a line that
    # ran before the game had started would find the last game's lines.
    : >"$GAME_DIR/out"
    : >"$GAME_DIR/err"
    ( cd "$GAME_DIR" && exec "$@" >"$GAME_DIR/out" 2>"$GAME_DIR/err" ) &
    GAME_PID=$!
}

# Starts the game in GAME_DIR with the given options (see e2e_launch).
e2e_start_game() { e2e_launch "$GAME_BIN" "$@"; }

# Waits until FILE holds a line matching the extended regex, or TIMEOUT seconds.
e2e_wait_for_line() {
    local file=$1 pattern=$2 timeout=${3:-10} i
    for ((i = 0; i < timeout * 10; i++)); do
        grep -q -E -- "$pattern" "$file" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Whether the recording FILE (relative to GAME_DIR, or absolute) plays back
# headless as recorded. Its lines go to GAME_DIR/replay_out and replay_err,
# read by the caller; when it differs, the replay's own account of where play
# went its own way is shown, so a failure can be read from the log alone.
e2e_replays_as_recorded() {
    (cd "$GAME_DIR" && "$(dirname "$GAME_BIN")/replay" "$1" >"$GAME_DIR/replay_out" 2>"$GAME_DIR/replay_err") &&
        return 0
    grep -h -E '^Playback:|DIFFERS|^Cannot' "$GAME_DIR/replay_out" "$GAME_DIR/replay_err" | sed 's/^/    /'
    return 1
}

# Waits for the game's window to appear and gives it the keyboard focus,
# unless E2E_FOCUS_BY_WM leaves that to the desktop. Called by e2e_wait_title
# and start_with_settings, and by files that need only the window.
e2e_wait_window() {
    local i wid
    for ((i = 0; i < 100; i++)); do
        wid=""
        for w in $(xdotool search --name '^Skarvelin$' 2>/dev/null); do
            [[ "${E2E_OLD_WINDOWS:-}" == *" $w "* ]] || { wid=$w; break; }
        done
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || return 1
    GAME_WID=$wid
    # Xvfb has no window manager to activate windows: focus it directly. A
    # desktop that has one decides itself which window has the keyboard.
    [ -n "${E2E_FOCUS_BY_WM:-}" ] || xdotool windowfocus "$wid" >/dev/null 2>&1
    return 0
}

# Waits until start-up has loaded everything and the title has slid in and
# settled (about 1.6 s at 60 frames a second).
e2e_wait_title() {
    e2e_wait_for_line "$GAME_DIR/err" '^Loading data/boss.png$' 30 || return 1
    e2e_wait_window || return 1
    sleep 2
}

# Leaves the title with Return and waits for the level's "LEVEL #" line; a
# press lost to a slow start is repeated.
e2e_leave_title() {
    local before i t
    e2e_wait_title || return 1
    before=$(grep -c '^LEVEL #' "$GAME_DIR/out")
    for ((i = 0; i < 5; i++)); do
        e2e_hold_key Return 150
        for ((t = 0; t < 40; t++)); do
            [ "$(grep -c '^LEVEL #' "$GAME_DIR/out")" -gt "$before" ] && return 0
            sleep 0.1
        done
    done
    return 1
}

# Holds KEY (an X keysym such as Up, space, Return) for MS milliseconds; a
# press shorter than a frame would never be seen by the game. The keys are
# pressed on E2E_KEYS_DISPLAY's keyboard when a file sets one.
e2e_hold_key() {
    local keyname=$1 ms=${2:-100}
    # One xdotool run, so the hold is not stretched by starting processes.
    DISPLAY=${E2E_KEYS_DISPLAY:-$DISPLAY} \
        xdotool keydown "$keyname" sleep "$(awk "BEGIN { print $ms / 1000 }")" keyup "$keyname"
}

# Presses a key for one pass of the title (its 5-pass cooldown is 83 ms) or
# of the 50-ms menu loop, then lets go.
tap() {
    e2e_hold_key "$1" 55
    sleep 0.25
}

# The pause-menu row the highlight is on (0..3), read off a screenshot kept
# as E2E_ARTIFACTS/menu_row.png: the highlight's grey-green or red fills
# x 80..240 of its row. -1 if none.
menu_row_shown() {
    local shot=$E2E_ARTIFACTS/menu_row.png r px
    e2e_screenshot "$shot"
    for r in 0 1 2 3; do
        px=$(convert "$shot" -format "%[fx:int(255*p{82,$((100 + 20 * r))}.r)],%[fx:int(255*p{82,$((100 + 20 * r))}.g)]" info:)
        case $px in
        8[0-9],1[23][0-9] | 9[0-9],1[23][0-9] | 2[45][0-9],[0-9]) echo "$r"; return ;;
        esac
    done
    echo -1
}

# Moves the menu's highlight to row N, looking after every press: a short
# press can fall between two of the menu's passes or be seen by two.
menu_go_to_row() {
    local want=$1 now i
    for ((i = 0; i < 12; i++)); do
        now=$(menu_row_shown)
        [ "$now" = "$want" ] && return 0
        if [ "$now" -lt "$want" ]; then e2e_hold_key Down 70; else e2e_hold_key Up 70; fi
        sleep 0.3
    done
    return 1
}

# Saves a screenshot of the game's window as a PNG (the screen is as large
# as the window, so the root window serves when the window is not known).
e2e_screenshot() {
    local file=$1
    if [ -n "${GAME_WID:-}" ] && import -window "$GAME_WID" "$file" 2>/dev/null; then
        return 0
    fi
    import -window root "$file"
}

# Mean brightness 0..1 of an image region WxH+X+Y (whole image if omitted).
e2e_brightness() {
    local file=$1 region=${2:-}
    if [ -n "$region" ]; then
        convert "$file" -crop "$region" +repage -colorspace Gray -format '%[fx:mean]' info:
    else
        convert "$file" -colorspace Gray -format '%[fx:mean]' info:
    fi
}

# Stops the process PID, a child of this shell: TERM, KILL if it is still
# there 3 s later, and waits for it. Called by e2e_stop_game and by files
# that start helpers of their own (test_wayland.sh's compositor).
e2e_stop_pid() {
    local pid=$1
    kill "$pid" 2>/dev/null
    for _ in $(seq 1 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# Stops the game (TERM, then KILL) and waits for it.
e2e_stop_game() {
    [ -n "${GAME_PID:-}" ] && e2e_stop_pid "$GAME_PID"
    GAME_PID=""
    GAME_WID=""
}

# Waits for the game to exit by itself; its status goes to E2E_STATUS (124
# on time-out).
e2e_wait_exit() {
    local timeout=${1:-10} i
    E2E_STATUS=124
    for ((i = 0; i < timeout * 10; i++)); do
        if ! kill -0 "$GAME_PID" 2>/dev/null; then
            wait "$GAME_PID"
            # shellcheck disable=SC2034  # the caller's to read
            E2E_STATUS=$?
            GAME_PID=""
            return 0
        fi
        sleep 0.1
    done
}

# Whether the lines (fixed strings, tabs allowed) appear in FILE in this order.
in_order() {
    local file=$1 last=0 n
    shift
    for line in "$@"; do
        n=$(grep -n -F -x -- "$line" "$file" | head -n 1 | cut -d: -f1)
        [ -n "$n" ] || { echo "    missing: $line" >&2; return 1; }
        [ "$n" -gt "$last" ] || { echo "    out of order: $line" >&2; return 1; }
        last=$n
    done
}

# The check value the game stores beside a number (its K and M constants).
score_check() {
    local text=$1 len=${#1} sum=0 i c
    for ((i = 0; i < len; i++)); do
        printf -v c '%d' "'${text:i:1}"
        sum=$((sum + (c * i + 40503 * len) % 65521))
    done
    printf '%x' $((sum & 0xFFFFFFFF))
}

# Writes a checked value line "key = "digits:check"" as the game stores it.
checked_line() {
    printf '%s = "%s:%s"\n' "$1" "$2" "$(score_check "$2")"
}

# The checked value stored under KEY in the settings FILE, or "bad" when it
# is missing or its check does not match (a hand edit or a torn file).
stored_value() {
    local line digits check
    line=$(grep -E "^$2 = " "$1" 2>/dev/null | head -n 1)
    [[ $line =~ ^$2\ =\ \"(-?[0-9]+):([0-9a-f]+)\"$ ]] || { echo bad; return; }
    digits=${BASH_REMATCH[1]}
    check=${BASH_REMATCH[2]}
    [ "$(score_check "$digits")" = "$check" ] && echo "$digits" || echo bad
}

# Writes a settings FILE as a player's own: a comment, a best score of
# STORED_BEST (the caller's) at level 1, and a setting of the player's.
write_stored_best() {
    {
        echo '# kept by my dotfiles'
        echo '[score]'
        checked_line high "$STORED_BEST"
        checked_line level 0
        echo
        echo '[user]'
        echo 'mus = 30'
    } >"$1"
}

# Root-mean-square difference 0..1 of two screenshots, or of the region
# WxH+X+Y of both when a third argument gives one.
region_difference() {
    local a=$1 b=$2
    if [ -n "${3:-}" ]; then
        a=$(mktemp --suffix=.png) b=$(mktemp --suffix=.png)
        convert "$1" -crop "$3" +repage "$a"
        convert "$2" -crop "$3" +repage "$b"
    fi
    compare -metric RMSE "$a" "$b" null: 2>&1 | sed -E 's/.*\((.*)\)/\1/'
    [ -n "${3:-}" ] && rm -f "$a" "$b"
    return 0
}

# Whether a number is above a threshold.
above() { awk "BEGIN { exit !($1 > $2) }"; }

# Records one check: e2e_check "name" command args...
e2e_check() {
    local name=$1
    shift
    if "$@"; then
        echo "  ok    $name"
        E2E_PASSES=$((E2E_PASSES + 1))
    else
        echo "  FAIL  $name"
        E2E_FAILS=$((E2E_FAILS + 1))
        e2e_show_failure
    fi
}

# What the game in play said last and showed, at a failed check: its last
# lines on the log (so a failure can be read from a CI log alone) and a
# screenshot, fail_<n>.png, among the file's artifacts.
e2e_show_failure() {
    local f
    [ -n "${GAME_DIR:-}" ] && [ -d "$GAME_DIR" ] || return 0
    for f in out err; do
        [ -s "$GAME_DIR/$f" ] || continue
        echo "    the game's last lines on $f:"
        grep -v '^Loading ' "$GAME_DIR/$f" | tail -n 6 | sed 's/^/      /'
    done
    [ -n "${E2E_ARTIFACTS:-}" ] && [ -n "${GAME_WID:-}" ] &&
        timeout 10 import -window "$GAME_WID" "$E2E_ARTIFACTS/fail_$E2E_FAILS.png" 2>/dev/null
    return 0
}

# Ends a test file: its status is the number of failed checks.
e2e_done() {
    e2e_stop_game
    [ -n "${GAME_DIR:-}" ] && [ -z "${E2E_KEEP:-}" ] && rm -rf "$GAME_DIR"
    echo "  $E2E_PASSES passed, $E2E_FAILS failed"
    exit "$E2E_FAILS"
}

# --- desktops of their own, and what the window shows ------------------------

# Starts an Xvfb desktop of SIZE (WxH) on a free display, points DISPLAY at
# it and waits until it answers; E2E_DESKTOP_PID is its process, for the
# caller's exit trap. run_all.sh gives every test file a 320x240 one; a file
# that needs a larger desktop starts its own on top. The server picks the
# display itself (-displayfd), taking its lock file as it does: two test
# files starting at the same moment never get the same display, which a
# number picked here and checked against the lock files could give them.
e2e_own_desktop() {
    local size=$1 told display=""
    told=$(mktemp /tmp/skarvelin-display.XXXXXX)
    # What the server says (a fatal error) is kept beside the file's
    # screenshots: a desktop that goes away mid-test leaves only that.
    # -noreset: by default the server resets when its last client leaves,
    # and the reset closes every connection it has, also one made a moment
    # before by the next game, which then finds no display. Between two
    # games a test desktop often has no other client, so the next game
    # started as the last one stopped would meet exactly that.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$told" \
        >/dev/null 2>"${E2E_ARTIFACTS:-/tmp}/xvfb_${size}.log" &
    E2E_DESKTOP_PID=$!
    for _ in $(seq 1 100); do
        display=$(head -n 1 "$told")
        [ -n "$display" ] && break
        kill -0 "$E2E_DESKTOP_PID" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$told"
    [ -n "$display" ] || { echo "  FAIL  Xvfb did not start a ${size} desktop" >&2; return 1; }
    export DISPLAY=:$display
    for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

# The game window's size as WxH, or "none" when no window was found: with no
# id, xwininfo would wait for a click on a window, for ever.
e2e_window_size() {
    [ -n "${GAME_WID:-}" ] || { echo none; return; }
    xwininfo -id "$GAME_WID" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# The game window's absolute position and size as X,Y,WxH, or "none".
e2e_window_geometry() {
    [ -n "${GAME_WID:-}" ] || { echo none; return; }
    xwininfo -id "$GAME_WID" | awk '
        /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x "," y "," w "x" h }'
}

# Starts the game with the given settings file contents (empty: none) and
# waits for its window at its final size (the library maps the window
# before it sizes it, and says "windowed" once the mode is set).
start_with_settings() {
    GAME_DIR=$(e2e_workdir)
    [ -n "$1" ] && printf '%s\n' "$1" >"$GAME_DIR/skarvelin.ini"
    e2e_start_game
    e2e_wait_window
    e2e_wait_for_line "$GAME_DIR/out" '^windowed - ' 10
}

# Whether every SxS block of the region WxH+X+Y of the screenshot is one
# colour: sampling one pixel per block and blowing it back up must give the
# very same picture. A picture of a few flat colours would pass without
# proving anything, so the region must hold a real picture's many colours.
crisp_region() {
    local file=$1 region=$2 s=$3 w h
    convert "$file" -crop "$region" +repage "$file.region.png"
    w=$(identify -format '%w' "$file.region.png")
    h=$(identify -format '%h' "$file.region.png")
    [ "$(identify -format '%k' "$file.region.png")" -gt 100 ] || return 1
    convert "$file.region.png" -sample "$((w / s))x$((h / s))!" -sample "${w}x${h}!" "$file.resampled.png"
    [ "$(compare -metric AE "$file.region.png" "$file.resampled.png" null: 2>&1)" = 0 ]
}

# crisp_region over the whole screenshot.
crisp_at() { crisp_region "$1" "$(identify -format '%wx%h+0+0' "$1")" "$2"; }

# Whether the screenshot's pixel at (X, Y) is the pause panel's grey-green
# (64, 92, 92 through the 16-bit screen), give or take the rounding.
panel_at() {
    e2e_pixel "$@" | awk -F, '{ exit !($1 >= 58 && $1 <= 72 && $2 >= 86 && $2 <= 100 && $3 >= 84 && $3 <= 100) }'
}

# The opposite of panel_at: no pause menu at (X, Y).
no_panel_at() { ! panel_at "$@"; }

# Whether the screenshot's pixel at (X, Y) is the pause panel's grey-green as
# the screens test reads it from the 320x240 page: "R,G,B" from 60,90,90 to
# 69,99,99 (narrower than panel_at, which reads scaled pictures too). Called
# by e2e_pad_menu_shown and test_screens.sh.
panel_colour_at() {
    [[ $(e2e_pixel "$@") =~ ^6[0-9],9[0-9],9[0-9]$ ]]
}

# The screenshot's pixel at (X, Y) as "R,G,B", each 0..255. Called by
# panel_at, panel_colour_at and test_screens.sh's report of the panel.
e2e_pixel() {
    local file=$1 x=$2 y=$3
    convert "$file" -format "%[fx:int(255*p{$x,$y}.r)],%[fx:int(255*p{$x,$y}.g)],%[fx:int(255*p{$x,$y}.b)]" info:
}

# --- pads: the game's pad input faked under it, and what play shows ---------------
# A file plugs one pad in (e2e_pad_plug_joystick or e2e_pad_plug_kernel),
# moves it with e2e_pad_press and e2e_pad_tilt, takes screenshots of play as
# it goes (e2e_pad_shot) and unplugs it (e2e_pad_unplug) before the next
# game. Used by test_gamepad.sh, test_sdl_pads.sh and test_initials.sh.

E2E_PAD_KIND=""  # joystick (fake_joystick.so) or a kernel_pad.h profile

# Where the ship sits (the middle of the page) and the HUD's weapon icon,
# the regions the pad files compare.
# shellcheck disable=SC2034  # read by the files that source this one
E2E_PAD_SHIP=40x40+140+100
# shellcheck disable=SC2034  # read by the files that source this one
E2E_PAD_WEAPON=8x8+15+4

# Starts the game with the given options and an XInput-style pad on its
# joystick device: fake_joystick.so hands the game a fresh FIFO for
# /dev/input/js0, held open here on fd 7 so that the game's reads find no end
# of file between events. Called by test_gamepad.sh and test_initials.sh.
e2e_pad_plug_joystick() {
    GAME_DIR=${GAME_DIR:-$(e2e_workdir)}
    E2E_PAD_KIND=joystick
    mkfifo "$GAME_DIR/js0"
    exec 7<>"$GAME_DIR/js0"
    FAKE_JOYSTICK_FIFO=$GAME_DIR/js0 LD_PRELOAD=${FAKE_JOYSTICK_LIB:-$(dirname "$GAME_BIN")/fake_joystick.so} \
        e2e_start_game "$@"
    # What the kernel reports first: the triggers at rest (fully out).
    e2e_pad_event abs 2 -32767
    e2e_pad_event abs 5 -32767
}

# Starts the game with the given options and the pad PROFILE (kernel_pad.h)
# plugged in through both of the kernel's interfaces: fake_kernel_pad.so makes
# its event device (shown to SDL by SDL_JOYSTICK_DEVICE) and its joystick
# device out of two fresh FIFOs, held open here on fds 7 and 8 so that the
# game never reads an end of file. Called by test_sdl_pads.sh.
e2e_pad_plug_kernel() {
    local profile=$1
    shift
    GAME_DIR=${GAME_DIR:-$(e2e_workdir)}
    E2E_PAD_KIND=$profile
    mkfifo "$GAME_DIR/event" "$GAME_DIR/js0"
    exec 7<>"$GAME_DIR/event" 8<>"$GAME_DIR/js0"
    e2e_pad_feed rest  # what the joystick device reports first
    FAKE_PAD_PROFILE=$profile FAKE_PAD_DIR=$GAME_DIR SDL_JOYSTICK_DEVICE=$GAME_DIR/event \
        LD_PRELOAD=${FAKE_KERNEL_PAD_LIB:-$(dirname "$GAME_BIN")/fake_kernel_pad.so} e2e_start_game "$@"
}

# Runs kernel_pad_feed on the plugged-in kernel pad with the given arguments
# (key|abs CODE VALUE, or rest). Called by e2e_pad_plug_kernel and
# e2e_pad_event.
e2e_pad_feed() {
    "${KERNEL_PAD_FEED:-$(dirname "$GAME_BIN")/kernel_pad_feed}" "$E2E_PAD_KIND" "$GAME_DIR" "$@"
}

# One change on the plugged-in pad: e2e_pad_event key|abs NUMBER VALUE, a
# button down (1) or up (0), or an axis at VALUE (its own range). The
# joystick fake is written a struct js_event (8 bytes: time, value, type 1
# for a button or 2 for an axis, number); the kernel pad is fed, NUMBER a
# code of <linux/input-event-codes.h>. Called by the pad files and the
# helpers below.
e2e_pad_event() {
    local kind=$1 number=$2 v=$(($3 & 0xFFFF)) type=1
    if [ "$E2E_PAD_KIND" != joystick ]; then
        e2e_pad_feed "$@"
        return
    fi
    [ "$kind" = abs ] && type=2
    # shellcheck disable=SC2059  # the format is the record's bytes, made just above
    printf "$(printf '\\x00\\x00\\x00\\x00\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $((v >> 8)) "$type" "$number")" >&7
}

# Holds button NUMBER for MS milliseconds (default 150; buttons are read once
# a frame). Called by the pad files.
e2e_pad_press() {
    local secs
    secs=$(awk "BEGIN { print ${2:-150} / 1000 }")  # worked out before the press starts
    e2e_pad_event key "$1" 1
    sleep "$secs"
    e2e_pad_event key "$1" 0
}

# Holds axis NUMBER at VALUE for MS milliseconds, then lets it rest at REST
# (default 0). Called by the pad files.
e2e_pad_tilt() {
    local secs
    secs=$(awk "BEGIN { print $3 / 1000 }")
    e2e_pad_event abs "$1" "$2"
    sleep "$secs"
    e2e_pad_event abs "$1" "${4:-0}"
}

# Ends the game in play (if it still runs), unplugs the pad and removes the
# game's folder, ready for the next game. Called by the pad files.
e2e_pad_unplug() {
    e2e_stop_game
    exec 7>&- 8>&-
    rm -rf "$GAME_DIR"
    GAME_DIR=""
    E2E_PAD_KIND=""
}

# Presses START (button NUMBER) until a level starts, waiting SECONDS
# (default 4) for it after each press, up to three times: the title may still
# be settling when the first press comes. Called by the pad files.
e2e_pad_start_until_play() {
    for _ in 1 2 3; do
        e2e_pad_press "$1" 150
        e2e_wait_for_line "$GAME_DIR/out" '^LEVEL #' "${2:-4}" && return 0
    done
    return 1
}

# A screenshot of the game's window saved as NAME among the file's
# artifacts, read back by the helpers below. Called by the pad files.
e2e_pad_shot() { e2e_screenshot "$(e2e_pad_shot_file "$1")"; }

# The file the screenshot NAME is kept in (pad_NAME.png).
e2e_pad_shot_file() { echo "$E2E_ARTIFACTS/pad_$1.png"; }

# Whether the screenshots NAME1 and NAME2 differ in the region WxH+X+Y
# (pixels counted). Called by the pad files, e2e_pad_same.
e2e_pad_differs() {
    local n
    n=$(compare -metric AE -crop "$3" "$(e2e_pad_shot_file "$1")" "$(e2e_pad_shot_file "$2")" null: 2>&1)
    [ "${n%% *}" != 0 ]
}

# Whether they are the same there. Called by test_gamepad.sh.
e2e_pad_same() { ! e2e_pad_differs "$@"; }

# Shots per burst shown by the HUD's weapon icon on the screenshot NAME: its
# bright bars across row 9. Called by the pad files.
e2e_pad_bars_shown() {
    convert "$(e2e_pad_shot_file "$1")" -crop 8x1+15+9 +repage txt:- | tail -n +2 |
        awk '{ bright = ($3 ~ /^#FF/) } bright && !was { n++ } { was = bright } END { print n + 0 }'
}

# Whether the pause menu's panel shows on a screenshot taken now and saved
# as NAME. Called by the pad files.
e2e_pad_menu_shown() {
    e2e_pad_shot "$1"
    panel_colour_at "$(e2e_pad_shot_file "$1")" 200 160
}

# The opposite: no pause menu on a screenshot taken now as NAME.
e2e_pad_menu_gone() { ! e2e_pad_menu_shown "$1"; }

# --- the window on a desktop with a window manager, full screen and back ------------
# Used by test_fullscreen.sh (openbox) and test_wayland.sh (weston), whose
# desktops are 1920x1080: full screen there shows the page at scale 4 in the
# middle (E2E_WINDOW_FULL_PICTURE), black all round.

# shellcheck disable=SC2034  # read by the files that source this one
E2E_WINDOW_FULL_PICTURE=1280x960+320+60

# Starts an Xvfb desktop of SIZE (WxH) as e2e_own_desktop does, with openbox
# on it, which follows the desktop conventions for full-screen windows and
# the focus; waits until it has claimed the desktop. E2E_WM_PID is openbox,
# for the caller's exit trap. Called by test_fullscreen.sh and test_attract.sh.
e2e_own_desktop_with_wm() {
    command -v openbox >/dev/null || { echo "  FAIL  openbox is not installed (scripts/setup.sh)"; exit 1; }
    e2e_own_desktop "$1"
    openbox >/dev/null 2>&1 &
    # shellcheck disable=SC2034  # for the caller's exit trap
    E2E_WM_PID=$!
    for _ in $(seq 1 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
}

# Waits until the game window's geometry (e2e_window_geometry) is X,Y,WxH, up
# to 10 s (the window manager moves it a little after the game asks); with
# "size" as a second argument, only its WxH. Says what it is when it is not.
# Called by test_fullscreen.sh, test_wayland.sh and e2e_window_wait_size.
e2e_window_wait_geometry() {
    local want=$1 part=${2:-} now i
    for ((i = 0; i < 100; i++)); do
        now=$(e2e_window_geometry)
        [ "$part" = size ] && now=${now##*,}
        [ "$now" = "$want" ] && return 0
        sleep 0.1
    done
    echo "    window is $(e2e_window_geometry), not $want"
    return 1
}

# Waits until the window's size is WxH, wherever the window manager put it.
# Called by test_fullscreen.sh and test_wayland.sh.
e2e_window_wait_size() { e2e_window_wait_geometry "$1" size; }

# Alt+Enter as a player presses it: Alt first, then Enter, let go in the
# ORDER given: enter_first (Enter let go, then Alt) or alt_first (Alt let go
# while Enter is still down). Pressed on E2E_KEYS_DISPLAY's keyboard as
# e2e_hold_key's keys are. Called by e2e_window_switch_with and test_initials.sh.
e2e_window_alt_enter() {
    local order=(keyup Return sleep 0.05 keyup Alt_L)
    [ "$1" = alt_first ] && order=(keyup Alt_L sleep 0.15 keyup Return)
    DISPLAY=${E2E_KEYS_DISPLAY:-$DISPLAY} \
        xdotool keydown Alt_L sleep 0.05 keydown Return sleep 0.15 "${order[@]}"
}

# Presses F11 (or, with "alt", Alt+Enter) and waits up to 10 s for one more
# of the game's lines that are exactly LINE ("full screen" or "window").
# Called by test_fullscreen.sh and test_wayland.sh.
e2e_window_switch_with() {
    local keys=$1 line=$2 before
    before=$(grep -c -x -F "$line" "$GAME_DIR/out")
    if [ "$keys" = F11 ]; then
        e2e_hold_key F11 150
    else
        e2e_window_alt_enter enter_first
    fi
    for _ in $(seq 1 100); do
        [ "$(grep -c -x -F "$line" "$GAME_DIR/out")" -gt "$before" ] && return 0
        sleep 0.1
    done
    return 1
}

# Whether the region WxH+X+Y of the screenshot is all black. Called by the
# two below and test_wayland.sh.
e2e_window_black_region() {
    [ "$(convert "$1" -crop "$2" +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)" = 0 ]
}

# Whether a full-screen screenshot of 1920x1080 is black to the left and the
# right of the page's picture. Called by test_fullscreen.sh, and with the
# next one by e2e_window_black_around.
e2e_window_black_beside() {
    e2e_window_black_region "$1" 320x1080+0+0 && e2e_window_black_region "$1" 320x1080+1600+0
}

# Whether it is black above and below the page's picture.
e2e_window_black_above_below() {
    e2e_window_black_region "$1" 1280x60+320+0 && e2e_window_black_region "$1" 1280x60+320+1020
}

# Whether it is black all round the page's picture. Called by test_wayland.sh.
e2e_window_black_around() { e2e_window_black_beside "$1" && e2e_window_black_above_below "$1"; }

# The fullscreen value in the [window] section of the game's settings file.
# Called by test_fullscreen.sh and test_wayland.sh.
e2e_window_saved_mode() {
    awk -F' *= *' '/^\[/ { s = $0 } s == "[window]" && $1 == "fullscreen" { print $2 }' "$GAME_DIR/skarvelin.ini"
}
