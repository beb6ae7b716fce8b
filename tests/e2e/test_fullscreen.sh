#!/usr/bin/env bash
# Full screen on a 1920x1080 desktop under a real window manager (openbox,
# which follows the desktop conventions for full-screen windows): F11 and
# Alt+Enter switch both ways on the title and in play, the picture at the
# largest whole scale centred on black, the choice kept in the settings file
# and used at the next start, the pause when the keyboard leaves, the close
# button, and a window scale too large for the desktop brought down.
source "$(dirname "$0")/lib.sh"

command -v openbox >/dev/null || { echo "  FAIL  openbox is not installed (scripts/setup.sh)"; exit 1; }

e2e_own_desktop 1920x1080
openbox >/dev/null 2>&1 &
wm_pid=$!
trap 'kill $wm_pid 2>/dev/null; kill $E2E_DESKTOP_PID 2>/dev/null' EXIT
# The window manager is up once it has claimed the desktop.
for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

# Waits until the window's geometry is $1 (the window manager moves it a
# little after the game asks), up to 10 s; with "size" as $2, only its WxH.
wait_geometry() {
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
wait_size() { wait_geometry "$1" size; }

# Counts the lines of the game's output that are exactly $1.
count_lines() { grep -c -x -F "$1" "$GAME_DIR/out"; }

# Presses F11 (or Alt+Enter) and waits for the game's Nth line naming the mode.
switch_with() {
    local keys=$1 line=$2 before
    before=$(count_lines "$line")
    if [ "$keys" = F11 ]; then
        e2e_hold_key F11 150
    else
        xdotool keydown Alt_L sleep 0.05 keydown Return sleep 0.15 keyup Return sleep 0.05 keyup Alt_L
    fi
    for _ in $(seq 1 100); do
        [ "$(count_lines "$line")" -gt "$before" ] && return 0
        sleep 0.1
    done
    return 1
}

# Whether the region WxH+X+Y of the screenshot is all black.
black_region() {
    [ "$(convert "$1" -crop "$2" +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)" = 0 ]
}

# The settings file's fullscreen value.
saved_mode() { awk -F' *= *' '/^\[/ { s = $0 } s == "[window]" && $1 == "fullscreen" { print $2 }' "$GAME_DIR/skarvelin.ini"; }

root_window=$(xwininfo -root | awk '/Window id/ { print $4 }')
PICTURE=1280x960+320+60  # the page at scale 4 in the middle of 1920x1080

# --- the title: F11 to full screen, Alt+Enter back, the choice saved ----------
start_with_settings ""
e2e_wait_title
e2e_check "a window of 960x720 to begin with" wait_size 960x720
e2e_check "F11 on the title goes full screen" switch_with F11 "full screen"
e2e_check "full screen covers the desktop" wait_geometry 0,0,1920x1080
sleep 1
import -window root "$E2E_ARTIFACTS/fullscreen_title.png"
e2e_check "the title at scale 4, crisp" crisp_region "$E2E_ARTIFACTS/fullscreen_title.png" "$PICTURE" 4
e2e_check "black to the left and right of the picture" bash -c \
    "$(declare -f black_region); black_region '$E2E_ARTIFACTS/fullscreen_title.png' 320x1080+0+0 &&
     black_region '$E2E_ARTIFACTS/fullscreen_title.png' 320x1080+1600+0"
e2e_check "black above and below the picture" bash -c \
    "$(declare -f black_region); black_region '$E2E_ARTIFACTS/fullscreen_title.png' 1280x60+320+0 &&
     black_region '$E2E_ARTIFACTS/fullscreen_title.png' 1280x60+320+1020"
e2e_check "the switch is saved at once: fullscreen = 1" [ "$(saved_mode)" = 1 ]
e2e_check "Alt+Enter goes back to the window" switch_with alt "window"
e2e_check "the window is 960x720 again" wait_size 960x720
e2e_check "the window is not at the desktop's corner any more" bash -c "[ \"\$(xprop -id $GAME_WID _NET_WM_STATE)\" != *FULLSCREEN* ]"
sleep 0.5
e2e_screenshot "$E2E_ARTIFACTS/fullscreen_back_to_window.png"
e2e_check "the window's title picture is crisp 3x3 blocks" crisp_region "$E2E_ARTIFACTS/fullscreen_back_to_window.png" 960x720+0+0 3
e2e_check "the switch back is saved: fullscreen = 0" [ "$(saved_mode)" = 0 ]
e2e_check "Alt+Enter did not start a game" [ "$(grep -c '^LEVEL #' "$GAME_DIR/out")" = 0 ]
e2e_stop_game
rm -rf "$GAME_DIR"

# --- full screen from the settings file, in play, the focus rule, closing ------
start_with_settings $'[window]\nfullscreen = 1'
e2e_check "fullscreen = 1 starts full screen" wait_geometry 0,0,1920x1080
e2e_check "title then play in full screen" e2e_leave_title
sleep 2
import -window root "$E2E_ARTIFACTS/fullscreen_play.png"
e2e_check "play at scale 4, crisp" crisp_region "$E2E_ARTIFACTS/fullscreen_play.png" "$PICTURE" 4
e2e_check "play shows no pause panel" no_panel_at "$E2E_ARTIFACTS/fullscreen_play.png" 720 660
# The keyboard leaves: the pause menu opens (the panel at (100, 150) of the page).
xdotool windowfocus "$root_window"
sleep 1
import -window root "$E2E_ARTIFACTS/fullscreen_focus_lost.png"
e2e_check "losing the keyboard in full screen opens the pause menu" panel_at "$E2E_ARTIFACTS/fullscreen_focus_lost.png" 720 660
xdotool windowfocus "$GAME_WID"
sleep 0.3
e2e_hold_key Return 150
sleep 1
e2e_check "F11 in play goes back to a window" switch_with F11 "window"
e2e_check "the window in play is 960x720" wait_size 960x720
sleep 1.5
e2e_screenshot "$E2E_ARTIFACTS/fullscreen_play_windowed.png"
e2e_check "switching does not pause play" no_panel_at "$E2E_ARTIFACTS/fullscreen_play_windowed.png" 300 450
e2e_check "F11 in play goes full screen again" switch_with F11 "full screen"
e2e_check "full screen in play covers the desktop" wait_geometry 0,0,1920x1080
sleep 1.5
import -window root "$E2E_ARTIFACTS/fullscreen_play_again.png"
e2e_check "switching back does not pause play either" no_panel_at "$E2E_ARTIFACTS/fullscreen_play_again.png" 720 660
e2e_check "still the first level" [ "$(grep -c '^LEVEL #' "$GAME_DIR/out")" = 1 ]
if [ -x "${WM_CLOSE:-}" ]; then
    "$WM_CLOSE" "$GAME_WID"
    e2e_wait_exit 10
    e2e_check "the close button in full screen ends the game (status 0)" [ "$E2E_STATUS" = 0 ]
fi
e2e_check "full screen is still remembered" [ "$(saved_mode)" = 1 ]
e2e_stop_game
rm -rf "$GAME_DIR"

# --- the pause menu and a scale too large for the desktop ------------------------
start_with_settings $'[window]\nscale = 8'
e2e_check "scale = 8 is brought down to what fits" bash -c \
    "[ \"\$(grep -c -x -F 'window scale 8 ignored - using 4' '$GAME_DIR/out')\" = 1 ]"
e2e_check "a 1280x960 window" wait_size 1280x960
e2e_wait_title
e2e_hold_key Escape 150
sleep 1
e2e_check "F11 in the pause menu goes full screen" switch_with F11 "full screen"
e2e_check "the pause menu in full screen covers the desktop" wait_geometry 0,0,1920x1080
sleep 0.5
import -window root "$E2E_ARTIFACTS/fullscreen_menu.png"
e2e_check "the menu is shown again at once in full screen" panel_at "$E2E_ARTIFACTS/fullscreen_menu.png" 720 660
e2e_check "F11 in the pause menu goes back" switch_with F11 "window"
e2e_check "back to the 1280x960 window" wait_size 1280x960
e2e_stop_game
rm -rf "$GAME_DIR"

start_with_settings $'[window]\nfullscreen = yes'
e2e_check "fullscreen = yes is reported once and opens a window" bash -c \
    "[ \"\$(grep -c -x -F 'window fullscreen yes ignored - using 0' '$GAME_DIR/out')\" = 1 ]"
e2e_check "...a window of 960x720" wait_size 960x720
e2e_stop_game
rm -rf "$GAME_DIR"
GAME_DIR=""

e2e_done
