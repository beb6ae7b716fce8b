#!/usr/bin/env bash
# players_agree.sh <check_audio> <file.mod>: the music must last as long in another module
# player as it does in the game. xmp (an independent player) reports the song's duration
# without playing it; check_audio --duration renders it through DUMB, as the game plays it,
# until it loops. The two must agree within a few seconds: a player that read the file as an
# older format, or a tempo command as a speed, would hear a song many times as long.
# Exits 77 (skipped) when xmp is not installed. Run by the music_players_agree test.
set -euo pipefail

tolerance=3  # seconds; xmp reports whole seconds

if [ "$#" -ne 2 ]; then
  echo "usage: $0 <check_audio> <file.mod>" >&2
  exit 2
fi
check_audio=$1
module=$2

if ! command -v xmp >/dev/null 2>&1; then
  echo "xmp is not installed: skipped"
  exit 77
fi

info=$(xmp --norc --nocmd --null --load-only "$module" </dev/null 2>&1)
echo "$info" | grep -E "^Module type|^Duration" || true
# "Duration     : 1min32s"
xmp_seconds=$(echo "$info" | sed -n 's/^Duration *: *\([0-9]*\)min\([0-9]*\)s.*/\1 * 60 + \2/p' |
  head -n 1)
if [ -z "$xmp_seconds" ]; then
  echo "FAIL: xmp reported no duration for $module"
  exit 1
fi
xmp_seconds=$((xmp_seconds))

ours=$("$check_audio" --duration "$module")
echo "xmp: ${xmp_seconds} s, DUMB: ${ours} s"

# Whole seconds are enough at this tolerance.
ours_whole=${ours%.*}
diff=$((xmp_seconds - ours_whole))
if [ "${diff#-}" -gt "$tolerance" ]; then
  echo "FAIL: the players disagree by ${diff#-} s (more than ${tolerance} s)"
  exit 1
fi
echo "players agree"
