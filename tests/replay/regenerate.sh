#!/usr/bin/env bash
# Makes every kept recording again, with the digests today's rules of play
# give. Run it after a change to the rules (a changed digest is the point of
# these recordings: look at which ones changed before committing them):
#
#     bash tests/replay/regenerate.sh build      # from the repository root
#
# The argument is a build folder holding `make_demo`, `replay` and data/.
# Each row below makes one recording: its name, the level it starts on (1 to
# 21), how many frames it plays, the number its made-up input grows from, and
# any options for `make_demo`.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: regenerate.sh BUILD_DIR}" && pwd)

RECORDINGS=(
    "level01          1  3000  12345"           # the first level, 1005 lives
    "level03_gameover 3  3000  5 --lives 2"     # two lives: ends in game over
    "level04_boss     4  6000  22"              # the boss, the bonus screen, the survival wave after
    "level05_survival 5  3000  777"             # a survival wave and the level after it
    "level08          8  4000  4242"            # a boss level's crowded waves
    "level12_noaliens 12 2000  99 --no-aliens"  # option -N: the humanoids alone
)

# What a recording's game must still show for the recording to keep its
# purpose (the end-to-end screens test plays level04_boss to its bonus
# screen): lines of its replay's output, separated by |, each of which must
# appear. When new rules take one away, pick another seed in the table.
declare -A MUST_SHOW=(
    [level04_boss]='^CREATE BOSS$|^LEVEL #5$'
    [level05_survival]='^LEVEL #6$'
)

cd "$build"
status=0
for row in "${RECORDINGS[@]}"; do
    read -r name level frames seed options <<<"$row"
    # shellcheck disable=SC2086  # the options are words
    ./make_demo "$here/$name.skrec" "$level" "$frames" "$seed" ${options:-} >/dev/null 2>&1 ||
        { echo "could not make $name" >&2; exit 1; }
    out=$(./replay "$here/$name.skrec" 2>/dev/null)
    echo "$out" | tail -n 2
    pattern=${MUST_SHOW[$name]:-}
    [ -z "$pattern" ] && continue
    IFS='|' read -r -a needed <<<"$pattern"
    for line in "${needed[@]}"; do
        echo "$out" | grep -q -E -- "$line" && continue
        echo "$name no longer shows $line: choose another seed for it" >&2
        status=1
    done
done
exit "$status"
