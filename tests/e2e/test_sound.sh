#!/usr/bin/env bash
# Sound as a player hears it: a real sound server (PulseAudio, in user mode,
# with a null sink) started for this test, the game's ALSA output reaching it
# through the ALSA library's PulseAudio plugin, and the sink's monitor
# recorded and measured window by window: the title music over the floor, a
# shot over the music, no music at music volume 0, and half a minute of play
# without a gap. Also: without any sound device the terminal shows one line of
# the game's own and none of the ALSA library's.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

RATE=22050      # recording rate, mono
WINDOW_MS=50    # measuring window; a drop-out shorter than this is not heard as one
SOUND_LEVELS=${SOUND_LEVELS:-$(dirname "$GAME_BIN")/sound_levels}

for tool in pulseaudio pactl parec; do
    command -v "$tool" >/dev/null || { echo "  FAIL  missing $tool: run scripts/setup.sh"; exit 1; }
done

# --- no sound device: one line of ours, none of the library's ----------------------
# (Only where there is no sound card: with one, ALSA would play on it directly.)
if [ -e /dev/snd ]; then
    echo "  skip  no-device checks: this machine has a sound card (/dev/snd)"
else
    GAME_DIR=$(e2e_workdir)
    mkdir -p "$GAME_DIR/no-server"
    XDG_RUNTIME_DIR=$GAME_DIR/no-server PULSE_SERVER=unix:$GAME_DIR/no-server/none e2e_start_game -N
    e2e_wait_title
    e2e_check "without a sound device the game says so in one line" \
        grep -q -x 'no sound device - playing silently' "$GAME_DIR/err"
    e2e_check "and the ALSA library's lines stay out of the terminal" \
        bash -c "! grep -q -i -E 'alsa|pulse|snd_' '$GAME_DIR/err' '$GAME_DIR/out'"
    e2e_check "the game runs on, silently" kill -0 "$GAME_PID"
    e2e_stop_game
    rm -rf "$GAME_DIR"
fi

# --- the sound server --------------------------------------------------------------
PA_DIR=$(mktemp -d /tmp/skarvelin-pulse.XXXXXX)
mkdir -p "$PA_DIR/run"
cat >"$PA_DIR/test.pa" <<PA
load-module module-null-sink sink_name=game_sink rate=44100 channels=2
set-default-sink game_sink
load-module module-native-protocol-unix auth-anonymous=1
PA
# A private runtime folder: the server's socket is found there by every client
# of this test (the ALSA plugin included), and by nobody else. As root the
# server warns that it is meant for a user; user mode is what a desktop runs.
export XDG_RUNTIME_DIR=$PA_DIR/run
export HOME=$PA_DIR
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --disallow-module-loading=0 \
    -F "$PA_DIR/test.pa" --log-level=debug --log-target=file:"$PA_DIR/pulse.log" &
PA_PID=$!
stop_server() {
    [ -n "${REC_PID:-}" ] && kill "$REC_PID" 2>/dev/null
    kill "$PA_PID" 2>/dev/null
    wait "$PA_PID" 2>/dev/null
    [ -z "${E2E_KEEP:-}" ] && rm -rf "$PA_DIR"
}
trap stop_server EXIT
for _ in $(seq 1 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
e2e_check "the sound server answers" bash -c "pactl info >/dev/null"

# Starts recording the sink's monitor into FILE (raw, 16-bit mono).
record_start() {
    REC_FILE=$1
    parec -d game_sink.monitor --format=s16le --rate=$RATE --channels=1 --raw >"$1" &
    REC_PID=$!
    sleep 0.5
}

# Stops the recording and measures it into FILE.levels.
record_stop() {
    kill "$REC_PID" 2>/dev/null
    wait "$REC_PID" 2>/dev/null
    REC_PID=""
    levels "$REC_FILE"
}

# Records FILE for SECONDS and measures it.
record_for() {
    record_start "$1"
    sleep "$2"
    record_stop
}

# Levels of a recording: "start rms peak" per window into FILE.levels.
levels() {
    "$SOUND_LEVELS" "$1" $RATE $WINDOW_MS >"$1.levels"
}

# The median RMS (dB) of the windows from FROM to TO seconds of a levels file.
median_rms() {
    awk -v a="$2" -v b="$3" '$1 >= a && $1 < b { print $2 }' "$1" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR == 0) print -120; else print v[int((NR + 1) / 2)] }'
}

# The loudest window's RMS (dB) from FROM to TO seconds.
max_rms() {
    awk -v a="$2" -v b="$3" 'BEGIN { m = -120 } $1 >= a && $1 < b && $2 > m { m = $2 } END { print m }' "$1"
}

# --- the floor: the sink with nothing playing --------------------------------------
record_for "$PA_DIR/floor.raw" 2
floor=$(max_rms "$PA_DIR/floor.raw.levels" 0 100)
echo "    floor (loudest window, nothing playing): $floor dB"

# --- title music, a shot over it, and half a minute of play ------------------------
GAME_DIR=$(e2e_workdir)
e2e_start_game -U
e2e_wait_title
e2e_check "with the server running the game finds a sound device" \
    bash -c "! grep -q 'no sound device' '$GAME_DIR/err'"
record_for "$PA_DIR/title.raw" 3
title=$(median_rms "$PA_DIR/title.raw.levels" 0 100)
echo "    title music: median $title dB"
e2e_check "the title music is heard, 30 dB or more over the floor" \
    awk -v m="$title" -v f="$floor" 'BEGIN { exit !(m > f + 30 && m > -50) }'

e2e_leave_title
sleep 2  # the fade-in
# Half a minute of play at the default volumes: turning, thrusting and firing.
record_start "$PA_DIR/play.raw"
end=$(( $(date +%s) + 31 ))
while [ "$(date +%s)" -lt "$end" ]; do
    e2e_hold_key Left 300
    e2e_hold_key Up 200
    e2e_hold_key space 120
    sleep 0.8
done
record_stop
e2e_check "the game played on" kill -0 "$GAME_PID"
e2e_stop_game
rm -rf "$GAME_DIR"
L=$PA_DIR/play.raw.levels
cp "$L" "$E2E_ARTIFACTS/sound_play.levels" 2>/dev/null
length=$(tail -n 1 "$L" | cut -d' ' -f1)
gaps=$(awk -v f="$floor" '$1 >= 0.5 && $2 <= f + 10 { n++ } END { print n + 0 }' "$L")
echo "    play: median $(median_rms "$L" 0 100) dB; $length s recorded, $gaps silent windows of $WINDOW_MS ms"
e2e_check "at least 30 s of play were recorded" awk -v l="$length" 'BEGIN { exit !(l >= 30) }'
e2e_check "no drop-out: no silent window in the music" [ "$gaps" = 0 ]
# Where a gap comes from: the server logs each time the game's stream ran dry.
echo "    the server logged $(grep -c -i 'underrun' "$PA_DIR/pulse.log") underrun lines (all of this test so far)"

# --- a shot over the music -----------------------------------------------------------
# At the default volumes a shot is about 12 dB under the music's mean level
# (effects reach the mixer at 19 of 255, the music at half its gain), too
# little to pick out by level alone; with the effects up to 100 and the music
# down to 10, as a player who wants to hear the shots sets them, each burst
# must stand clear over the loudest window of the music around it.
GAME_DIR=$(e2e_workdir)
printf '[user]\nmus = 10\nsfx = 100\n' >"$GAME_DIR/skarvelin.ini"
e2e_start_game -N
e2e_leave_title
sleep 2  # the fade-in
record_start "$PA_DIR/shots.raw"
t0=$(date +%s.%N)
sleep 3  # music alone
t_fire=$(awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
for _ in 1 2 3 4; do
    e2e_hold_key space 120
    sleep 0.6
done
t_done=$(awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
record_stop
e2e_stop_game
rm -rf "$GAME_DIR"
S=$PA_DIR/shots.raw.levels
music=$(median_rms "$S" 0 "$t_fire")
music_max=$(max_rms "$S" 0 "$t_fire")
shot=$(max_rms "$S" "$t_fire" "$t_done")
echo "    music 10, effects 100: music median $music dB, loudest $music_max dB; shots $shot dB"
e2e_check "a shot is heard over the music (3 dB over its loudest window, 8 over its median)" \
    awk -v s="$shot" -v m="$music_max" -v d="$music" 'BEGIN { exit !(s > m + 3 && s > d + 8) }'

# --- music volume 0: nothing from the music ----------------------------------------
GAME_DIR=$(e2e_workdir)
printf '[user]\nmus = 0\n' >"$GAME_DIR/skarvelin.ini"
e2e_start_game -N
e2e_wait_title
record_for "$PA_DIR/mute.raw" 3
e2e_stop_game
mute=$(max_rms "$PA_DIR/mute.raw.levels" 0 100)
echo "    title at music volume 0: loudest window $mute dB"
e2e_check "music volume 0 gives no music (no window over the floor + 10 dB)" \
    awk -v m="$mute" -v f="$floor" 'BEGIN { exit !(m <= f + 10) }'

e2e_done
