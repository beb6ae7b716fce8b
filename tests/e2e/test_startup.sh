#!/usr/bin/env bash
# Start-up: its lines in order on the right streams, the option echoes, the
# failures for a missing sprite and a missing font, no display at all, and
# the first pictures (title, banner, world).
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# A working folder whose data/ lacks one file.
workdir_without() {
    local dir f
    dir=$(mktemp -d /tmp/skarvelin-e2e.XXXXXX)
    mkdir "$dir/data"
    for f in "$DATA_SRC"/*; do
        [ "$(basename "$f")" = "$1" ] || ln -s "$f" "$dir/data/"
    done
    echo "$dir"
}

# --- a normal start with every option echoed ----------------------------------
GAME_DIR=$(e2e_workdir)
e2e_start_game -L 1 -V 2 -S -F
e2e_wait_title
e2e_screenshot "$E2E_ARTIFACTS/startup_title.png"
e2e_hold_key Return 150
# The 1.5-second banner comes after the title's fade-out, which a loaded
# machine stretches: keep looking until a dark frame shows the banner's text
# row (the bright title has a bright row there too).
capture_banner() {
    local i text whole
    for ((i = 0; i < 40; i++)); do
        e2e_screenshot "$E2E_ARTIFACTS/startup_banner.png"
        whole=$(e2e_brightness "$E2E_ARTIFACTS/startup_banner.png")
        text=$(e2e_brightness "$E2E_ARTIFACTS/startup_banner.png" 300x16+10+112)
        awk "BEGIN { exit !($whole < 0.12 && $text > 0.02) }" && return 0
        sleep 0.1
    done
    return 1
}
capture_banner
e2e_wait_for_line "$GAME_DIR/out" '^LEVEL #1$' 30
sleep 1.5
e2e_screenshot "$E2E_ARTIFACTS/startup_world.png"

e2e_check "option echo lines" in_order "$GAME_DIR/out" \
    "Level set       0" "Video pages set 2" "Inspace set" "FPS display set"
e2e_check "stdout start-up order" in_order "$GAME_DIR/out" \
    "windowed - num_pages defaults to 4" \
    "User controls - requested I<>DSBHFFi() - using default 'I<>DSBHFFi()'" \
    "musvol=50" "sndvol=50" "LEVEL #1"
e2e_check "stderr start-up order" in_order "$GAME_DIR/err" \
    "DOUBLE BUFFERED - SCREEN + SYSTEM BITMAP" "Loading data/ship_strip.png" \
    "Loading data/thrust.png" "Loading data/shield.png" "Loading data/boss.png"
e2e_check "screen address before the page line" bash -c \
    "grep -E -x 'screen=[0-9a-f]{8}|DOUBLE BUFFERED - SCREEN \+ SYSTEM BITMAP' '$GAME_DIR/err' | head -n 1 | grep -q '^screen='"
e2e_check "a window makes no video bitmaps (they would be parts of the window)" \
    bash -c "grep -q -x \$'FAILED TO CREATE VIDEO BITMAP  1600 x  1200 -\tdata/back.png' '$GAME_DIR/out' && ! grep -q '^CREATED VIDEO' '$GAME_DIR/out'"
e2e_check "no sprite line on stdout" bash -c "! grep -q '^Loading' '$GAME_DIR/out'"
# The banner is mostly black with coloured text; the world is not.
title=$(e2e_brightness "$E2E_ARTIFACTS/startup_title.png")
e2e_check "the title is shown first (a bright picture)" awk "BEGIN { exit !($title > 0.12) }"
banner=$(e2e_brightness "$E2E_ARTIFACTS/startup_banner.png")
world=$(e2e_brightness "$E2E_ARTIFACTS/startup_world.png")
e2e_check "banner is shown (dark screen)" awk "BEGIN { exit !($banner < 0.12) }"
e2e_check "world is shown after the banner" awk "BEGIN { exit !($world > $banner + 0.03) }"
# The banner's text row holds its red or green letters.
text=$(e2e_brightness "$E2E_ARTIFACTS/startup_banner.png" 300x16+10+112)
e2e_check "banner text is drawn" awk "BEGIN { exit !($text > 0.02) }"
e2e_stop_game
rm -rf "$GAME_DIR"

# --- a missing sprite strip ----------------------------------------------------
GAME_DIR=$(workdir_without boss.png)
e2e_start_game
e2e_wait_exit 30
e2e_check "missing boss.png exits with status 1" [ "$E2E_STATUS" = 1 ]
e2e_check "missing boss.png lines" in_order "$GAME_DIR/err" \
    "Loading data/shield.png" "Loading data/boss.png" "Error loading data/boss.png"
e2e_check "error is the last line" bash -c "tail -n 1 '$GAME_DIR/err' | grep -q -x 'Error loading data/boss.png'"
rm -rf "$GAME_DIR"

# --- a missing font ---------------------------------------------------------------
GAME_DIR=$(workdir_without arial.ttf)
e2e_start_game
e2e_wait_exit 30
e2e_check "missing font exits with status 1" [ "$E2E_STATUS" = 1 ]
e2e_check "missing font line" bash -c "grep -q -x 'Could not load data/arial.ttf' '$GAME_DIR/out'"
e2e_check "no sprite was loaded" bash -c "! grep -q '^Loading' '$GAME_DIR/err'"
rm -rf "$GAME_DIR"

# --- a background missing or cut short: start-up names it and ends ---------------------
# (Without the check, START faded into a level over no picture and crashed.)
for row in "back.png:missing" "back.png:truncated" "space1.png:missing" "space2.png:truncated"; do
    file=${row%%:*}
    how=${row#*:}
    GAME_DIR=$(workdir_without "$file")
    [ "$how" = truncated ] && head -c 3000 "$DATA_SRC/$file" >"$GAME_DIR/data/$file"
    e2e_start_game
    e2e_wait_exit 30
    e2e_check "$how $file: status 1" [ "$E2E_STATUS" = 1 ]
    e2e_check "$how $file: named on the last line" bash -c \
        "tail -n 1 '$GAME_DIR/err' | grep -q -x 'Error loading data/$file'"
    e2e_stop_game
    rm -rf "$GAME_DIR"
done

# --- a missing title picture: the title cannot be drawn, so the game ends ------------
GAME_DIR=$(workdir_without titlescreen.png)
e2e_start_game
e2e_wait_exit 30
e2e_check "missing title picture exits with status 1" [ "$E2E_STATUS" = 1 ]
e2e_check "missing title picture is named last" bash -c \
    "tail -n 1 '$GAME_DIR/err' | grep -q -x 'Error loading data/titlescreen.png'"
rm -rf "$GAME_DIR"

# --- no display: one clear line and status 1, not a crash ----------------------------
GAME_DIR=$(e2e_workdir)
( cd "$GAME_DIR" && exec env -u DISPLAY "$GAME_BIN" >"$GAME_DIR/out" 2>"$GAME_DIR/err" ) &
GAME_PID=$!
e2e_wait_exit 30
e2e_check "no display exits with status 1" [ "$E2E_STATUS" = 1 ]
e2e_check "no display names what failed" bash -c \
    "tail -n 1 '$GAME_DIR/err' | grep -q '^Error initialising the library: .'"
e2e_stop_game
rm -rf "$GAME_DIR"

# --- a quit signal in the first moments: the game ends as it would later -------------------
# While the library starts it puts emergency handlers of its own on SIGTERM
# and SIGINT, which shut it down under a start-up still drawing with it (the
# game aborted or crashed, about a third of the time in the first quarter of
# a second). Each row: the signal, the status it must end with, the tenths
# of a millisecond to wait after the start, for a spread of moments.
EARLY_SIGNALS=(
    "TERM 143 0 150 300 500 700 900 1200 1500 1800 2100 2400 2700 3000"
    "INT 130 0 200 400 800 1100 1400 1700 2000 2300 2600 2900"
)
game_exe=$(readlink -f "$GAME_BIN")
for row in "${EARLY_SIGNALS[@]}"; do
    read -r name want delays <<<"$row"
    bad=""
    GAME_DIR=$(e2e_workdir)
    for delay in $delays; do
        ( cd "$GAME_DIR" && exec "$GAME_BIN" >"$GAME_DIR/out" 2>"$GAME_DIR/err" ) &
        GAME_PID=$!
        # The moments count from the game's own start: the shell that
        # becomes the game ignores SIGINT until it does (a background job's
        # shell), so an early one was lost and the game played on.
        tries=0
        until [ "$(readlink "/proc/$GAME_PID/exe" 2>/dev/null)" = "$game_exe" ] || [ $tries -ge 100000 ]; do
            tries=$((tries + 1))
        done
        sleep "$(awk "BEGIN { print $delay / 10000 }")"
        kill -"$name" "$GAME_PID"
        e2e_wait_exit 10
        [ "$E2E_STATUS" = "$want" ] || bad="$bad ${delay}:$E2E_STATUS"
        e2e_stop_game
    done
    [ -z "$bad" ] || echo "    SIG$name at (delay:status)$bad"
    e2e_check "SIG$name early in start-up ends the game with $want every time" [ -z "$bad" ]
    rm -rf "$GAME_DIR"
done
# --- a quit signal while the data loads: answered between two files -------------------
# A slow handheld takes seconds over the sounds and the sprites; a signal that
# waited for the first frame left the player waiting as long. The game is
# stopped just before it opens a file (hold_open.so), sent SIGTERM there and
# let go: it must end with 143 within a second, loading no file after that one.
# Each row: the file, and the lines of loading that may follow the signal.
HELD_FILES=(
    "data/explode.wav:"
    "data/lander.png:Loading data/lander.png"
)
for row in "${HELD_FILES[@]}"; do
    file=${row%%:*}
    allowed=${row#*:}
    GAME_DIR=$(e2e_workdir)
    e2e_launch env LD_PRELOAD="$HOLD_OPEN_LIB" HOLD_OPEN="$file" "$GAME_BIN"
    stopped=""
    for _ in $(seq 1 300); do
        [ "$(awk '{print $3}' "/proc/$GAME_PID/stat" 2>/dev/null)" = T ] && { stopped=1; break; }
        sleep 0.1
    done
    e2e_check "the game stopped as it opened $file" [ -n "$stopped" ]
    before=$(grep -c '^Loading' "$GAME_DIR/err" || true)
    kill -TERM "$GAME_PID"
    sent=$(date +%s%N)
    kill -CONT "$GAME_PID"
    e2e_wait_exit 10
    took=$((($(date +%s%N) - sent) / 1000000))
    after=$(tail -n +"$((before + 1))" <(grep '^Loading' "$GAME_DIR/err") | tr '\n' ' ' | sed 's/ $//')
    echo "    SIGTERM as $file opens: ended in $took ms; loaded after it: ${after:-nothing}"
    e2e_check "SIGTERM as $file opens: status 143" [ "$E2E_STATUS" = 143 ]
    e2e_check "SIGTERM as $file opens: answered within a second" [ "$took" -lt 1000 ]
    e2e_check "SIGTERM as $file opens: no later file is loaded" [ "$after" = "$allowed" ]
    e2e_stop_game
    rm -rf "$GAME_DIR"
done
GAME_DIR=""
e2e_done
