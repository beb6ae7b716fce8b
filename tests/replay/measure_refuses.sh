#!/usr/bin/env bash
# The demos' measure refuses what a watcher would call a dull or a broken
# demo, each fault named by the check it fails, while the kept demos pass:
# a ship left idle at the start (the old rescue demo's half minute over
# water), a demo cut short, a ship sitting under the landers' fire until
# its last life is gone, and a file that no longer plays as recorded.
# Usage: measure_refuses.sh /path/to/make_demo [EMULATOR] /path/to/replay
# (run from the build folder, for data/).
set -u
make_demo=$1
shift
replay=("$@")
demos=$(cd "$(dirname "$0")/../../data-src/demos" && pwd)
work=$(mktemp -d /tmp/skarvelin-measure.XXXXXX)
trap 'rm -rf "$work"' EXIT
fails=0

# Flips the low bit of one byte of a file, in place.
flip() {
    local byte
    byte=$(od -A n -t u1 -j "$2" -N 1 "$1" | tr -d ' ')
    printf "$(printf '\\%03o' $((byte ^ 1)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# Recordings to measure: each made here (make_demo's arguments after its name)
# or, for "damaged", the swarm demo with its first checkpoint changed.
# Each row: name, how it is made, and the lines the measure must print,
# separated by ;.
CASES=(
    "idle|2 2400 7 --idle 2400|check longest still stretch .* FAILS;check frames from a level start to the first action: .* FAILS;^measure: FAIL"
    "short|8 600 7 --pilot|check frames of play: 600 .* FAILS;check longest still stretch .* ok;^measure: FAIL"
    "ships_lost|20 3000 7 --idle 3000 --lives 3|check ships lost: 3 .* FAILS;ends in game over;^measure: FAIL"
    "damaged|damaged|plays another way \\(the digest after frame 256 differs\\);^measure: FAIL"
)

for row in "${CASES[@]}"; do
    IFS='|' read -r name how expected <<<"$row"
    file=$work/$name.skrec
    if [ "$how" = damaged ]; then
        cp "$demos/demo_swarm.skrec" "$file"
        runs=$(od -A n -t u4 -j 16 -N 4 "$file" | tr -d ' ')
        flip "$file" $((28 + 4 * runs))
    else
        # shellcheck disable=SC2086  # the options are words
        "$make_demo" "$file" $how >/dev/null 2>&1 || { echo "FAIL  $name: could not make it"; fails=$((fails + 1)); continue; }
    fi
    "${replay[@]}" --measure "$file" >"$work/$name.out" 2>/dev/null
    status=$?
    missing=""
    IFS=';' read -r -a lines <<<"$expected"
    for line in "${lines[@]}"; do
        grep -q -E -- "$line" "$work/$name.out" || missing="$missing [$line]"
    done
    if [ "$status" -eq 1 ] && [ -z "$missing" ]; then
        echo "ok    $name refused"
    else
        echo "FAIL  $name (status $status, missing:$missing)"
        grep -E '^(summary|check|measure)' "$work/$name.out" | sed 's/^/      /'
        fails=$((fails + 1))
    fi
done

# The kept demos pass, and --shots keeps a screen for every second of one.
for demo in "$demos"/*.skrec; do
    name=$(basename "$demo" .skrec)
    if "${replay[@]}" --measure "$demo" --shots "$work/$name" >"$work/$name.out" 2>/dev/null; then
        echo "ok    $name passes"
    else
        echo "FAIL  $name does not pass"
        grep -E '^(summary|check|measure)' "$work/$name.out" | sed 's/^/      /'
        fails=$((fails + 1))
    fi
    seconds=$(grep -c '^second ' "$work/$name.out")
    screens=$(find "$work/$name" -name '*.png' 2>/dev/null | wc -l)
    if [ "$seconds" -gt 0 ] && [ "$screens" -eq "$seconds" ]; then
        echo "ok    $name: $screens screens for $seconds seconds"
    else
        echo "FAIL  $name: $screens screens for $seconds seconds"
        fails=$((fails + 1))
    fi
done

echo "$(( ${#CASES[@]} + 2 * $(find "$demos" -name '*.skrec' | wc -l) - fails )) passed, $fails failed"
exit $((fails > 0))
