#!/usr/bin/env bash
# Start-up errors a Windows player can see. The game is a windowed program:
# started from Explorer or the Start menu its standard streams go nowhere, so
# a start-up that cannot go on must also say so in a message box, in a
# player's words (what is missing, what to do), read here from Wine's list of
# windows (window_list.exe, built from tests/windows/window_list.c), for a
# folder the game is started in as a player makes it; Return closes the box
# and the game ends with status 1, its line on its streams as before. And /?
# prints the help, as --help does, with no box.
#
#   bash tests/windows/test_start_failure.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=$(cd "${1:-build-windows}" && pwd)
OUT="$BUILD/test-output/start_failure"
source tests/windows/wine_lib.sh
wine_start start_failure "$OUT"
lister="$work/window_list.exe"
x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -o "$lister" tests/windows/window_list.c

# make_folder HOW DIR: the game as a player has it in DIR.
make_folder() {
  case $1 in
  lone) wine_copy_game "$2" --exe-only ;;  # dragged out of a zip Explorer shows as a folder
  no_font) wine_copy_game "$2" && rm "$2/data/arial.ttf" ;;
  long) wine_copy_game "$2" ;;  # whole, but too deep for Windows' paths
  esac
}

# Each row: how the folder is made, the box's first line, a line of its
# advice, and the line on the game's streams.
ROWS=(
  "lone|Cannot find the game's data folder.|then start skarvelin.exe in the folder it made:|Cannot find the game's data (skarvelin.mod) in any of:"
  "no_font|Could not load data/arial.ttf|unpack the whole zip again (Extract All), or install the game again.|Could not load data/arial.ttf"
  "long|Cannot reach the game's data folder.|move the game's folder nearer the drive's root (such as C:\\Games\\Skarvelin).|move the game's folder nearer the drive's root (such as C:\\Games\\Skarvelin)."
)
for row in "${ROWS[@]}"; do
  IFS='|' read -r how what advice line <<<"$row"
  dir="$WINEPREFIX/drive_c/Games/$how"
  # 240 characters from C:\: its data's paths go beyond Windows' 260.
  [ "$how" = long ] && dir="$dir/$(printf 'd%.0s' $(seq 100))/$(printf 'e%.0s' $(seq 125))"
  make_folder "$how" "$dir"
  (cd "$dir" && exec timeout 120 wine skarvelin.exe) >"$OUT/$how.out" 2>"$OUT/$how.err" &
  pid=$!
  found=""
  for _ in $(seq 60); do
    wine "$lister" 2>/dev/null | tr -d '\r' >"$OUT/$how.windows" || true
    grep -q -x "window: Skarvelin" "$OUT/$how.windows" && grep -q -F "$what" "$OUT/$how.windows" && { found=1; break; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  import -window root "$OUT/$how-box.png" 2>/dev/null || true
  if [ -n "$found" ] && grep -q -F "  text: $what" "$OUT/$how.windows" && grep -q -F "$advice" "$OUT/$how.windows"; then
    pass "$how: a message box says \"$what\" and what to do"
  else
    fail "$how: no message box with \"$what\" and its advice (see $OUT/$how.windows, $OUT/$how-box.png)"
  fi
  # The box has the keyboard: Return presses its OK.
  box=$(xdotool search --onlyvisible --name '^Skarvelin$' 2>/dev/null | tail -n 1 || true)
  [ -z "$box" ] || { xdotool windowfocus "$box" 2>/dev/null || true; xdotool key --window "$box" Return 2>/dev/null || true; }
  wine_wait_exit "$pid" 20
  if [ "$exit_status" = 1 ] && cat "$OUT/$how.err" "$OUT/$how.out" | tr -d '\r' | grep -q -x -F "$line"; then
    pass "$how: closing the box ends the game with status 1, the line on its streams too"
  else
    fail "$how: status $exit_status after the box, or no line on its streams"
  fi
done

# /? is the help, as --help prints it.
dir="$WINEPREFIX/drive_c/Games/help"
make_folder no_font "$dir"
status=0
(cd "$dir" && timeout 60 wine skarvelin.exe '/?') >"$OUT/help.out" 2>&1 || status=$?
(cd "$dir" && timeout 60 wine skarvelin.exe --help) >"$OUT/dash-help.out" 2>&1 || true
if [ "$status" = 0 ] && grep -q '^Usage: skarvelin' <(tr -d '\r' <"$OUT/help.out") &&
    cmp -s <(tr -d '\r' <"$OUT/help.out" | grep -v '^ALSA\|^$') <(tr -d '\r' <"$OUT/dash-help.out" | grep -v '^ALSA\|^$'); then
  pass "/? prints the help, as --help does"
else
  fail "/? ended with $status or printed other than --help (see $OUT/help.out)"
fi

wine_summary "Windows start-up failure tests"
