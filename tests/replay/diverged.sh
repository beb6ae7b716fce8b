#!/usr/bin/env bash
# A replay that goes another way says so and names where: a damaged
# checkpoint, a changed action and a damaged end are each reported with the
# frame of the first digest that differs, and the replay fails.
# Usage: diverged.sh [EMULATOR] /path/to/replay (run from the build folder,
# for data/); a cross build names qemu-user as the emulator.
set -u
replay=("$@")
source_file=$(dirname "$0")/level01.skrec
work=$(mktemp -d /tmp/skarvelin-diverged.XXXXXX)
trap 'rm -rf "$work"' EXIT
fails=0

# Little-endian 32-bit number at a byte offset of a file.
u32_at() {
    od -A n -t u4 -j "$2" -N 4 "$1" | tr -d ' '
}

# Writes one byte (0..255) at an offset, in place.
poke() {
    printf "$(printf '\\%03o' "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# check NAME FILE PATTERN: the replay of FILE fails and its messages match PATTERN.
check() {
    local name=$1 file=$2 pattern=$3 status
    "${replay[@]}" "$file" >"$work/out" 2>"$work/err"
    status=$?
    if [ "$status" -eq 1 ] && grep -q -E -- "$pattern" "$work/out" "$work/err"; then
        echo "ok    $name"
    else
        echo "FAIL  $name (status $status)"
        grep -v '^Loading' "$work/err" | tail -n 5
        fails=$((fails + 1))
    fi
}

runs=$(u32_at "$source_file" 16)
frames=$(u32_at "$source_file" 12)
checks_at=$((28 + 4 * runs))
[ "$frames" -ge 1024 ] || { echo "FAIL  level01.skrec has only $frames frames"; exit 1; }

# The second checkpoint (after frame 512) changed: frames 257..512 are named.
cp "$source_file" "$work/checkpoint.skrec"
poke "$work/checkpoint.skrec" $((checks_at + 4)) $(($(od -A n -t u1 -j $((checks_at + 4)) -N 1 "$source_file") ^ 1))
check "damaged checkpoint after frame 512" "$work/checkpoint.skrec" \
    'within frames 257\.\.512 .*after frame 512\)'
# ... with what the recording holds there and what play had, for a CI log.
check "the recording's frame 512 and play's state there are named" "$work/checkpoint.skrec" \
    'at frame 512 it holds actions [^ ]+ and digest [0-9a-f]{8}$'
check "play's level, lives, score and ship at frame 512 are named" "$work/checkpoint.skrec" \
    '^Playback: play had digest [0-9a-f]{8} there: level 1, [0-9]+ lives, score -?[0-9]+, ship [a-z ]+ at \(-?[0-9]+, -?[0-9]+\), weapon [123]$'

# A run of actions early in the game changed (fire and hyperspace in a run
# that starts well before frame 256): play differs from the first checkpoint on.
cp "$source_file" "$work/action.skrec"
offset=28
start=0
for ((i = 0; i < runs; i++)); do
    length=$(od -A n -t u2 -j "$offset" -N 2 "$source_file" | tr -d ' ')
    [ $((start + length)) -ge 60 ] && break
    start=$((start + length))
    offset=$((offset + 4))
done
poke "$work/action.skrec" $((offset + 2)) $(($(od -A n -t u1 -j $((offset + 2)) -N 1 "$source_file") ^ 0x30))
check "changed actions in frames $start.. named at the first checkpoint" "$work/action.skrec" \
    'within frames 1\.\.256 .*after frame 256\)'

# Only the final digest damaged: every checkpoint agrees, the end does not.
cp "$source_file" "$work/end.skrec"
poke "$work/end.skrec" 20 $(($(od -A n -t u1 -j 20 -N 1 "$source_file") ^ 1))
check "damaged final digest" "$work/end.skrec" 'recorded end was score'

# The file cut short is refused as truncated, before any play.
head -c $((checks_at + 2)) "$source_file" >"$work/short.skrec"
check "truncated file refused" "$work/short.skrec" 'truncated'

exit "$fails"
