# shellcheck shell=bash
# Helpers for the tests that run the Windows build under Wine, sourced by
# them: the pass and fail lines, a desktop and a fresh Wine prefix of the
# test's own, ended with it, and the game's window handled as a player does
# (no window manager runs on the desktop).
#
#   source tests/windows/wine_lib.sh
#   wine_start NAME OUT     a working folder /tmp/skarvelin-wine-NAME.XXXXXX
#                           ($work), an Xvfb desktop (DISPLAY) and a fresh
#                           prefix ($work/wine, WINEPREFIX); logs go to OUT,
#                           made empty first
#   wine_copy_game DIR      the game as a player unpacks it, in DIR
#   ...checks calling pass and fail...
#   wine_summary WHAT       the count of failed checks, and the status

# shellcheck source=SCRIPTDIR/../../scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh" # project_version

failures=0

# fail MESSAGE: one failed check, counted.
fail() { echo "FAIL  $*"; failures=$((failures + 1)); }
# pass MESSAGE: one passed check.
pass() { echo "ok    $*"; }

work=""
xvfb_pid=""
# Ends what wine_start started: the Wine server of its prefix, the desktop.
wine_cleanup() {
  [ -z "$work" ] || WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  [ -z "$work" ] || rm -rf "$work"
}

# wine_start NAME OUT: the test's own desktop and Wine prefix (see the top),
# ended on the way out. Called first by every test_*.sh here.
wine_start() {
  local name=$1 out=$2 start display
  rm -rf "$out"
  mkdir -p "$out"
  work=$(mktemp -d "/tmp/skarvelin-wine-$name.XXXXXX")
  trap wine_cleanup EXIT
  # A desktop of our own: Xvfb picks a free display and writes its number;
  # it never resets (see e2e_own_desktop in tests/e2e/lib.sh).
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$out/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "FAIL  Xvfb did not start"; exit 1; }
  display=$(cat "$work/display")
  export DISPLAY=":$display"
  # A fresh Wine prefix, without the Mono and Gecko installers it would offer.
  export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  start=$SECONDS
  wineboot -i >"$out/wineboot.log" 2>&1
  wineserver -w
  echo "wineboot in a fresh prefix: $((SECONDS - start)) s"
}

# wine_sound_server OUT: a PulseAudio server of the test's own, with a
# silent sink "game_sink" to record from, found by Wine and the recorder
# through XDG_RUNTIME_DIR; its pid in pulse_pid. Ended by the caller.
# shellcheck disable=SC2034 # read by the callers, which end the server
pulse_pid=""
wine_sound_server() {
  mkdir -p "$work/pulse"
  printf '%s\n' 'load-module module-null-sink sink_name=game_sink rate=44100 channels=2' \
    'set-default-sink game_sink' 'load-module module-native-protocol-unix' >"$work/pulse/game.pa"
  export XDG_RUNTIME_DIR="$work/pulse"
  HOME="$work/pulse" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    -F "$work/pulse/game.pa" --log-target=file:"$1/pulse.log" >/dev/null 2>&1 &
  # shellcheck disable=SC2034 # read by the callers, which end the server
  pulse_pid=$!
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || { echo "FAIL  the sound server did not start"; exit 1; }
}

# wine_user_folder: the prefix's folder of the user Wine runs as
# (drive_c/users/<name>, which holds AppData).
wine_user_folder() {
  find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public -print -quit
}

# wine_game_window: the game's window on show (Wine may keep other, hidden
# windows of the same name), or nothing.
wine_game_window() {
  xdotool search --onlyvisible --name '^Skarvelin$' 2>/dev/null | tail -n 1 || true
}

# wine_wait_window PID SECONDS: waits for the game's window while the
# program PID runs; prints its id, or fails.
wine_wait_window() {
  local pid=$1 win=""
  for _ in $(seq $(($2 * 10))); do
    win=$(wine_game_window)
    [ -n "$win" ] && { echo "$win"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# wine_wait_drawn SHOT SECONDS: screenshots of the desktop into SHOT, once a
# second, until one has 256 colours or more (the game's pictures, not a
# blank window); fails when none has.
wine_wait_drawn() {
  local colours
  for _ in $(seq "$2"); do
    sleep 1
    import -window root "$1"
    colours=$(convert "$1" -format '%k' info:)
    [ "$colours" -ge 256 ] && return 0
  done
  return 1
}

# wine_press SECONDS KEY...: the keys held together for SECONDS on the
# game's window, activated by a click first: no window manager gives it the
# keyboard. The game reads the keys once a frame.
wine_press() {
  local seconds=$1 win k
  shift
  win=$(wine_game_window)
  [ -n "$win" ] || return 0
  xdotool windowfocus "$win" 2>/dev/null || true
  xdotool mousemove --window "$win" 20 20 click 1 2>/dev/null || true
  sleep 0.3
  for k in "$@"; do xdotool keydown "$k" 2>/dev/null || true; done
  sleep "$seconds"
  for k in "$@"; do xdotool keyup "$k" 2>/dev/null || true; done
}

# wine_wait_exit PID SECONDS: waits for the program PID (a child of the
# caller's shell, so not in a $(...)) to end and sets exit_status to its
# status; past SECONDS the prefix's programs are ended, and the status is
# then the kill's.
# shellcheck disable=SC2034 # read by the callers
exit_status=0
# shellcheck disable=SC2034 # read by the callers
wine_wait_exit() {
  local pid=$1
  for _ in $(seq $(($2 * 10))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { wineserver -k 2>/dev/null || true; }
  exit_status=0
  wait "$pid" || exit_status=$?
}

# wine_copy_game DIR [--exe-only]: a portable copy of the game in DIR, as a
# player unpacks the zip: skarvelin.exe and data/ from BUILD (the .exe alone
# with --exe-only). Called by test_game.sh, test_full_screen.sh,
# test_session.sh and test_start_failure.sh.
wine_copy_game() {
  mkdir -p "$1"
  cp "$BUILD/skarvelin.exe" "$1/"
  [ "${2:-}" = --exe-only ] || cp -r "$BUILD/data" "$1/data"
}

# wine_summary WHAT: the closing line; the status is 1 when a check failed.
wine_summary() {
  [ "$failures" = 0 ] || { echo "$failures check(s) failed"; exit 1; }
  echo "$1 passed"
}
