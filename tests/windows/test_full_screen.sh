#!/usr/bin/env bash
# Full screen under Wine, both ways, as a player meets it: from a window
# start and from a start with full screen saved, F11 and Alt+Enter each way
# round, then Return must start a game (the keyboard works throughout). Full
# screen is the game's window without a frame over the whole desktop
# (1024x768 here), the page at the largest whole scale (3x) centred on black
# in the window's own colours; the window comes back framed at its own size.
# All of it on a desktop with no window manager, then under openbox; and the
# window's icon is the game's own.
#
#   bash tests/windows/test_full_screen.sh [BUILD_FOLDER] [HOST_BUILD]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=$(cd "${1:-build-windows}" && pwd)
HOST=$(cd "${2:-build}" && pwd)
[ -x "$HOST/wm_close" ] || cmake --build "$HOST" --target wm_close >/dev/null
OUT="$BUILD/test-output/full_screen"
source tests/windows/wine_lib.sh
wine_start full_screen "$OUT"
copy="$WINEPREFIX/drive_c/Games/Skarvelin"
wine_copy_game "$copy"

# geometry: the game's window on show as WxH+X+Y, or nothing.
geometry() {
  local WIDTH HEIGHT X Y SCREEN WINDOW win
  win=$(wine_game_window)
  [ -n "$win" ] || return 0
  eval "$(xdotool getwindowgeometry --shell "$win")"
  echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}
# said TEXT: how many of the game's lines are exactly TEXT.
said() { tr -d '\r' <"$OUT/$run.out" | grep -c -x -F "$1" || true; }
# switch KEYS... WANT_LINE: presses the keys until the game says WANT_LINE
# once more than before (three tries); false if it never does, and then the
# backtraces of the game's threads are kept (a game that stopped answering
# had its threads waiting on each other's locks).
switch() {
  local want=${*: -1} before
  before=$(said "$want")
  for _ in 1 2 3; do
    wine_press 0.3 "${@:1:$#-1}"
    for _ in $(seq 40); do [ "$(said "$want")" -gt "$before" ] && return 0; sleep 0.1; done
  done
  if [ ! -s "$OUT/$run-threads.txt" ]; then
    timeout 60 winedbg --command "bt all" >"$OUT/$run-threads.txt" 2>&1 || true
    echo "  no answer to ${*:1:$#-1}: the threads' backtraces in $OUT/$run-threads.txt"
  fi
  return 1
}
# on_black SHOT: the full screen's picture, 3x at 960x720 centred in
# 1024x768: the border black, the middle drawn (many colours).
on_black() {
  local shot=$1 colours
  for at in 5,5 1018,5 16,384 1008,384 512,10 512,758; do
    [ "$(convert "$shot" -format "%[pixel:p{$at}]" info:)" = "srgb(0,0,0)" ] ||
      { echo "  $shot: not black at $at" >&2; return 1; }
  done
  colours=$(convert "$shot" -crop 960x720+32+24 +repage -format '%k' info:)
  [ "$colours" -ge 256 ] || { echo "  $shot: $colours colours in the middle" >&2; return 1; }
}
# same_colours FULL WINDOW: the full screen's middle and the window's picture,
# each brought back to the page's 320x240 by taking one pixel of each block,
# are the same title colour for colour but for the twinkling stars (under 5%
# of the pixels; red and blue swapped or another layout makes it most).
same_colours() {
  local differ
  convert "$1" -crop 960x720+32+24 +repage -sample 320x240 "$1.page.png"
  convert "$2" -sample 320x240 "$2.page.png"
  differ=$(compare -metric AE -fuzz 10% "$1.page.png" "$2.page.png" null: 2>&1 | awk '{ printf "%d", $1 }' || true)
  echo "  $1: ${differ:-?} of 76800 page pixels differ from the window's"
  [ "${differ:-76800}" -lt 3840 ]
}
# round_trip NAME: F11 and Alt+Enter each way round, then Return.
round_trip() {
  local name=$1 g
  for keys in F11 "alt Return"; do
    # shellcheck disable=SC2086 # the keys are words
    if switch $keys "full screen"; then
      sleep 1
      g=$(geometry)
      import -window root "$OUT/$name-full-${keys// /+}.png"
      if [ "$g" = "1024x768+0+0" ] && on_black "$OUT/$name-full-${keys// /+}.png"; then
        pass "$name: $keys goes full screen over the whole desktop, 3x on black"
      else fail "$name: $keys: full screen is $g (see $OUT/$name-full-${keys// /+}.png)"; fi
    else fail "$name: $keys did not go full screen"; fi
    # shellcheck disable=SC2086
    if switch $keys "window"; then
      sleep 1
      g=$(geometry)
      if [ -n "$g" ] && [ "${g%%+*}" = "$window_size" ]; then pass "$name: $keys comes back to the $window_size window"
      else fail "$name: $keys: the window is $g, not $window_size"; fi
    else fail "$name: $keys did not come back to the window"; fi
  done
  for _ in 1 2 3; do
    wine_press 0.3 Return
    for _ in $(seq 30); do tr -d '\r' <"$OUT/$run.out" | grep -q '^LEVEL #' && break; sleep 0.1; done
    tr -d '\r' <"$OUT/$run.out" | grep -q '^LEVEL #' && break
  done
  if tr -d '\r' <"$OUT/$run.out" | grep -q '^LEVEL #'; then pass "$name: then Return starts a game"
  else fail "$name: Return no longer starts a game"; fi
}
# start_run NAME: the game started in the copy, its window waited for and
# the title given time to settle.
start_run() {
  run=$1
  (cd "$copy" && exec timeout 300 wine skarvelin.exe -U) >"$OUT/$run.out" 2>"$OUT/$run.err" &
  game_pid=$!
  wine_wait_window "$game_pid" 60 >/dev/null || { fail "$run: no window (see $OUT/$run.err)"; return 1; }
  wine_wait_drawn "$OUT/$run-start.png" 30 || true
  sleep 6
}
# end_run: the game closed by its window's close button; it must end with 0.
end_run() {
  local win
  win=$(wine_game_window)
  [ -z "$win" ] || "$HOST/wm_close" "$win" 2>>"$OUT/$run.err" || true
  wine_wait_exit "$game_pid" 20
  [ "$exit_status" = 0 ] && pass "$run: the close button ends the game" ||
    fail "$run: the game ended with $exit_status after the close button"
}

# setup_prompt_at_once WHERE: in play, Esc opens the pause menu, Down twice
# goes to "Control Setup" and Esc engages it at the first press; the setup's
# first prompt (a red bar over the row) must be on the screen at once, as on
# Linux. Each picture drawn from the game's thread showed only once the next
# came (the prompts one press late), and a press held over two passes of the
# menu engaged a row and let it go again.
setup_prompt_at_once() {
  # shellcheck disable=SC2034 # SCREEN and WINDOW: xdotool's too, kept local
  local where=$1 WIDTH HEIGHT X Y SCREEN WINDOW scale px
  wine_press 0.2 Escape
  sleep 1.5
  wine_press 0.2 Down
  sleep 0.5
  wine_press 0.2 Down
  sleep 0.5
  wine_press 0.2 Escape
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$(wine_game_window)")"
  scale=$((WIDTH / 320))
  import -window root "$OUT/setup-$where.png"
  px=$(convert "$OUT/setup-$where.png" -format "%[pixel:p{$((X + 100 * scale)),$((Y + 136 * scale))}]" info:)
  if [ "$px" = "srgb(255,0,0)" ]; then pass "$where: Control Setup opens at the first Esc, its prompt shown at once"
  else fail "$where: no setup prompt on the screen after one Esc ($px; see $OUT/setup-$where.png)"; fi
  grep -q "^Rotate -ve" <(tr -d '\r' <"$OUT/$run.out") &&
    fail "$where: the setup took the Esc that opened it for its first action" || true
}

# both_starts WHERE: from a window start and from a start with full screen
# saved (right from its first frame), on the desktop as it is now.
both_starts() {
  local where=$1 g
  rm -f "$copy/skarvelin.ini"
  start_run "window-$where"
  window_size=$(geometry)
  window_size=${window_size%%+*}
  window_shot="$OUT/window-$where-title.png"
  import -window "$(wine_game_window)" "$window_shot" 2>/dev/null || import -window root "$window_shot"
  echo "the window ($where): $window_size"
  # Its icon, in the title bar, the task bar and Alt+Tab, is the game's own
  # (the library loads the icon resource of its own name; Wine's generic
  # one showed while the resource had another).
  xprop -id "$(wine_game_window)" -f _NET_WM_ICON 32c _NET_WM_ICON >"$OUT/icon-$where.txt" 2>&1 || true
  python3 tests/windows/window_icon.py "$OUT/icon-$where.txt" "$BUILD/generated/skarvelin.ico" &&
    pass "$where: the window shows the game's icon" || fail "$where: the window's icon is not the game's"
  round_trip "$where, window start"
  [ "$where" = "openbox" ] || setup_prompt_at_once "$where"
  end_run
  grep -q '^fullscreen *= *0' <(tr -d '\r' <"$copy/skarvelin.ini" 2>/dev/null) &&
    pass "$where, window start: the last choice, a window, is saved" ||
    fail "$where, window start: fullscreen = 0 not saved"

  printf '[window]\r\nfullscreen = 1\r\n' >"$copy/skarvelin.ini"
  start_run "saved-$where"
  g=$(geometry)
  import -window root "$OUT/saved-$where-start.png"
  if [ "$g" = "1024x768+0+0" ] && on_black "$OUT/saved-$where-start.png"; then
    pass "$where, saved full screen: starts over the whole desktop, 3x on black"
  else fail "$where, saved full screen: starts as $g (see $OUT/saved-$where-start.png)"; fi
  same_colours "$OUT/saved-$where-start.png" "$window_shot" &&
    pass "$where, saved full screen: the window's colours" ||
    fail "$where, saved full screen: other colours than the window's (see $OUT/saved-$where-start.png)"
  # Full screen first here: F11 leaves it, then the round trip from the window.
  if switch F11 "window"; then pass "$where, saved full screen: F11 comes back to a window"
  else fail "$where, saved full screen: F11 does not leave full screen"; fi
  round_trip "$where, saved full screen"
  end_run
}

both_starts "no window manager"
# Then under a window manager, which frames the window and is asked by Wine
# to give a window the desktop's size the whole screen.
openbox >/dev/null 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null || true; wine_cleanup' EXIT
sleep 1
both_starts "openbox"

wine_summary "Windows full screen tests"
