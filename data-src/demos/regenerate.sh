#!/usr/bin/env bash
# Makes the attract mode's demos again with the project's own pilot, and
# checks that each still shows what it was chosen for. Run it after a change
# to the rules of play makes one of them diverge (ctest's replay_demo_* tests
# then fail), and look at them in the window before committing:
#
#     bash data-src/demos/regenerate.sh build      # from the repository root
#
# Each row: the demo's name, the level it starts on (1 to 21), its frames,
# the seed `replay --make` asks for (it drives only random input, so with the
# pilot flying every frame any seed makes the same demo), and the options: the
# pilot flies every frame (--pilot), after holding nothing for --idle frames
# so the landers can seize a humanoid.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: regenerate.sh BUILD_DIR}" && pwd)

DEMOS=(
    "demo_rescue  2 2400 7 --pilot --lives 3 --idle 1750"  # a seizure, then the carrier shot and the humanoid freed
    "demo_swarm   8 2400 7 --pilot --lives 3"              # the crowded waves of "Gathering"
    "demo_boss    4 2400 7 --pilot --lives 3 --idle 470"   # a seizure, then the boss of "Swarm"
)

# What each demo must show, as the sights line of `replay --make` prints
# them: a pattern each one must match. When new rules take one away, change
# the row's level or idle frames until it shows again.
declare -A MUST_SHOW=(
    [demo_rescue]='seizure [0-9]+, rescue [0-9]+'
    [demo_swarm]='seizure [0-9]+'
    [demo_boss]='seizure [0-9]+, .*boss [0-9]+'
)

cd "$build"
status=0
for row in "${DEMOS[@]}"; do
    read -r name level frames seed options <<<"$row"
    # shellcheck disable=SC2086  # the options are words
    out=$(./replay --make "$here/$name.skrec" "$level" "$frames" "$seed" $options 2>/dev/null) ||
        { echo "could not make $name" >&2; exit 1; }
    echo "$name: $(echo "$out" | grep '^sights')"
    echo "$out" | grep -q -E -- "${MUST_SHOW[$name]}" && continue
    echo "$name no longer shows ${MUST_SHOW[$name]}: choose another row for it" >&2
    status=1
done
exit "$status"
