#!/usr/bin/env bash
# Installed like a desktop game: `cmake --install` into a temporary prefix,
# moved elsewhere (a relocated prefix), started from an unrelated folder with
# a temporary HOME: the title appears in a window named and iconed as the
# desktop entry says, the settings land in the config folder, and nothing is
# written to the working directory. Also: the build-folder game started from
# another folder, no data anywhere, no HOME, and the validators on what the
# build installs.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

BUILD_DIR=$(dirname "$GAME_BIN")
SCRATCH=$(mktemp -d /tmp/skarvelin-install.XXXXXX)
LOGS=$SCRATCH/logs  # the game's output, kept out of its working directory
mkdir -p "$LOGS"

# Starts BINARY in folder WORK with the environment given as NAME=VALUE words
# (after "--", the game's options); output goes to LOGS/out and LOGS/err.
start_in() {
    local work=$1 binary=$2
    shift 2
    local envs=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do envs+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    : >"$LOGS/out"
    : >"$LOGS/err"
    E2E_OLD_WINDOWS=" $(xdotool search --name '^Skarvelin$' 2>/dev/null | tr '\n' ' ')"
    ( cd "$work" && exec env "${envs[@]}" "$binary" "$@" >"$LOGS/out" 2>"$LOGS/err" ) &
    GAME_PID=$!
}

# Whether folder DIR is empty.
is_empty() { [ -z "$(ls -A "$1")" ]; }

# --- cmake --install, then the whole prefix moved ----------------------------------
PREFIX=$SCRATCH/prefix
cmake --install "$BUILD_DIR" --prefix "$SCRATCH/first-prefix" >"$LOGS/install" 2>&1
e2e_check "cmake --install into a temporary prefix" [ $? = 0 ]
mv "$SCRATCH/first-prefix" "$PREFIX"
expected_files=(bin/skarvelin share/skarvelin/skarvelin.mod share/skarvelin/arial.ttf
    share/skarvelin/ship_strip.png share/skarvelin/back.png share/skarvelin/explode.wav
    share/skarvelin/demo_swarm.skrec share/skarvelin/demo_boss.skrec share/skarvelin/demo_rescue.skrec
    share/man/man6/skarvelin.6.gz share/doc/skarvelin/README.md share/doc/skarvelin/docs/playing.md
    share/doc/skarvelin/docs/title.png share/doc/skarvelin/copyright
    share/doc/skarvelin/arial.LICENSE)
for size in 16 22 24 32 48 64 128 256; do
    expected_files+=("share/icons/hicolor/${size}x${size}/apps/skarvelin.png")
done
missing=""
for f in "${expected_files[@]}"; do [ -f "$PREFIX/$f" ] || missing="$missing $f"; done
e2e_check "the program, data, demos, icons, manual and docs are installed${missing:+ (missing:$missing)}" [ -z "$missing" ]
desktop=$(ls "$PREFIX"/share/applications/*.desktop)
metainfo=$(ls "$PREFIX"/share/metainfo/*.metainfo.xml)
e2e_check "desktop entry valid (desktop-file-validate)" desktop-file-validate "$desktop"
e2e_check "desktop entry in Game and ArcadeGame" grep -q -x 'Categories=Game;ArcadeGame;' "$desktop"
e2e_check "AppStream metadata valid (appstreamcli validate --no-net)" \
    bash -c "appstreamcli validate --no-net '$metainfo' >'$LOGS/appstream' 2>&1 || { cat '$LOGS/appstream'; exit 1; }"
e2e_check "every icon is its size, with transparent corners" bash -c '
    for s in 16 22 24 32 48 64 128 256; do
        f='"$PREFIX"'/share/icons/hicolor/${s}x${s}/apps/skarvelin.png
        [ "$(convert "$f" -format "%wx%h %[fx:p{0,0}.a] %[fx:p{w/2,h/2}.a]" info:)" = "${s}x${s} 0 1" ] || exit 1
    done'
e2e_check "--version names the project's version" bash -c \
    "'$PREFIX/bin/skarvelin' --version | grep -q -x 'skarvelin [0-9][0-9.]*'"

# --- the installed game from an unrelated folder with a temporary HOME -------------
WORK=$SCRATCH/work
HOME_DIR=$SCRATCH/home
mkdir -p "$WORK" "$HOME_DIR"
start_in "$WORK" "$PREFIX/bin/skarvelin" HOME="$HOME_DIR" XDG_CONFIG_HOME=
e2e_check "it loads its data from the moved prefix" \
    e2e_wait_for_line "$LOGS/err" "^Loading $PREFIX/share/skarvelin/boss.png\$" 30
e2e_check "its window appears" e2e_wait_window
sleep 2  # the title slides in
e2e_screenshot "$E2E_ARTIFACTS/install_title.png"
title=$(e2e_brightness "$E2E_ARTIFACTS/install_title.png")
e2e_check "the title is shown (a bright picture)" awk "BEGIN { exit !($title > 0.12) }"
e2e_check "window class skarvelin/Skarvelin, as the desktop entry's StartupWMClass" bash -c \
    "xprop -id $GAME_WID WM_CLASS | grep -q -F '\"skarvelin\", \"Skarvelin\"' &&
     grep -q -x 'StartupWMClass=Skarvelin' '$desktop'"
e2e_check "the window carries an icon" bash -c \
    "xprop -id $GAME_WID WM_HINTS | grep -q 'bitmap id # to use for icon'"
e2e_check "no settings folder before the first save" [ ! -e "$HOME_DIR/.config/skarvelin" ]
# Esc on the title opens the pause menu; raise a volume, then "Save Settings".
tap Escape
e2e_hold_key Right 600
sleep 0.2
menu_go_to_row 3
SETTINGS=$HOME_DIR/.config/skarvelin/skarvelin.ini
saved=1
for ((i = 0; i < 4; i++)); do
    tap Escape
    for ((t = 0; t < 30; t++)); do
        grep -q -E '^(mus|sfx) = ' "$SETTINGS" 2>/dev/null && { saved=0; break 2; }
        sleep 0.1
    done
done
e2e_check "Save Settings writes ~/.config/skarvelin/skarvelin.ini" [ "$saved" = 0 ]
tap Return  # leave the menu
xdotool keydown q keydown w
sleep 0.15
xdotool keyup q keyup w
e2e_wait_exit 10
e2e_check "Q+W quits with status 0" [ "$E2E_STATUS" = 0 ]
e2e_check "nothing written to the working directory" is_empty "$WORK"
e2e_stop_game

# --- XDG_CONFIG_HOME is where the settings are read from --------------------------
XDG=$SCRATCH/xdg
mkdir -p "$XDG/skarvelin"
printf '[window]\nscale = banana\n' >"$XDG/skarvelin/skarvelin.ini"
start_in "$WORK" "$PREFIX/bin/skarvelin" HOME="$HOME_DIR" XDG_CONFIG_HOME="$XDG"
e2e_check "settings read from \$XDG_CONFIG_HOME/skarvelin/skarvelin.ini" \
    e2e_wait_for_line "$LOGS/out" '^window scale banana ignored' 30
e2e_stop_game

# --- no HOME at all: one clear line, and the game still plays ---------------------
start_in "$WORK" "$PREFIX/bin/skarvelin" -u HOME -u XDG_CONFIG_HOME
e2e_check "no HOME: the game still reaches its title" \
    e2e_wait_for_line "$LOGS/err" "^Loading $PREFIX/share/skarvelin/boss.png\$" 30
e2e_check "no HOME: one line says settings will not be saved" \
    [ "$(grep -c 'settings will not be saved' "$LOGS/err")" = 1 ]
e2e_stop_game
e2e_check "nothing written to the working directory (no HOME)" is_empty "$WORK"

# --- the build-folder game started from another folder -----------------------------
start_in "$WORK" "$GAME_BIN" HOME="$HOME_DIR"
e2e_check "the build-folder game finds the data beside its binary" \
    e2e_wait_for_line "$LOGS/err" "^Loading $BUILD_DIR/data/boss.png\$" 30
e2e_check "its window appears" e2e_wait_window
e2e_stop_game
e2e_check "nothing written to that working directory" is_empty "$WORK"

# --- no data anywhere ----------------------------------------------------------------
mkdir -p "$SCRATCH/lonely/bin"
cp "$GAME_BIN" "$SCRATCH/lonely/bin/skarvelin"
start_in "$WORK" "$SCRATCH/lonely/bin/skarvelin" HOME="$HOME_DIR"
e2e_wait_exit 10
e2e_check "no data: start-up ends with status 1" [ "$E2E_STATUS" = 1 ]
e2e_check "no data: it says where it looked and how to start it" in_order "$LOGS/err" \
    "Cannot find the game's data (skarvelin.mod) in any of:" \
    "  data (in the working directory)" "  $SCRATCH/lonely/bin/data" \
    "  $SCRATCH/lonely/share/skarvelin" \
    "Start the game from its build folder (cd build && ./skarvelin),"
e2e_check "no data: no Loading lines" bash -c "! grep -q '^Loading' '$LOGS/err'"

[ -z "${E2E_KEEP:-}" ] && rm -rf "$SCRATCH"
e2e_done
