#!/usr/bin/env bash
# Makes the attract mode's demos again with the project's own pilot, and
# refuses any that a watcher would find dull or that no longer shows what it
# was chosen for. Run it after a change to the rules of play makes one of
# them diverge (ctest's replay_demo_* tests then fail):
#
#     bash data-src/demos/regenerate.sh build [SHOTS_DIR]   # from the repository root
#
# Each row: the demo's name, the level it starts on (1 to 21), its frames at
# most (the demo ends sooner where its level is cleared, as the attract mode
# ends it there), the seed `make_demo` asks for (it drives only random
# input, so with the pilot flying every frame any seed makes the same demo),
# and the pilot's options: --pilot flies every frame; --let-seize holds its
# fire after an opening burst and stays by the landers going for humanoids
# until one is seized in view and shot free; --leave-pods never shoots a pod
# (so no podlet leaves its wide-turning slot to the boss).
#
# Every demo made is then measured (`replay --measure`): no more than 90
# frames in a row without the ship moving, a burst or an alien moving on
# screen; an alien on screen or a burst within 60 frames of the level start;
# 30 to 60 seconds long; at most one ship lost; aliens on screen in three
# seconds out of four. A demo that fails is put back as it was and the
# script exits with status 1. With SHOTS_DIR, the screen of every second of
# each demo is kept as SHOTS_DIR/<demo>/NNN.png: look at them before
# committing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: regenerate.sh BUILD_DIR [SHOTS_DIR]}" && pwd)
shots=${2:-}
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(cd "$shots" && pwd)

DEMOS=(
    "demo_swarm   8 2400 7 --pilot"                           # "Gathering": into the crowds of landers
    "demo_boss    4 3600 7 --pilot --let-seize --leave-pods"  # a seizure shot free, then the boss of "Swarm"
    "demo_rescue 14 2400 7 --pilot --let-seize"               # "Influx": a seizure in view, the carrier shot, the humanoid lands
)

# What each demo must show besides the measure's checks, as lines of the
# measure's summary: patterns separated by ;, each of which must match. When new rules take
# one away, change the row's level or options until it shows again.
declare -A MUST_SHOW=(
    [demo_swarm]='kills ([4-9][0-9]|[1-9][0-9]{2,})'
    [demo_boss]='rescues [1-9][0-9]* \([1-9][0-9]* in view\);boss destroyed 1'
    [demo_rescue]='seizures [1-9][0-9]* \([1-9][0-9]* in view\);rescues [1-9][0-9]* \([1-9][0-9]* in view\);landed [1-9][0-9]* \([1-9][0-9]* in view\)'
)

cd "$build"
work=$(mktemp -d /tmp/skarvelin-demos.XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
for row in "${DEMOS[@]}"; do
    read -r name level frames seed options <<<"$row"
    demo=$here/$name.skrec
    cp "$demo" "$work/$name.kept"
    # shellcheck disable=SC2086  # the options are words
    ./make_demo "$demo" "$level" "$frames" "$seed" $options >"$work/$name.made" 2>&1 ||
        { cat "$work/$name.made" >&2; echo "could not make $name" >&2; exit 1; }
    measure_options=()
    [ -n "$shots" ] && rm -rf "${shots:?}/$name" && measure_options=(--shots "$shots/$name")
    ok=1
    ./replay --measure "$demo" "${measure_options[@]}" >"$work/$name.measure" 2>/dev/null || ok=0
    echo "$name:"
    grep -E '^(summary|check)' "$work/$name.measure" | sed 's/^/    /'
    IFS=';' read -r -a needed <<<"${MUST_SHOW[$name]}"
    for pattern in "${needed[@]}"; do
        grep -q -E -- "^summary: .*$pattern" "$work/$name.measure" && continue
        echo "    does not show: $pattern" >&2
        ok=0
    done
    if [ "$ok" -eq 0 ]; then
        echo "$name is refused (kept as it was): change its row" >&2
        cp "$work/$name.kept" "$demo"
        status=1
    fi
done
exit "$status"
