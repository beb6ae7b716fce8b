#!/usr/bin/env bash
# The player's data against hostile files and exits: a standard output whose
# reader has gone, a prefix, HOME and recording paths with letters beyond
# ASCII, a settings file kept as a link (and private), one that cannot be
# read, -R onto a folder, and a file of the player's that looks like one of
# our temporary files.
#
# Level 5 is a survival wave, which scores every frame the ship lives, so a
# few seconds of it beat a small stored best.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

BUILD_DIR=$(dirname "$GAME_BIN")
CLOSE_BIN=${WM_CLOSE:-$BUILD_DIR/wm_close}
STORED_BEST=50
SCRATCH=$(mktemp -d /tmp/skarvelin-edges.XXXXXX)
trap 'rm -rf "$SCRATCH"' EXIT

# The title, for an installed game too, which names its data by the full path.
e2e_wait_title() {
    e2e_wait_for_line "$GAME_DIR/err" '^Loading (.*/)?boss\.png$' 30 || return 1
    e2e_wait_window || return 1
    sleep 2
}

# Whether the settings FILE holds a best score above the stored one.
best_beaten() {
    local high
    high=$(stored_value "$1" high)
    echo "    stored best in $(basename "$1"): $high"
    [ "$high" != bad ] && [ "$high" -gt "$STORED_BEST" ]
}

# Plays a few seconds of level 5's survival wave, then closes the window.
play_wave_then_close() {
    e2e_leave_title || return 1
    sleep 4
    "$CLOSE_BIN" "$GAME_WID"
    e2e_wait_exit 20
}

# --- a standard output whose reader has gone ------------------------------------------
# The reader takes lines up to the level's start and goes, as a closed `| tee`
# or a launcher that quit would; every line after that meets a closed pipe.
# The -R recording's closing line is the first printed at the close.
GAME_DIR=$(e2e_workdir)
write_stored_best "$GAME_DIR/skarvelin.ini"
mkfifo "$GAME_DIR/pipe"
E2E_OLD_WINDOWS=" $(xdotool search --name '^Skarvelin$' 2>/dev/null | tr '\n' ' ')"
( cd "$GAME_DIR" && exec "$GAME_BIN" -L 5 -U -R game.skrec >"$GAME_DIR/pipe" 2>"$GAME_DIR/err" ) &
GAME_PID=$!
( grep -m 1 -q '^LEVEL #' <"$GAME_DIR/pipe"; touch "$GAME_DIR/reader_gone" ) &
if e2e_wait_title; then
    for ((i = 0; i < 5; i++)); do
        e2e_hold_key Return 150
        for ((t = 0; t < 40; t++)); do [ -e "$GAME_DIR/reader_gone" ] && break; sleep 0.1; done
        [ -e "$GAME_DIR/reader_gone" ] && break
    done
fi
e2e_check "closed stdout: the reader went at the level's start" [ -e "$GAME_DIR/reader_gone" ]
sleep 5
"$CLOSE_BIN" "$GAME_WID"
e2e_wait_exit 20
e2e_check "closed stdout: the game is not killed by it (status 0, not 141)" [ "$E2E_STATUS" = 0 ]
e2e_check "closed stdout: the new best score is saved" best_beaten "$GAME_DIR/skarvelin.ini"
e2e_check "closed stdout: the recording is saved and plays back" e2e_replays_as_recorded game.skrec
rm -rf "$GAME_DIR"

# Standard output and error closed outright: their numbers must not go to the
# next file opened (the X connection, the settings file), or lines of the
# game's would be written into it.
GAME_DIR=$(e2e_workdir)
write_stored_best "$GAME_DIR/skarvelin.ini"
E2E_OLD_WINDOWS=" $(xdotool search --name '^Skarvelin$' 2>/dev/null | tr '\n' ' ')"
( cd "$GAME_DIR" && exec "$GAME_BIN" -L 5 -U >&- 2>&- ) &
GAME_PID=$!
sleep 4  # no log to wait on: the title is up well within this
e2e_wait_window && sleep 1 && e2e_hold_key Return 150
sleep 5
"$CLOSE_BIN" "$GAME_WID"
e2e_wait_exit 20
e2e_check "closed stdout and stderr: status 0" [ "$E2E_STATUS" = 0 ]
e2e_check "closed stdout and stderr: the new best score is saved" best_beaten "$GAME_DIR/skarvelin.ini"
e2e_check "closed stdout and stderr: the settings file holds settings only" \
    bash -c "! grep -v -E '^(\[[a-z]+\]|[a-z0-9]+ = .*|#.*|)$' '$GAME_DIR/skarvelin.ini'"
e2e_stop_game
rm -rf "$GAME_DIR"

# --- letters beyond ASCII in the prefix, HOME, XDG_CONFIG_HOME, -R and -P ------------------
PREFIX=$SCRATCH/Spiele/pré
HOME_DIR=$SCRATCH/hôme/zoë
mkdir -p "$HOME_DIR" "$SCRATCH/récs"
cmake --install "$BUILD_DIR" --prefix "$PREFIX" >"$SCRATCH/install.log" 2>&1
e2e_check "non-ASCII: installed under $PREFIX" [ -x "$PREFIX/bin/skarvelin" ]
GAME_DIR=$SCRATCH/run
mkdir -p "$GAME_DIR"
SETTINGS=$HOME_DIR/.config/skarvelin/skarvelin.ini
RECORDING="$SCRATCH/récs/partie n°1.skrec"
e2e_launch env -u XDG_CONFIG_HOME HOME="$HOME_DIR" "$PREFIX/bin/skarvelin" -L 5 -U -R "$RECORDING"
play_wave_then_close
e2e_check "non-ASCII: the installed game starts and ends with status 0" [ "$E2E_STATUS" = 0 ]
grep -E '^(Error|Cannot)' "$GAME_DIR/err" | sed 's/^/    /'
e2e_check "non-ASCII: the best score is saved under HOME" best_beaten "$SETTINGS"
e2e_check "non-ASCII: the recording is saved" [ -s "$RECORDING" ]
# The recording plays back, with the settings under XDG_CONFIG_HOME this time.
XDG=$SCRATCH/xdg-ü
e2e_launch env XDG_CONFIG_HOME="$XDG" HOME="$HOME_DIR" "$PREFIX/bin/skarvelin" -P "$RECORDING"
e2e_leave_title
e2e_check "non-ASCII: -P plays the recording back" e2e_wait_for_line "$GAME_DIR/out" '^played back ' 40
"$CLOSE_BIN" "$GAME_WID"
e2e_wait_exit 20
e2e_check "non-ASCII: the playback ends with status 0" [ "$E2E_STATUS" = 0 ]
mkdir -p "$XDG/skarvelin"
write_stored_best "$XDG/skarvelin/skarvelin.ini"
e2e_launch env XDG_CONFIG_HOME="$XDG" "$PREFIX/bin/skarvelin" -L 5 -U
play_wave_then_close
e2e_check "non-ASCII: the best score is saved under XDG_CONFIG_HOME" \
    best_beaten "$XDG/skarvelin/skarvelin.ini"
rm -rf "$GAME_DIR"

# --- a private settings file, then one kept as a link --------------------------------------
GAME_DIR=$(e2e_workdir)
write_stored_best "$GAME_DIR/skarvelin.ini"
chmod 600 "$GAME_DIR/skarvelin.ini"
before=$(stat -c %i "$GAME_DIR/skarvelin.ini")
e2e_start_game
e2e_wait_title
"$CLOSE_BIN" "$GAME_WID"
e2e_wait_exit 20
e2e_check "nothing changed, nothing written (the same file, the player's comment kept)" \
    bash -c "[ '$(stat -c %i "$GAME_DIR/skarvelin.ini")' = '$before' ] &&
        grep -q '^# kept by my dotfiles' '$GAME_DIR/skarvelin.ini'"
e2e_start_game -L 5 -U
play_wave_then_close
e2e_check "private file: the new best is saved" best_beaten "$GAME_DIR/skarvelin.ini"
e2e_check "private file: it keeps its mode 600" [ "$(stat -c %a "$GAME_DIR/skarvelin.ini")" = 600 ]

mkdir -p "$SCRATCH/dotfiles"
TARGET=$SCRATCH/dotfiles/skarvelin.ini
write_stored_best "$TARGET"
chmod 600 "$TARGET"
rm "$GAME_DIR/skarvelin.ini"
ln -s "$TARGET" "$GAME_DIR/skarvelin.ini"
e2e_start_game -L 5 -U
play_wave_then_close
e2e_check "link: the settings file is still a link" [ -L "$GAME_DIR/skarvelin.ini" ]
e2e_check "link: the new best reached the file it points at" best_beaten "$TARGET"
e2e_check "link: that file keeps its mode 600" [ "$(stat -c %a "$TARGET")" = 600 ]
e2e_check "link: no temporary file left beside it" bash -c "! ls -A '$SCRATCH/dotfiles' | grep -q tmp"
rm -rf "$GAME_DIR"

# --- a settings file that cannot be read --------------------------------------------------
# Root reads any file: the game runs as nobody for this one.
if command -v setpriv >/dev/null && [ "$(id -u)" = 0 ]; then
    AS_NOBODY=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
else
    AS_NOBODY=()
fi
GAME_DIR=$(e2e_workdir)
chmod 777 "$GAME_DIR"
write_stored_best "$GAME_DIR/skarvelin.ini"
chmod 000 "$GAME_DIR/skarvelin.ini"
original=$(cat "$GAME_DIR/skarvelin.ini")
e2e_launch "${AS_NOBODY[@]}" "$GAME_BIN" -L 5 -U
play_wave_then_close
e2e_check "unreadable: said once at start-up" [ "$(grep -c -x -F \
    'Cannot read settings from skarvelin.ini: Permission denied' "$GAME_DIR/err")" = 1 ]
e2e_check "unreadable: the save says it kept the file" [ "$(grep -c -x -F \
    'Cannot save settings to skarvelin.ini: it could not be read (Permission denied), so it is left as it was' \
    "$GAME_DIR/err")" = 1 ]
e2e_check "unreadable: the game plays and ends with status 0" [ "$E2E_STATUS" = 0 ]
e2e_check "unreadable: the file is left as it was" \
    bash -c "[ \"\$(cat '$GAME_DIR/skarvelin.ini')\" = '$original' ] && [ \"\$(stat -c %a '$GAME_DIR/skarvelin.ini')\" = 0 ]"
rm -rf "$GAME_DIR"

# --- a named pipe or a huge file in the settings file's place -------------------------------
# Neither may hold start-up up (a pipe with no writer did for ever; 2 MB of
# junk took over a minute): one line says so, the game plays, nothing is
# written over it.
for kind in pipe huge; do
    GAME_DIR=$(e2e_workdir)
    if [ "$kind" = pipe ]; then
        mkfifo "$GAME_DIR/skarvelin.ini"
        reason="not a regular file"
    else
        head -c 2000000 /dev/urandom | base64 >"$GAME_DIR/skarvelin.ini"
        reason="larger than 16384 bytes"
    fi
    before=$(stat -c '%F %s %Y' "$GAME_DIR/skarvelin.ini")
    e2e_start_game -L 5 -U
    e2e_check "$kind in the settings' place: the title comes within 20 s" \
        e2e_wait_for_line "$GAME_DIR/err" '^Loading data/boss\.png$' 20
    e2e_check "$kind: said once" [ "$(grep -c -x -F \
        "Cannot read settings from skarvelin.ini: $reason" "$GAME_DIR/err")" = 1 ]
    play_wave_then_close
    e2e_check "$kind: the game plays and ends with status 0" [ "$E2E_STATUS" = 0 ]
    e2e_check "$kind: left as it was" [ "$(stat -c '%F %s %Y' "$GAME_DIR/skarvelin.ini")" = "$before" ]
    e2e_stop_game
    rm -rf "$GAME_DIR"
done

# --- -R onto a folder, and a file of the player's named like a temporary file --------------
GAME_DIR=$(e2e_workdir)
mkdir "$GAME_DIR/recs"
e2e_start_game -R recs
e2e_wait_exit 20
e2e_check "-R onto a folder: status 1" [ "$E2E_STATUS" = 1 ]
e2e_check "-R onto a folder: the reason" grep -q -x -F "Cannot record to recs: Is a directory" "$GAME_DIR/err"
e2e_check "-R onto a folder: no window was opened" bash -c "! grep -q '^screen=' '$GAME_DIR/err'"
echo "my notes" >"$GAME_DIR/mine.skrec.tmp"
e2e_start_game -R mine.skrec
e2e_wait_title
"$CLOSE_BIN" "$GAME_WID"
e2e_wait_exit 20
e2e_check "-R: the player's mine.skrec.tmp is untouched" grep -q -x 'my notes' "$GAME_DIR/mine.skrec.tmp"
rm -rf "$GAME_DIR"

# --- the window closed on the initials screen --------------------------------------------
# A game played to game over (level 8, the ship turning and thrusting into the
# crowd) enters the empty hall; two letters are typed, then the window closes.
GAME_DIR=$(e2e_workdir)
e2e_start_game -L 8
e2e_leave_title
xdotool keydown Up keydown Right
e2e_wait_for_line "$GAME_DIR/out" '^initials for place 1, score [0-9]+$' 240
xdotool keyup Up keyup Right
SCORE=$(sed -n -E 's/^initials for place 1, score ([0-9]+)$/\1/p' "$GAME_DIR/out" | head -n 1)
sleep 1.5
for k in q z; do e2e_hold_key "$k" 80; sleep 0.2; done
sleep 0.3
"$CLOSE_BIN" "$GAME_WID"
e2e_wait_exit 20
e2e_check "initials closed: status 0" [ "$E2E_STATUS" = 0 ]
line=$(sed -n '/^\[hall\]/,/^\[/p' "$GAME_DIR/skarvelin.ini" 2>/dev/null | grep -E '^1 = ' | head -n 1)
echo "    hall after the close: $line"
text="${SCORE:-x}/8/QZA"
e2e_check "initials closed: the entry is kept with the letters typed (QZ, then A as shown)" \
    [ "$line" = "1 = \"$text:$(score_check "$text")\"" ]
e2e_check "initials closed: the best score agrees with the hall" [ "$(stored_value "$GAME_DIR/skarvelin.ini" high)" = "${SCORE:-x}" ]
rm -rf "$GAME_DIR"

e2e_done
