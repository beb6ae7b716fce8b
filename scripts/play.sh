#!/usr/bin/env bash
# From a fresh clone to the game in one command:
#   bash scripts/play.sh [game options]
# Installs what is missing (scripts/setup.sh), configures build/ the first
# time and brings the game up to date (compiling only what changed since),
# then starts build/skarvelin with the options given, from the folder this
# was run in (so -R and -P take paths as the player types them).
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/setup.sh
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j2 --target skarvelin
cd "$here"
exec "$root/build/skarvelin" "$@"
