#!/usr/bin/env bash
# The game on a Wayland desktop, where its X11 window is a client of XWayland
# under the compositor, as on most Linux desktops now: weston, the reference
# compositor, with its shell and its window manager for X windows. The window
# opens at the largest whole scale and gets the keyboard from the compositor;
# F11 and Alt+Enter switch to full screen over the whole output (panel and
# all) and back, on the title and in play, without a pause; another window
# taking the keyboard (a Wayland one or an X one) pauses play; the frame's
# close button drawn by the compositor ends the game with its new best score.
#
# Keys and clicks go through the compositor's own seat. Weston's headless
# output has no seat at all: nothing ever gives a window the keyboard there,
# so no key can reach the game. Its X11 backend is the same compositor with
# its output and seat in a window on another X server (an Xvfb desktop here):
# keys and clicks sent to that window reach the compositor as a keyboard's
# and a mouse's, and it hands them to whichever window it has activated.
# Screenshots of that Xvfb desktop are what the compositor shows.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

for tool in weston Xwayland weston-flower xmessage xev; do
    command -v "$tool" >/dev/null || { echo "  FAIL  $tool is not installed (scripts/setup.sh)"; exit 1; }
done

# --- the compositor -----------------------------------------------------------------

# The compositor's screen, keyboard and mouse: an Xvfb desktop with the
# compositor's 1920x1080 window in its top left corner and a strip below it
# where the pointer can leave that window (see click_at).
e2e_own_desktop 1920x1200
SEAT_DISPLAY=$DISPLAY
WESTON_PID=""
HOLDER_PID=""
OTHER_PID=""
WL_RUNTIME=""

# Stops the other window, the X client that holds XWayland up and the
# compositor, and removes its runtime folder. Called at exit and by
# start_compositor between two tries.
stop_compositor() {
    for pid in $OTHER_PID $HOLDER_PID $WESTON_PID; do
        e2e_stop_pid "$pid"
    done
    OTHER_PID="" HOLDER_PID="" WESTON_PID=""
    [ -n "$WL_RUNTIME" ] && rm -rf "$WL_RUNTIME"
    WL_RUNTIME=""
}
trap 'e2e_stop_game; stop_compositor; kill $E2E_DESKTOP_PID 2>/dev/null' EXIT

# Starts weston on the Xvfb desktop, with its XWayland server, in a runtime
# folder of its own (mode 0700, as Wayland wants); points DISPLAY at the
# XWayland server and WAYLAND_DISPLAY at the compositor. A start that has
# not brought up a working X server within 30 s is tried again, twice.
start_compositor() {
    local try i x
    for try in 1 2 3; do
        WL_RUNTIME=$(mktemp -d /tmp/skarvelin-wayland.XXXXXX)
        chmod 700 "$WL_RUNTIME"
        # The idle time off: the shell would otherwise fade the output to
        # black and lock it after five minutes without a key.
        env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET DISPLAY="$SEAT_DISPLAY" XDG_RUNTIME_DIR="$WL_RUNTIME" \
            weston --backend=x11-backend.so --use-pixman --width=1920 --height=1080 \
            --xwayland --idle-time=0 --no-config --socket=wayland-skarvelin \
            --log="$WL_RUNTIME/weston.log" >/dev/null 2>&1 &
        WESTON_PID=$!
        x=""
        for ((i = 0; i < 300; i++)); do
            x=$(sed -n -E 's/.*xserver listening on display (:[0-9]+).*/\1/p' "$WL_RUNTIME/weston.log" 2>/dev/null | head -n 1)
            [ -n "$x" ] && break
            kill -0 "$WESTON_PID" 2>/dev/null || break
            sleep 0.1
        done
        # XWayland itself starts at the first X client and stops after the
        # last: one that stays connected keeps the same server up for every
        # game of this file.
        if [ -n "$x" ]; then
            for ((i = 0; i < 300; i++)); do
                DISPLAY=$x xdpyinfo >/dev/null 2>&1 && break
                sleep 0.1
            done
            DISPLAY=$x xev -root -event property >/dev/null 2>&1 &
            HOLDER_PID=$!
            if DISPLAY=$x xdpyinfo >/dev/null 2>&1 && [ -n "$(compositor_window)" ]; then
                export DISPLAY=$x XDG_RUNTIME_DIR=$WL_RUNTIME WAYLAND_DISPLAY=wayland-skarvelin
                # Keys pressed on the Xvfb desktop go to the compositor's window.
                DISPLAY=$SEAT_DISPLAY xdotool windowfocus "$(compositor_window)" 2>/dev/null
                echo "    weston's XWayland is $x (try $try)"
                return 0
            fi
        fi
        cp "$WL_RUNTIME/weston.log" "$E2E_ARTIFACTS/weston_try$try.log" 2>/dev/null
        stop_compositor
    done
    return 1
}

# The compositor's window on the Xvfb desktop.
compositor_window() {
    DISPLAY=$SEAT_DISPLAY xdotool search --class '^weston' 2>/dev/null | head -n 1
}

start_compositor || { echo "  FAIL  weston with XWayland did not start"; exit 1; }
cp "$WL_RUNTIME/weston.log" "$E2E_ARTIFACTS/weston.log" 2>/dev/null

# --- keys, clicks and pictures through the compositor ---------------------------------

# Keys are held on the compositor's keyboard, whichever window it has given
# the keyboard to, and the game's new window is found without touching the
# focus: on a desktop the compositor decides which window has the keyboard.
E2E_KEYS_DISPLAY=$SEAT_DISPLAY
E2E_FOCUS_BY_WM=1

# Clicks the compositor's mouse at (X, Y) of its output. Weston's X backend
# moves its pointer by the difference from the last place it saw the X
# pointer, and at start-up that place and the pointer it draws can disagree
# (seen: the pointer drawn in the corner, the place taken as the middle), so
# a click would land hundreds of pixels off, on the panel's launcher. Coming
# into the window from the strip below it tells the compositor where the
# pointer is, absolutely, before every click.
click_at() {
    DISPLAY=$SEAT_DISPLAY xdotool mousemove 960 1150 sleep 0.1 mousemove "$1" "$2" sleep 0.2 click 1
}

# What the compositor shows on its whole output, as a PNG.
output_shot() {
    DISPLAY=$SEAT_DISPLAY import -window root png:- | convert - -crop 1920x1080+0+0 +repage "$1"
}

# Window geometries (e2e_window_geometry and the helpers that wait for one)
# are XWayland's, in the output's coordinates.

# The window the compositor has given the keyboard (0x0: a Wayland one).
active_window() {
    xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | awk '{ print $NF }'
}

# Whether the compositor has given the game's window the keyboard, within 5 s.
game_active() {
    local i want
    want=$(printf '0x%x' "$GAME_WID")
    for ((i = 0; i < 50; i++)); do
        [ "$(active_window)" = "$want" ] && return 0
        sleep 0.1
    done
    echo "    active window is $(active_window), the game's is $want"
    return 1
}

# Whether another window than the game's has the keyboard, within 10 s.
game_not_active() {
    local i want
    want=$(printf '0x%x' "$GAME_WID")
    for ((i = 0; i < 100; i++)); do
        [ "$(active_window)" != "$want" ] && return 0
        sleep 0.1
    done
    return 1
}

# Whether the game window's state, as the compositor keeps it, is full screen.
window_full_screen() { xprop -id "$GAME_WID" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
not_full_screen() { ! window_full_screen; }

# Whether the compositor shows what the game drew: its output, cut at the
# window's place, is the window's own picture, pixel for pixel (the game's
# blank pointer over it included). For a still picture, such as a menu: a
# moving one changes between the two screenshots. A frame still on its way
# to the output gets a few more tries.
output_shows_window() {
    local tag=$1 geo x y size i
    geo=$(e2e_window_geometry)
    x=${geo%%,*} y=${geo#*,} y=${y%%,*} size=${geo##*,}
    for ((i = 0; i < 5; i++)); do
        e2e_screenshot "$E2E_ARTIFACTS/${tag}_window.png"
        output_shot "$E2E_ARTIFACTS/${tag}_output.png"
        convert "$E2E_ARTIFACTS/${tag}_output.png" -crop "${size}+${x}+${y}" +repage "$E2E_ARTIFACTS/${tag}_output_cut.png"
        [ "$(compare -metric AE "$E2E_ARTIFACTS/${tag}_window.png" "$E2E_ARTIFACTS/${tag}_output_cut.png" null: 2>&1)" = 0 ] &&
            return 0
        sleep 0.2
    done
    echo "    $(compare -metric AE "$E2E_ARTIFACTS/${tag}_window.png" "$E2E_ARTIFACTS/${tag}_output_cut.png" null: 2>&1) pixels differ"
    return 1
}

# Whether the shell's panel along the top of the output shows in the screenshot.
panel_shown() { ! e2e_window_black_region "$1" "$PANEL"; }

# Whether the desktop shows again round the window within 5 s of leaving full
# screen: weston keeps the output black a moment (the window leaves full
# screen by going away and coming back, as the library reopens it for every
# mode), then fades the desktop in. The screenshot is kept as FILE.
desktop_back() {
    local file=$1 i
    for ((i = 0; i < 10; i++)); do
        output_shot "$file"
        panel_shown "$file" && return 0
        sleep 0.5
    done
    return 1
}

# Whether the window lies wholly on the output, its frame's title bar (27
# pixels) below the shell's panel, where the player can reach its buttons.
window_on_output() {
    local geo x y
    geo=$(e2e_window_geometry)
    x=${geo%%,*} y=${geo#*,} y=${y%%,*}
    [ "$x" -ge 0 ] && [ $((x + 960)) -le 1920 ] && [ "$y" -ge $((32 + 27)) ] && [ $((y + 720)) -le 1080 ] ||
        { echo "    window at $geo"; return 1; }
}

PANEL=1920x32+0+0        # the shell's panel along the top of the output

# --- the window, full screen both ways, another window taking the keyboard ------------
start_with_settings ""
e2e_check "the title is loaded" e2e_wait_for_line "$GAME_DIR/err" '^Loading data/boss.png$' 30
e2e_check "a 960x720 window on the 1920x1080 output" e2e_window_wait_size 960x720
e2e_check "the compositor gives the new window the keyboard" game_active
e2e_check "the compositor puts it wholly on the output" window_on_output
sleep 2
e2e_screenshot "$E2E_ARTIFACTS/wayland_title_window.png"
output_shot "$E2E_ARTIFACTS/wayland_title_output.png"
e2e_check "the title is crisp 3x3 blocks" crisp_at "$E2E_ARTIFACTS/wayland_title_window.png" 3
e2e_check "the shell's panel is on the output" panel_shown "$E2E_ARTIFACTS/wayland_title_output.png"

e2e_check "F11 on the title goes full screen" e2e_window_switch_with F11 "full screen"
e2e_check "full screen covers the whole output" e2e_window_wait_geometry 0,0,1920x1080
e2e_check "the compositor has the window full screen" window_full_screen
sleep 1
output_shot "$E2E_ARTIFACTS/wayland_fullscreen_title.png"
e2e_check "the title at scale 4 on the output, crisp" crisp_region "$E2E_ARTIFACTS/wayland_fullscreen_title.png" "$E2E_WINDOW_FULL_PICTURE" 4
e2e_check "black around the picture, over the panel too" e2e_window_black_around "$E2E_ARTIFACTS/wayland_fullscreen_title.png"
e2e_check "the switch is saved: fullscreen = 1" [ "$(e2e_window_saved_mode)" = 1 ]
e2e_check "Alt+Enter goes back to the window" e2e_window_switch_with alt "window"
e2e_check "the window is 960x720 again" e2e_window_wait_size 960x720
e2e_check "the compositor has the window out of full screen" not_full_screen
e2e_check "the desktop shows again round the window" desktop_back "$E2E_ARTIFACTS/wayland_back_output.png"
e2e_check "the window is wholly on the output again" window_on_output
e2e_check "the switch back is saved: fullscreen = 0" [ "$(e2e_window_saved_mode)" = 0 ]
e2e_check "Alt+Enter did not start a game" [ "$(grep -c '^LEVEL #' "$GAME_DIR/out")" = 0 ]

# The title's menu holds still, so the compositor's output can be matched
# with the window's own picture, in the window and in full screen.
e2e_hold_key Escape 150
sleep 1
e2e_check "the compositor shows the menu the game drew" output_shows_window wayland_menu
e2e_check "F11 in the menu goes full screen" e2e_window_switch_with F11 "full screen"
e2e_check "...over the whole output" e2e_window_wait_geometry 0,0,1920x1080
sleep 1
e2e_check "the compositor shows the menu full screen as the game drew it" output_shows_window wayland_menu_full
e2e_check "...the menu shown again at once after the switch" panel_at "$E2E_ARTIFACTS/wayland_menu_full_window.png" 720 660
e2e_check "F11 in the menu goes back" e2e_window_switch_with F11 "window"
e2e_check "...to the 960x720 window" e2e_window_wait_size 960x720
e2e_hold_key Escape 150
sleep 0.5

e2e_check "title then play with the compositor's keyboard" e2e_leave_title
sleep 2
e2e_screenshot "$E2E_ARTIFACTS/wayland_play.png"
e2e_check "play shows no pause panel" no_panel_at "$E2E_ARTIFACTS/wayland_play.png" 300 450
e2e_check "F11 in play goes full screen" e2e_window_switch_with F11 "full screen"
e2e_check "full screen in play covers the output" e2e_window_wait_geometry 0,0,1920x1080
sleep 1.5
output_shot "$E2E_ARTIFACTS/wayland_fullscreen_play.png"
e2e_check "play at scale 4 on the output, crisp" crisp_region "$E2E_ARTIFACTS/wayland_fullscreen_play.png" "$E2E_WINDOW_FULL_PICTURE" 4
e2e_check "the switch does not pause play" no_panel_at "$E2E_ARTIFACTS/wayland_fullscreen_play.png" 720 660
e2e_check "F11 in play goes back to the window" e2e_window_switch_with F11 "window"
e2e_check "the window in play is 960x720" e2e_window_wait_size 960x720
sleep 1.5
e2e_screenshot "$E2E_ARTIFACTS/wayland_play_windowed.png"
e2e_check "the switch back does not pause play" no_panel_at "$E2E_ARTIFACTS/wayland_play_windowed.png" 300 450

# Another window takes the keyboard: one of each kind the compositor has,
# in the window and in full screen. What it is | the mode | how to start it.
# The page's pause panel around (100, 150) is at (300, 450) in the window
# and at (720, 660) in full screen.
OTHERS=(
    "a Wayland window|window|weston-flower"
    "an X window|window|xmessage -geometry +40+800 another window"
    "a Wayland window|full screen|weston-flower"
)
for row in "${OTHERS[@]}"; do
    IFS='|' read -r what mode command <<<"$row"
    tag=wayland_other_$(echo "$what $mode" | tr -c 'a-zA-Z0-9' _)
    if [ "$mode" = "full screen" ]; then
        e2e_check "F11 in play goes full screen again" e2e_window_switch_with F11 "full screen"
        e2e_check "...over the whole output" e2e_window_wait_geometry 0,0,1920x1080
        px=720 py=660
    else
        px=300 py=450
    fi
    sleep 1
    $command >/dev/null 2>&1 &
    OTHER_PID=$!
    e2e_check "$what opened over play in the $mode takes the keyboard" game_not_active
    sleep 1
    e2e_screenshot "$E2E_ARTIFACTS/${tag}_lost.png"
    output_shot "$E2E_ARTIFACTS/${tag}_output.png"
    e2e_check "...and play in the $mode pauses" panel_at "$E2E_ARTIFACTS/${tag}_lost.png" "$px" "$py"
    # Keys now go to the other window: Return must not leave the game's menu.
    e2e_hold_key Return 150
    sleep 0.5
    e2e_screenshot "$E2E_ARTIFACTS/${tag}_other_keys.png"
    e2e_check "...and keys meant for the other window leave the menu alone" \
        panel_at "$E2E_ARTIFACTS/${tag}_other_keys.png" "$px" "$py"
    kill "$OTHER_PID" 2>/dev/null
    wait "$OTHER_PID" 2>/dev/null
    OTHER_PID=""
    # The player clicks the game to go back to it.
    geo=$(e2e_window_geometry)
    x=${geo%%,*} y=${geo#*,} y=${y%%,*}
    click_at $((x + 480)) $((y + 360))
    e2e_check "...a click gives the game the keyboard back" game_active
    sleep 0.5
    e2e_screenshot "$E2E_ARTIFACTS/${tag}_back.png"
    e2e_check "...and the menu stays until the player leaves it" panel_at "$E2E_ARTIFACTS/${tag}_back.png" "$px" "$py"
    e2e_check "...and the compositor shows the game's picture again" output_shows_window "${tag}_shown"
    e2e_hold_key Return 150
    sleep 1
    e2e_screenshot "$E2E_ARTIFACTS/${tag}_resumed.png"
    e2e_check "...Return leaves it and play goes on" no_panel_at "$E2E_ARTIFACTS/${tag}_resumed.png" "$px" "$py"
done
e2e_check "still the first level" [ "$(grep -c '^LEVEL #' "$GAME_DIR/out")" = 1 ]

# A desktop's other ways to close a window send the same message as the
# close button: in full screen, where there is no frame.
"$WM_CLOSE" "$GAME_WID"
e2e_wait_exit 10
e2e_check "a close request in full screen ends the game (status 0)" [ "$E2E_STATUS" = 0 ]
e2e_check "full screen is still remembered" [ "$(e2e_window_saved_mode)" = 1 ]
e2e_stop_game
rm -rf "$GAME_DIR"

# --- the frame's close button, with a new best score -------------------------------------
# Level 5 is a survival wave, which scores every frame the ship lives, so a
# few seconds of it beat a small stored best.
STORED_BEST=50
GAME_DIR=$(e2e_workdir)
{
    echo '[score]'
    checked_line high "$STORED_BEST"
    checked_line level 0
} >"$GAME_DIR/skarvelin.ini"
e2e_start_game -L 5 -U
e2e_check "level 5 started with the compositor's keyboard" e2e_leave_title
sleep 4
geo=$(e2e_window_geometry)
x=${geo%%,*} y=${geo#*,} y=${y%%,*}
output_shot "$E2E_ARTIFACTS/wayland_close_button.png"
# The compositor draws the close button at the right end of the title bar,
# its middle 14 pixels in from the window's right edge and 14 above its top.
click_at $((x + 960 - 14)) $((y - 14))
e2e_wait_exit 20
e2e_check "the frame's close button ends the game (status 0)" [ "$E2E_STATUS" = 0 ]
high=$(stored_value "$GAME_DIR/skarvelin.ini" high)
echo "    stored best after the close button: $high"
e2e_check "the game's score is kept as the new best" bash -c "[ '$high' != bad ] && [ '$high' -gt $STORED_BEST ]"
e2e_check "the level reached is kept as the best level" [ "$(stored_value "$GAME_DIR/skarvelin.ini" level)" = 4 ]

e2e_done
