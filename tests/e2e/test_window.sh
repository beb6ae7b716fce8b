#!/usr/bin/env bash
# The desktop window on a large desktop: its whole-number scale (what fits,
# the settings file's choice, a bad setting), crisp pixels, and the pause menu
# when the window loses the keyboard during play.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# The shared server is only 320x240: this file brings its own 1920x1080
# desktop, where 960x720 (scale 3) is the largest window inside 85% of it.
e2e_own_desktop 1920x1080
trap 'kill $E2E_DESKTOP_PID 2>/dev/null' EXIT

# Waits for the settled title, keeps a screenshot of it, then starts play.
title_then_play() {
    e2e_wait_title || return 1
    e2e_screenshot "$E2E_ARTIFACTS/window_title.png"
    e2e_leave_title
}

root_window=$(xwininfo -root | awk '/Window id/ { print $4 }')

# The desktop must not reset when its last client leaves: a reset closes
# every connection it has, the next game's too if it came a moment before
# (it then ends with "no display"). A mark on the root window left by a
# client that has gone survives only on a desktop that did not reset.
xprop -root -f _SKARVELIN_MARK 8s -set _SKARVELIN_MARK kept
sleep 0.5
e2e_check "the desktop keeps its state when its last client leaves" \
    bash -c "xprop -root _SKARVELIN_MARK | grep -q kept"

# The most times any one thread of process PID went to sleep and woke up per
# second over SECONDS: the library's background thread, which otherwise rests
# 1 ms at a time, is the one that wakes most.
busiest_thread_wakeups() {
    local pid=$1 seconds=$2 t
    local -A before
    for t in /proc/"$pid"/task/*; do
        before[$t]=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status")
    done
    sleep "$seconds"
    for t in "${!before[@]}"; do
        echo $(( ($(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status") - ${before[$t]}) / seconds ))
    done | sort -n | tail -n 1
}

# Whether the busiest thread of process PID wakes at most MAX times a second.
wakes_at_most() {
    local n
    n=$(busiest_thread_wakeups "$1" 3)
    echo "    busiest thread: $n wake-ups a second" >&2
    [ "$n" -le "$2" ]
}

# --- the default: the largest scale that fits, crisp, pausing on focus loss ----
start_with_settings ""
e2e_check "title then play at scale 3" title_then_play
e2e_check "default window is 960x720 on a 1920x1080 desktop" [ "$(e2e_window_size)" = 960x720 ]
e2e_check "no scale message without a setting" bash -c "! grep -q '^window scale' '$GAME_DIR/out'"
e2e_check "the window's page line is unchanged" \
    grep -q -x "DOUBLE BUFFERED - SCREEN + SYSTEM BITMAP" "$GAME_DIR/err"
sleep 1.5
e2e_screenshot "$E2E_ARTIFACTS/window_play.png"
e2e_check "title pixels are crisp 3x3 blocks" crisp_at "$E2E_ARTIFACTS/window_title.png" 3
e2e_check "play pixels are crisp 3x3 blocks" crisp_at "$E2E_ARTIFACTS/window_play.png" 3
e2e_check "play shows no pause panel" no_panel_at "$E2E_ARTIFACTS/window_play.png" 300 450
# A thousand a second without the slack the background thread is started with.
e2e_check "no thread of the game wakes more than 500 times a second" wakes_at_most "$GAME_PID" 500
e2e_check "the game's own thread keeps the slack it was started with" \
    [ "$(cat "/proc/$GAME_PID/timerslack_ns")" = "$(cat /proc/$$/timerslack_ns)" ]

# Focus to the desktop itself: the game runs on in the background and opens
# its pause menu (the panel around (100, 150) of the page, (300, 450) here).
xdotool windowfocus "$root_window"
sleep 1
e2e_screenshot "$E2E_ARTIFACTS/window_focus_lost.png"
e2e_check "losing the focus in play opens the pause menu" panel_at "$E2E_ARTIFACTS/window_focus_lost.png" 300 450
e2e_check "the menu over play is crisp 3x3 blocks too" crisp_at "$E2E_ARTIFACTS/window_focus_lost.png" 3
sleep 1
e2e_screenshot "$E2E_ARTIFACTS/window_focus_lost_later.png"
e2e_check "the menu stays open while the focus is away" panel_at "$E2E_ARTIFACTS/window_focus_lost_later.png" 300 450
xdotool windowfocus "$GAME_WID"
sleep 0.5
e2e_screenshot "$E2E_ARTIFACTS/window_focus_back.png"
e2e_check "focus back alone does not leave the menu" panel_at "$E2E_ARTIFACTS/window_focus_back.png" 300 450
e2e_hold_key Return 150
sleep 1
e2e_screenshot "$E2E_ARTIFACTS/window_resumed.png"
e2e_check "Return leaves the menu and play goes on" no_panel_at "$E2E_ARTIFACTS/window_resumed.png" 300 450
e2e_check "still the first level" [ "$(grep -c '^LEVEL #' "$GAME_DIR/out")" = 1 ]
e2e_stop_game
rm -rf "$GAME_DIR"

# --- a focus loss on the title is forgotten when play starts -------------------
start_with_settings ""
e2e_wait_title
xdotool windowfocus "$root_window"
sleep 0.5
xdotool windowfocus "$GAME_WID"
sleep 0.3
e2e_check "title left after a focus loss" e2e_leave_title
sleep 2.5
e2e_screenshot "$E2E_ARTIFACTS/window_title_focus_play.png"
e2e_check "a focus loss on the title opens no menu in play" \
    no_panel_at "$E2E_ARTIFACTS/window_title_focus_play.png" 300 450
e2e_stop_game
rm -rf "$GAME_DIR"

# --- a window still away when the level starts pauses it ----------------------
start_with_settings ""
e2e_wait_title
# Held long enough for a busy title to see it before the focus goes (a key
# held across a focus change may never reach the game), and let go within
# the 1.5-second banner.
e2e_hold_key Return 400
xdotool windowfocus "$root_window"  # during the level's banner
e2e_wait_for_line "$GAME_DIR/out" '^LEVEL #1$' 30
sleep 2
e2e_screenshot "$E2E_ARTIFACTS/window_banner_focus_lost.png"
e2e_check "a focus lost in the banner and still away pauses the level" \
    panel_at "$E2E_ARTIFACTS/window_banner_focus_lost.png" 300 450
xdotool windowfocus "$GAME_WID"
sleep 0.3
e2e_hold_key Return 150
sleep 1.5
e2e_screenshot "$E2E_ARTIFACTS/window_banner_focus_resumed.png"
e2e_check "Return leaves that menu and it does not come back" \
    no_panel_at "$E2E_ARTIFACTS/window_banner_focus_resumed.png" 300 450
e2e_stop_game
rm -rf "$GAME_DIR"

# --- the settings file's scale ------------------------------------------------------
start_with_settings $'[window]\nscale = 2'
e2e_check "scale = 2 opens a 640x480 window" [ "$(e2e_window_size)" = 640x480 ]
e2e_wait_title
e2e_screenshot "$E2E_ARTIFACTS/window_scale2.png"
e2e_check "scale 2 pixels are crisp 2x2 blocks" crisp_at "$E2E_ARTIFACTS/window_scale2.png" 2
e2e_check "a valid scale prints nothing" bash -c "! grep -q '^window scale' '$GAME_DIR/out'"
if [ -x "${WM_CLOSE:-}" ]; then
    "$WM_CLOSE" "$GAME_WID"
    e2e_wait_exit 10
    e2e_check "the scaled window's close button ends the game (status 0)" [ "$E2E_STATUS" = 0 ]
fi
e2e_stop_game
rm -rf "$GAME_DIR"

# --- bad settings: the default, and one line saying so --------------------------------
for bad in 9 0 -1 big; do
    start_with_settings "$(printf '[window]\nscale = %s' "$bad")"
    size=$(e2e_window_size)
    [ "$size" = 960x720 ] || echo "    window is $size"
    e2e_check "scale = $bad falls back to 960x720" [ "$size" = 960x720 ]
    e2e_check "scale = $bad is reported once" \
        bash -c "[ \"\$(grep -c -x -F 'window scale $bad ignored - using 3' '$GAME_DIR/out')\" = 1 ]"
    e2e_stop_game
    rm -rf "$GAME_DIR"
done
GAME_DIR=""

e2e_done
