#!/usr/bin/env bash
# The Windows build of the game (scripts/windows.sh build) run under Wine, in
# a fresh Wine prefix of its own, on an Xvfb desktop of its own:
#   - the .exe's import only DLLs a fresh Windows has, and carry the icon and
#     version in their resources;
#   - unit_tests.exe passes;
#   - replay.exe plays every kept recording (tests/replay/*.skrec) and every
#     demo (data-src/demos/*.skrec) with the digests stored in them, the ones
#     Linux plays them with;
#   - skarvelin.exe --version says the version;
#   - a portable copy in a folder named with a non-ASCII letter starts,
#     shows its title in the colours the Linux build shows it in (both
#     screenshots kept), starts a game on Return, switches to full screen
#     on F11, keeps that choice in its settings file beside the .exe, and
#     ends on the window's close button; its sound, through Wine's
#     DirectSound, reaches a PulseAudio server of the test's own.
#
#   bash tests/windows/test_game.sh [BUILD_FOLDER] [HOST_BUILD]
#
# BUILD_FOLDER defaults to build-windows, HOST_BUILD (the Linux build whose
# title is the reference) to build.
# The screenshot and the programs' output stay in BUILD_FOLDER/test-output/.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
BUILD=$(cd "${1:-build-windows}" && pwd)
HOST=$(cd "${2:-build}" && pwd)
[ -x "$HOST/wm_close" ] || cmake --build "$HOST" --target wm_close >/dev/null
OUT="$BUILD/test-output"
source tests/windows/wine_lib.sh
wine_start game "$OUT"
rec_pid=""
# The sound server and its recorder end with the desktop and the prefix.
trap 'for pid in $rec_pid $pulse_pid; do kill "$pid" 2>/dev/null || true; done; wine_cleanup' EXIT

# A sound server of our own with a silent sink, found by Wine (and the
# recorder) through XDG_RUNTIME_DIR: the game's sound goes through Wine's
# DirectSound to it and is recorded there.
wine_sound_server "$OUT"

# window_shot WINDOW OUT: the window's own pixels, cut from the desktop (no
# window manager: no frame around them).
window_shot() {
  # shellcheck disable=SC2034 # SCREEN and WINDOW: xdotool's too, kept local
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
}

# The Linux build's title on the same desktop, a few seconds after its
# window opens: the picture the Windows build must show. It runs in a
# folder of its own whose data/ is the host build's, so the host build's
# settings are not touched.
linux_title() {
  local dir="$work/linux" win="" pid
  mkdir -p "$dir"
  ln -s "$HOST/data" "$dir/data"
  (cd "$dir" && exec timeout 60 "$HOST/skarvelin") >"$OUT/linux.out" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    win=$(xdotool search --name '^Skarvelin$' 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] && { sleep 8; window_shot "$win" "$OUT/linux_title.png"; }
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
linux_title
[ -f "$OUT/linux_title.png" ] || { echo "FAIL  the Linux build's title could not be taken"; exit 1; }

# Every DLL an .exe imports must be one that Windows itself has.
system32="$WINEPREFIX/drive_c/windows/system32"
for exe in skarvelin unit_tests replay; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$BUILD/$exe.exe" | awk '/DLL Name:/ { print $3 }'); do
    [ -n "$(find "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ] ||
      fail "$exe.exe needs $dll, which is not Windows' own"
  done
done
# The icon and the version are in the game's resources.
version=$(project_version)
resources=$(x86_64-w64-mingw32-objdump -h "$BUILD/skarvelin.exe" | awk '$2 == ".rsrc"')
if [ -n "$resources" ] && strings -el "$BUILD/skarvelin.exe" | grep -qx "$version" &&
    strings -el "$BUILD/skarvelin.exe" | grep -qx 'Skarvelin, an arcade shooter'; then
  pass "skarvelin.exe carries its icon and version $version"
else
  fail "skarvelin.exe has no version resource saying $version"
fi

# The unit tests, from the build folder (they read data/).
start=$SECONDS
status=0
(cd "$BUILD" && timeout 600 wine unit_tests.exe --gtest_brief=1) >"$OUT/unit_tests.out" 2>&1 || status=$?
summary=$(tr -d '\r' <"$OUT/unit_tests.out" | grep -E '^\[  (PASSED|FAILED) ' | head -n 3 | tr '\n' ' ')
if [ "$status" = 0 ]; then pass "unit_tests.exe: $summary($((SECONDS - start)) s)"
else fail "unit_tests.exe ended with status $status: $summary(see $OUT/unit_tests.out)"; fi

# Every kept recording and every demo, as the Linux build's CTest plays them.
start=$SECONDS
for recording in tests/replay/*.skrec data-src/demos/*.skrec; do
  name=$(basename "$recording" .skrec)
  status=0
  (cd "$BUILD" && timeout 300 wine replay.exe "Z:$root/$recording") >"$OUT/replay_$name.out" 2>&1 || status=$?
  last=$(tr -d '\r' <"$OUT/replay_$name.out" | tail -n 1)
  if [ "$status" = 0 ] && [[ "$last" == *": plays as recorded" ]]; then
    pass "replay $name: plays as recorded"
  else
    fail "replay $name: status $status, '$last'"
  fi
done
echo "replays: $((SECONDS - start)) s"

# The version line.
said=$(cd "$BUILD" && timeout 60 wine skarvelin.exe --version 2>&1 | tr -d '\r' | head -n 1 || true)
if [[ "$said" == *"$version"* ]]; then pass "skarvelin.exe --version: $said"
else fail "skarvelin.exe --version said '$said', not $version"; fi

# A portable copy, as a player unpacks one: the .exe and data/ in a folder
# whose name is not ASCII.
copy="$WINEPREFIX/drive_c/Games/Zoë's Skarvelin"
wine_copy_game "$copy"
start=$SECONDS
parec -d game_sink.monitor --format=s16le --rate=44100 --channels=2 >"$work/sound.raw" &
rec_pid=$!
(cd "$copy" && exec timeout 120 wine skarvelin.exe -U) >"$OUT/game.out" 2>"$OUT/game.err" &
game_pid=$!
# The title slides in; the window is looked for, then given a few seconds.
win=""
for _ in $(seq 300); do
  win=$(xdotool search --name '^Skarvelin$' 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -n "$win" ]; then
  pass "the game's window opened ($((SECONDS - start)) s)"
  # The title is drawn once the data is loaded: the screenshot has many
  # colours, not a blank window. Looked at every second for half a minute.
  colours=0
  for _ in $(seq 30); do
    sleep 1
    import -window root "$OUT/title.png"
    colours=$(convert "$OUT/title.png" -format '%k' info:)
    [ "$colours" -ge 256 ] && break
  done
  # Then the title slides in over the attract screens; its look is kept.
  sleep 5
  import -window root "$OUT/desktop.png"
  window_shot "$win" "$OUT/title.png"
  colours=$(convert "$OUT/title.png" -format '%k' info:)
  echo "screenshot: $OUT/title.png, $colours colours ($((SECONDS - start)) s)"
  [ "$colours" -ge 256 ] || fail "the title shows $colours colours: nothing drawn"
  # The same title as on Linux, colour for colour: only the twinkling stars
  # differ (about 1% of the pixels; red and blue swapped made it 29%). Up
  # to five looks, a second apart, for a slow start under Wine.
  size=$(identify -format '%wx%h' "$OUT/title.png")
  want=$(identify -format '%wx%h' "$OUT/linux_title.png")
  differ=100
  for look in 1 2 3 4 5; do
    [ "$look" = 1 ] || { sleep 1; window_shot "$win" "$OUT/title.png"; }
    [ "$size" = "$want" ] || break
    pixels=$(compare -metric AE -fuzz 10% "$OUT/title.png" "$OUT/linux_title.png" null: 2>&1 |
      awk '{ printf "%d", $1 }' || true)
    differ=$(( ${pixels:-0} * 100 / (${size%x*} * ${size#*x}) ))
    [ "$differ" -lt 5 ] && break
  done
  if [ "$size" != "$want" ]; then fail "the window is $size, the Linux build's $want"
  elif [ "$differ" -lt 5 ]; then pass "the title looks as on Linux ($differ% of the pixels differ)"
  else fail "the title differs from Linux's in $differ% of its pixels (see $OUT/title.png, linux_title.png)"; fi
  # hold KEY...: the keys held together for a second on the game's window,
  # found anew (the library makes it again for each switch) and activated by
  # a click first: no window manager gives it the keyboard.
  hold() {
    win=$(xdotool search --onlyvisible --name '^Skarvelin$' 2>/dev/null | tail -n 1 || true)
    [ -n "$win" ] || return 0
    xdotool windowfocus "$win" 2>/dev/null || true
    xdotool mousemove --window "$win" 20 20 click 1 2>/dev/null || true
    sleep 0.5
    local k
    for k in "$@"; do xdotool keydown "$k" 2>/dev/null || true; done
    sleep 0.3
    for k in "$@"; do xdotool keyup "$k" 2>/dev/null || true; done
  }
  # lines PATTERN: the game's lines matching PATTERN (they end in CR LF).
  lines() { tr -d '\r' <"$OUT/game.out" | grep -xE "$1" || true; }
  # Return starts a game from the title.
  for _ in 1 2 3; do
    hold Return
    for _ in $(seq 30); do [ -n "$(lines 'LEVEL #.*')" ] && break; sleep 0.1; done
    [ -n "$(lines 'LEVEL #.*')" ] && break
  done
  if [ -n "$(lines 'LEVEL #.*')" ]; then pass "Return starts a game"
  else fail "Return did not start a game"; fi
  # F11 switches to full screen and saves the choice at once, into the
  # settings file of a portable copy: beside the .exe. It is pressed in
  # play; the ways back and a saved full-screen start are
  # tests/windows/test_full_screen.sh's.
  for _ in 1 2 3; do
    hold F11
    for _ in $(seq 100); do [ -n "$(lines 'full screen')" ] && break; sleep 0.1; done
    [ -n "$(lines 'full screen')" ] && break
  done
  sleep 1
  import -window root "$OUT/full_screen.png"
  # The window's close button ends the game: status 0.
  win=$(xdotool search --onlyvisible --name '^Skarvelin$' 2>/dev/null | tail -n 1 || true)
  [ -z "$win" ] || "$HOST/wm_close" "$win" 2>>"$OUT/game.err" || true
else
  fail "the game's window never opened (see $OUT/game.err)"
fi
status=0
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && { WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true; }
wait "$game_pid" || status=$?
echo "the game ran $((SECONDS - start)) s, status $status"
if [ "$status" = 0 ]; then pass "the close button ends the game (status 0)"
else fail "the game ended with status $status, not 0 on the close button"; fi
grep -qx 'full screen' <(tr -d '\r' <"$OUT/game.out") || fail "F11 did not switch to full screen"
# The title's music and the game's sounds reached the sound server: a
# second of stereo samples that are not silence at least (both channels
# counted; the title alone plays some ten seconds of music).
kill "$rec_pid" 2>/dev/null || true
wait "$rec_pid" 2>/dev/null || true
rec_pid=""
sounding=$(od -An -v -td2 "$work/sound.raw" | awk '{ for (i = 1; i <= NF; i++) if ($i != 0) n++ } END { print n + 0 }')
if grep -q 'playing silently' <(tr -d '\r' <"$OUT/game.err"); then
  fail "the game found no sound device under Wine"
elif [ "$sounding" -ge 88200 ]; then pass "the game's sound reached the sound server ($sounding samples not silent)"
else fail "the sound server heard $sounding samples, not a second of sound"; fi
tr -d '\r' <"$OUT/game.out" | sed 's/^/  | /' | head -n 20
cp "$copy/skarvelin.ini" "$OUT/skarvelin.ini" 2>/dev/null || true
if grep -q '^fullscreen *= *1' "$copy/skarvelin.ini" 2>/dev/null; then
  pass "the portable copy keeps skarvelin.ini beside the .exe, full screen chosen"
else fail "no skarvelin.ini beside the portable copy's .exe"; fi

wine_summary "Windows game tests"
