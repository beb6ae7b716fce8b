#!/usr/bin/env bash
# The folders under src/ are layers; a file may include only from its own
# layer or the ones below it. Prints every include that reaches up and fails
# when there is one.
#   shell > ui > player, alien > state, display, audio > platform
set -u
src="${1:-$(dirname "$0")/../src}"

rank() {
    case "$1" in
        shell) echo 5 ;;
        ui) echo 4 ;;
        player | alien) echo 3 ;;
        state | display | audio) echo 2 ;;
        platform) echo 1 ;;
        *) echo 0 ;;
    esac
}

bad=0
while IFS=: read -r file _ line; do
    from=$(basename "$(dirname "$file")")
    to=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
    if [ "$(rank "$to")" -eq 0 ] || [ "$(rank "$from")" -eq 0 ]; then
        echo "unknown layer: $file: $line"
        bad=1
    elif [ "$(rank "$to")" -gt "$(rank "$from")" ]; then
        echo "reaches up: $file: $line"
        bad=1
    fi
done < <(grep -rnE '#include "[a-z_]+/' "$src")
[ "$bad" -eq 0 ] && echo "every include points down"
exit "$bad"
