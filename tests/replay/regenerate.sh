#!/usr/bin/env bash
# Makes every kept recording again, with the digests today's rules of play
# give. Run it after a change to the rules (a changed digest is the point of
# these recordings: look at which ones changed before committing them):
#
#     bash tests/replay/regenerate.sh build      # from the repository root
#
# The argument is a build folder holding `replay` and data/. Each row below
# is one recording: its name, the level (1..21), frames of play, the seed of
# the made-up input, and options of `replay --make`.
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

cd "$build"
for row in "${RECORDINGS[@]}"; do
    read -r name level frames seed options <<<"$row"
    # shellcheck disable=SC2086  # the options are words
    ./replay --make "$here/$name.skrec" "$level" "$frames" "$seed" ${options:-} >/dev/null 2>&1 ||
        { echo "could not make $name" >&2; exit 1; }
    ./replay "$here/$name.skrec" 2>/dev/null | tail -n 2
done
