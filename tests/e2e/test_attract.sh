#!/usr/bin/env bash
# The attract mode with nobody at the game and another window in front, under
# a real window manager: a fresh start's empty hall is skipped, the demo
# plays on without the focus, F11 switches the
# screen under it and leaves it running, Esc ends it without opening the
# pause menu, and its end says nothing on standard error.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v xmessage >/dev/null || { echo "  FAIL  xmessage is not installed (scripts/setup.sh)"; exit 1; }

e2e_own_desktop_with_wm 960x720
trap 'kill $E2E_WM_PID $other_pid 2>/dev/null; kill $E2E_DESKTOP_PID 2>/dev/null' EXIT

# Whether the picture changes within a second (screenshots of the game's window,
# taken whether it has the focus or not).
picture_moves() {
    local tag=$1
    e2e_screenshot "$E2E_ARTIFACTS/attract_${tag}_1.png"
    sleep 1
    e2e_screenshot "$E2E_ARTIFACTS/attract_${tag}_2.png"
    local d
    d=$(region_difference "$E2E_ARTIFACTS/attract_${tag}_1.png" "$E2E_ARTIFACTS/attract_${tag}_2.png")
    echo "    $tag: picture change $d"
    above "$d" 0.01
}

# Whether the demo that started is still playing (no closing line yet).
demo_running() { ! grep -q '^played back ' "$GAME_DIR/out"; }

# Waits for the Nth demo of the run to start and settle.
wait_demo() {
    local n=$1 i
    for ((i = 0; i < 700; i++)); do
        [ "$(grep -c '^demo data/demo_' "$GAME_DIR/out")" -ge "$n" ] && { sleep 2; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits for the Nth demo's closing line.
wait_demo_end() {
    local n=$1 i
    for ((i = 0; i < 100; i++)); do
        [ "$(grep -c '^played back ' "$GAME_DIR/out")" -ge "$n" ] && return 0
        sleep 0.1
    done
    return 1
}

GAME_DIR=$(e2e_workdir)
e2e_start_game
e2e_wait_title

# --- F11 switches the screen under a demo and leaves it running ----------------------
e2e_check "the first demo comes (title, then a demo)" wait_demo 1
e2e_check "a hall of ten empty places is not shown" \
    bash -c "! grep -q '^attract: hall of fame' '$GAME_DIR/out'"
e2e_hold_key F11 150
e2e_check "F11 in a demo switches to full screen" e2e_wait_for_line "$GAME_DIR/out" '^full screen$' 10
sleep 1.5
e2e_check "F11 leaves the demo running" demo_running
e2e_check "the demo still plays, full screen" picture_moves full_screen
e2e_hold_key x 100
e2e_check "any key ends it" wait_demo_end 1
sleep 1
e2e_check "a demo ends quietly (nothing on standard error)" \
    bash -c "! grep -q '^Playback' '$GAME_DIR/err'"
e2e_hold_key F11 150  # back to a window, on the title

# --- Esc ends a demo, as every key does, and opens no pause menu ------------------------
e2e_check "the second demo comes" wait_demo 2
e2e_hold_key Escape 100
e2e_check "Esc ends the demo" wait_demo_end 2
sleep 2
e2e_screenshot "$E2E_ARTIFACTS/attract_after_esc.png"
scale=$(($(identify -format '%w' "$E2E_ARTIFACTS/attract_after_esc.png") / 320))
e2e_check "no pause menu was opened" no_panel_at "$E2E_ARTIFACTS/attract_after_esc.png" $((82 * scale)) $((100 * scale))

# --- another window in front: the demo plays on -------------------------------------
# Another window takes the keyboard, as a player's browser or chat would.
xmessage -geometry 200x60+10+10 "somewhere else" &
other_pid=$!
for _ in $(seq 1 50); do other=$(xdotool search --class Xmessage 2>/dev/null | head -n 1); [ -n "$other" ] && break; sleep 0.1; done
xdotool windowactivate --sync "$other" 2>/dev/null
e2e_check "the third demo comes without the focus" wait_demo 3
e2e_check "the demo plays without the focus" picture_moves unfocused
e2e_check "the game is still there" kill -0 "$GAME_PID"
e2e_done
