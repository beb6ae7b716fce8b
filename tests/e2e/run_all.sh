#!/usr/bin/env bash
# Runs end-to-end test files against the real binary, one after another, each
# on a 320x240 Xvfb desktop of its own:
#   run_all.sh /path/to/skarvelin               every tests/e2e/test_*.sh
#   run_all.sh /path/to/skarvelin test_hall.sh  only the files named
# CTest runs each file as a test of its own through this script (e2e_<name>,
# label e2e), two at a time under `ctest -j2`: with a desktop each, the two
# files' windows, keyboard focus and key presses never meet. A file's
# screenshots go to E2E_ARTIFACTS/<file name>/ (default: e2e-artifacts beside
# the binary), so two files never write the same picture either.
set -u
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 1 ] || { echo "usage: $0 /path/to/skarvelin [test_NAME.sh ...]"; exit 2; }
GAME_BIN=$(readlink -f "$1")
shift
bin_dir=$(dirname "$GAME_BIN")
export GAME_BIN
export DATA_SRC=$bin_dir/data
export WM_CLOSE=$bin_dir/wm_close
export FAKE_JOYSTICK_LIB=$bin_dir/fake_joystick.so
export SOUND_LEVELS=$bin_dir/sound_levels
export HOLD_OPEN_LIB=$bin_dir/hold_open.so
artifacts=${E2E_ARTIFACTS:-$bin_dir/e2e-artifacts}

for tool in Xvfb xdotool xdpyinfo import convert; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh"; exit 1; }
done

files=()
for f in "$@"; do
    case $f in
    */*) files+=("$f") ;;
    *) files+=("$here/$f") ;;
    esac
done
[ "${#files[@]}" -gt 0 ] || files=("$here"/test_*.sh)

passed=0
failed=0
for test_file in "${files[@]}"; do
    name=$(basename "$test_file" .sh)
    echo "== $name.sh"
    start=$SECONDS
    # A subshell per file: its desktop goes with it, whatever the file leaves.
    (
        # shellcheck source=lib.sh
        source "$here/lib.sh"
        export E2E_ARTIFACTS=$artifacts/$name
        mkdir -p "$E2E_ARTIFACTS"
        e2e_own_desktop 320x240 || exit 1
        trap 'kill $E2E_DESKTOP_PID 2>/dev/null; wait $E2E_DESKTOP_PID 2>/dev/null' EXIT
        bash "$test_file"
    )
    status=$?
    echo "== $name.sh: $((SECONDS - start)) s"
    if [ "$status" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "end-to-end files: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
