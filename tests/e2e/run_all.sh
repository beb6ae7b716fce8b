#!/usr/bin/env bash
# Runs every end-to-end test (tests/e2e/test_*.sh) against the real binary in
# one Xvfb server. Usage: run_all.sh /path/to/skarvelin
set -u
here=$(cd "$(dirname "$0")" && pwd)
export GAME_BIN=$(readlink -f "$1")
export DATA_SRC=$(dirname "$GAME_BIN")/data
export WM_CLOSE=$(dirname "$GAME_BIN")/wm_close
export FAKE_JOYSTICK_LIB=$(dirname "$GAME_BIN")/fake_joystick.so
export SOUND_LEVELS=$(dirname "$GAME_BIN")/sound_levels
export E2E_ARTIFACTS=${E2E_ARTIFACTS:-$(dirname "$GAME_BIN")/e2e-artifacts}
mkdir -p "$E2E_ARTIFACTS"

for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh"; exit 1; }
done

source "$here/lib.sh"
e2e_own_desktop 320x240
trap 'kill $E2E_DESKTOP_PID 2>/dev/null' EXIT

passed=0
failed=0
for t in "$here"/test_*.sh; do
    echo "== $(basename "$t")"
    if bash "$t"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "end-to-end files: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
