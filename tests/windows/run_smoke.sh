#!/usr/bin/env bash
# Builds tests/windows/smoke.cpp against a prefix of scripts/windows-deps.sh
# and runs it under Wine, in a Wine prefix of its own, on an Xvfb desktop of
# its own; called by `scripts/windows-deps.sh check`, which installs what it
# needs. Checks:
#   - the .exe imports only DLLs that a fresh Windows (Wine) has in system32:
#     no MinGW runtime (libstdc++, libgcc, winpthread), no library of ours;
#   - it prints a line per library and ends with "smoke: ok", status 0;
#   - its window shows on the desktop with the drawing: the background, the
#     FreeType title and the PNG's four colours, counted in a screenshot;
#   - the space bar pressed on its window reaches Allegro's DirectInput
#     keyboard;
#   - where PulseAudio is installed, its music plays through Wine's
#     DirectSound to a silent sink of a server of our own, recorded there.
# Prints each step's time, the .exe's size and the program's output.
#
#   bash tests/windows/run_smoke.sh PREFIX OUTPUT_FOLDER
#
# OUTPUT_FOLDER keeps the build folder, the screenshot (smoke.png), the
# program's output and Wine's messages.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
PREFIX="${1:?usage: run_smoke.sh PREFIX OUTPUT_FOLDER}"
OUT="${2:?usage: run_smoke.sh PREFIX OUTPUT_FOLDER}"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
FONT=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
failures=0

# fail MESSAGE: one failed check, counted.
fail() { echo "FAIL  $*"; failures=$((failures + 1)); }

work=$(mktemp -d /tmp/skarvelin-wine.XXXXXX)
xvfb_pid="" pulse_pid="" rec_pid=""
# Ends what this script started: the program's Wine server, the recorder,
# the sound server and the desktop.
cleanup() {
  WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true
  for pid in $rec_pid $pulse_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A new build folder each time (the prefix may be another one); ccache keeps
# the compiles of the last.
start=$SECONDS
rm -rf "$OUT/build"
cmake -S tests/windows -B "$OUT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DSKARVELIN_MINGW_PREFIX="$PREFIX" >"$OUT/build.log" 2>&1 &&
  cmake --build "$OUT/build" -j2 >>"$OUT/build.log" 2>&1 ||
  { tail -n 30 "$OUT/build.log"; echo "FAIL  smoke.exe does not build"; exit 1; }
exe="$OUT/build/smoke.exe"
x86_64-w64-mingw32-strip -o "$work/smoke.exe" "$exe"
echo "built smoke.exe in $((SECONDS - start)) s: $(stat -c %s "$exe") bytes," \
  "$(stat -c %s "$work/smoke.exe") stripped"

# A desktop of our own: Xvfb picks a free display and writes its number; it
# never resets (see e2e_own_desktop in tests/e2e/lib.sh).
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/display" 2>"$OUT/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL  Xvfb did not start"; exit 1; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY

# A sound server of our own, found by its clients (Wine's PulseAudio driver,
# the recorder) through XDG_RUNTIME_DIR, with a silent sink to record.
if command -v pulseaudio >/dev/null && command -v parec >/dev/null; then
  mkdir -p "$work/pulse"
  cat >"$work/pulse/smoke.pa" <<'PA'
load-module module-null-sink sink_name=smoke_sink rate=44100 channels=2
set-default-sink smoke_sink
load-module module-native-protocol-unix auth-anonymous=1
PA
  export XDG_RUNTIME_DIR="$work/pulse"
  HOME="$work/pulse" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    -F "$work/pulse/smoke.pa" --log-target=file:"$OUT/pulse.log" >/dev/null 2>&1 &
  pulse_pid=$!
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || { echo "FAIL  the sound server did not start"; exit 1; }
fi

# A fresh Wine prefix, without the Mono and Gecko installers it would offer
# (dialogs nobody answers on this desktop).
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
start=$SECONDS
wineboot -i >"$OUT/wineboot.log" 2>&1
wineserver -w
echo "wineboot in a fresh prefix: $((SECONDS - start)) s"

# Every DLL the .exe imports must be one that Windows itself has.
system32="$WINEPREFIX/drive_c/windows/system32"
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print $3 }')
echo "imports: $(echo "$dlls" | tr '\n' ' ')"
for dll in $dlls; do
  [ -n "$(find "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ] ||
    fail "smoke.exe needs $dll, which is not Windows' own"
done

# The pictures, drawn by ImageMagick: another encoder than the ones we built.
convert -size 2x2 xc:red -fill lime -draw 'point 1,0' -fill blue -draw 'point 0,1' \
  -fill white -draw 'point 1,1' PNG24:"$work/quad.png"
convert -size 64x64 xc:'rgb(255,128,0)' -quality 95 "$work/orange.jpg"

# The program; its screenshot once it has drawn ("drawn"), and the space bar,
# while it waits; the sink's sound all along.
if [ -n "$pulse_pid" ]; then
  parec -d smoke_sink.monitor --format=s16le --rate=44100 --channels=2 >"$work/sound.raw" &
  rec_pid=$!
fi
start=$SECONDS
# (Generous times: on a busy machine Wine's start and its OpenGL copies to
# the desktop take many times their usual second or two.)
(cd "$work" && exec timeout 180 wine smoke.exe quad.png orange.jpg "Z:$FONT") \
  >"$OUT/smoke.out" 2>"$OUT/wine.log" &
smoke_pid=$!
# (Its lines end in CR LF, as a Windows program's standard output does.)
said() { tr -d '\r' <"$OUT/smoke.out" | grep -qx -- "$1"; }
for _ in $(seq 1200); do
  said drawn && break
  kill -0 "$smoke_pid" 2>/dev/null || break
  sleep 0.1
done
shot_taken=0
if said drawn; then
  sleep 0.3  # Wine paints the window's last blit on its own thread
  import -window root "$OUT/smoke.png" && shot_taken=1
  # The keyboard's focus to the window first: no window manager gives it.
  win=$(xdotool search --name '^Skarvelin smoke$' | head -n 1 || true)
  if [ -n "$win" ]; then xdotool windowfocus "$win" && xdotool key space; fi
fi
status=0
wait "$smoke_pid" || status=$?
echo "smoke.exe ran $((SECONDS - start)) s, status $status; it printed:"
tr -d '\r' <"$OUT/smoke.out" | sed 's/^/  | /'
echo "Wine printed $(wc -l <"$OUT/wine.log") line(s) on stderr (in $OUT/wine.log)"
if [ -n "$rec_pid" ]; then
  kill "$rec_pid" 2>/dev/null || true
  wait "$rec_pid" 2>/dev/null || true
  rec_pid=""
  # Samples that are not silence, both channels counted: a quarter of a
  # second of stereo music at least (the program plays two seconds, of
  # which Wine's start of the stream and the recorder's miss some).
  sounding=$(od -An -v -td2 "$work/sound.raw" | awk '{ for (i = 1; i <= NF; i++) if ($i != 0) n++ } END { print n + 0 }')
  echo "sound: $sounding samples not silent recorded from the sink"
  grep -q '^dumb: .* playing through ' "$OUT/smoke.out" || fail "the music did not start on the sound server"
  [ "$sounding" -ge 44100 ] || fail "the sink heard $sounding samples, not a quarter of a second of music"
fi
[ "$status" = 0 ] || fail "smoke.exe ended with status $status"
said "keyboard: the space bar read through DirectInput" || fail "the space bar did not reach smoke.exe"
[ "$(tr -d '\r' <"$OUT/smoke.out" | tail -n 1)" = "smoke: ok" ] || fail "smoke.exe did not say 'smoke: ok'"

# pixels COLOUR: how many pixels of the screenshot are within 6% of COLOUR.
pixels() {
  convert "$OUT/smoke.png" -alpha off -fuzz 6% -fill black +opaque "$1" -fill white -opaque "$1" \
    -format '%[fx:round(mean*w*h)]' info:
}
if [ "$shot_taken" = 1 ]; then
  # name colour at-least: the window's background covers most of 640x480;
  # the title's letters and each quarter of the 128x128 picture are there.
  while read -r name colour least; do
    n=$(pixels "$colour")
    echo "screenshot: $n pixels of $name ($colour)"
    [ "$n" -ge "$least" ] || fail "the screenshot has $n pixels of $name, not $least"
  done <<'EOF'
background rgb(0,0,160) 150000
title      rgb(255,255,0) 800
red        rgb(255,0,0) 3500
green      rgb(0,255,0) 3500
blue       rgb(0,0,255) 3500
white      rgb(255,255,255) 3500
EOF
  echo "screenshot: $OUT/smoke.png"
else
  fail "no screenshot: smoke.exe never said it had drawn"
fi

[ "$failures" = 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "Windows smoke test passed"
