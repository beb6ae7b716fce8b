#!/usr/bin/env bash
# Full screen on a 1920x1080 desktop under a real window manager (openbox,
# which follows the desktop conventions for full-screen windows): F11 and
# Alt+Enter switch both ways on the title and in play, the picture at the
# largest whole scale centred on black, the choice kept in the settings file
# and used at the next start, the pause when the keyboard leaves, the close
# button, and a window scale too large for the desktop brought down.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_own_desktop_with_wm 1920x1080
trap 'kill $E2E_WM_PID 2>/dev/null; kill $E2E_DESKTOP_PID 2>/dev/null' EXIT

root_window=$(xwininfo -root | awk '/Window id/ { print $4 }')

# --- the title: F11 to full screen, Alt+Enter back, the choice saved ----------
start_with_settings ""
e2e_wait_title
e2e_check "a window of 960x720 to begin with" e2e_window_wait_size 960x720
e2e_check "F11 on the title goes full screen" e2e_window_switch_with F11 "full screen"
e2e_check "full screen covers the desktop" e2e_window_wait_geometry 0,0,1920x1080
sleep 1
import -window root "$E2E_ARTIFACTS/fullscreen_title.png"
e2e_check "the title at scale 4, crisp" crisp_region "$E2E_ARTIFACTS/fullscreen_title.png" "$E2E_WINDOW_FULL_PICTURE" 4
e2e_check "black to the left and right of the picture" e2e_window_black_beside "$E2E_ARTIFACTS/fullscreen_title.png"
e2e_check "black above and below the picture" e2e_window_black_above_below "$E2E_ARTIFACTS/fullscreen_title.png"
e2e_check "the switch is saved at once: fullscreen = 1" [ "$(e2e_window_saved_mode)" = 1 ]
e2e_check "Alt+Enter goes back to the window" e2e_window_switch_with alt "window"
e2e_check "the window is 960x720 again" e2e_window_wait_size 960x720
e2e_check "the window is not at the desktop's corner any more" bash -c "[ \"\$(xprop -id $GAME_WID _NET_WM_STATE)\" != *FULLSCREEN* ]"
sleep 0.5
e2e_screenshot "$E2E_ARTIFACTS/fullscreen_back_to_window.png"
e2e_check "the window's title picture is crisp 3x3 blocks" crisp_region "$E2E_ARTIFACTS/fullscreen_back_to_window.png" 960x720+0+0 3
e2e_check "the switch back is saved: fullscreen = 0" [ "$(e2e_window_saved_mode)" = 0 ]
e2e_check "Alt+Enter did not start a game" [ "$(grep -c '^LEVEL #' "$GAME_DIR/out")" = 0 ]
e2e_stop_game
rm -rf "$GAME_DIR"

# --- full screen from the settings file, in play, the focus rule, closing ------
start_with_settings $'[window]\nfullscreen = 1'
e2e_check "fullscreen = 1 starts full screen" e2e_window_wait_geometry 0,0,1920x1080
e2e_check "title then play in full screen" e2e_leave_title
sleep 2
import -window root "$E2E_ARTIFACTS/fullscreen_play.png"
e2e_check "play at scale 4, crisp" crisp_region "$E2E_ARTIFACTS/fullscreen_play.png" "$E2E_WINDOW_FULL_PICTURE" 4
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
e2e_check "F11 in play goes back to a window" e2e_window_switch_with F11 "window"
e2e_check "the window in play is 960x720" e2e_window_wait_size 960x720
sleep 1.5
e2e_screenshot "$E2E_ARTIFACTS/fullscreen_play_windowed.png"
e2e_check "switching does not pause play" no_panel_at "$E2E_ARTIFACTS/fullscreen_play_windowed.png" 300 450
e2e_check "F11 in play goes full screen again" e2e_window_switch_with F11 "full screen"
e2e_check "full screen in play covers the desktop" e2e_window_wait_geometry 0,0,1920x1080
sleep 1.5
import -window root "$E2E_ARTIFACTS/fullscreen_play_again.png"
e2e_check "switching back does not pause play either" no_panel_at "$E2E_ARTIFACTS/fullscreen_play_again.png" 720 660
e2e_check "still the first level" [ "$(grep -c '^LEVEL #' "$GAME_DIR/out")" = 1 ]
if [ -x "${WM_CLOSE:-}" ]; then
    "$WM_CLOSE" "$GAME_WID"
    e2e_wait_exit 10
    e2e_check "the close button in full screen ends the game (status 0)" [ "$E2E_STATUS" = 0 ]
fi
e2e_check "full screen is still remembered" [ "$(e2e_window_saved_mode)" = 1 ]
e2e_stop_game
rm -rf "$GAME_DIR"

# --- the pause menu and a scale too large for the desktop ------------------------
start_with_settings $'[window]\nscale = 8'
e2e_check "scale = 8 is brought down to what fits" bash -c \
    "[ \"\$(grep -c -x -F 'window scale 8 ignored - using 4' '$GAME_DIR/out')\" = 1 ]"
e2e_check "a 1280x960 window" e2e_window_wait_size 1280x960
e2e_wait_title
e2e_hold_key Escape 150
sleep 1
e2e_check "F11 in the pause menu goes full screen" e2e_window_switch_with F11 "full screen"
e2e_check "the pause menu in full screen covers the desktop" e2e_window_wait_geometry 0,0,1920x1080
sleep 0.5
import -window root "$E2E_ARTIFACTS/fullscreen_menu.png"
e2e_check "the menu is shown again at once in full screen" panel_at "$E2E_ARTIFACTS/fullscreen_menu.png" 720 660
e2e_check "F11 in the pause menu goes back" e2e_window_switch_with F11 "window"
e2e_check "back to the 1280x960 window" e2e_window_wait_size 1280x960
e2e_stop_game
rm -rf "$GAME_DIR"

start_with_settings $'[window]\nfullscreen = yes'
e2e_check "fullscreen = yes is reported once and opens a window" bash -c \
    "[ \"\$(grep -c -x -F 'window fullscreen yes ignored - using 0' '$GAME_DIR/out')\" = 1 ]"
e2e_check "...a window of 960x720" e2e_window_wait_size 960x720
e2e_stop_game
rm -rf "$GAME_DIR"
GAME_DIR=""

e2e_done
