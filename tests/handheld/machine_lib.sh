#!/usr/bin/env bash
# Helpers for tests that run programs inside the emulated handheld machines
# of scripts/machines.sh: boot one with a share folder, wait for what its
# serial line says or for files it writes, type on its keyboard, take what
# its display shows, and wait for its end. Sourced by the handheld tests.
#
# One machine at a time is the current one, held in these variables, which
# machine_boot sets (a test that runs two saves and restores them):
#   MACHINE_ARCH   amd64 or arm64
#   MACHINE_SHARE  the host folder the guest has as /share
#   MACHINE_RUN    a folder of the host's own: serial.log (the kernel log and
#                  everything the guest says on its serial line), qemu.log,
#                  qmp.sock, steps.log (each step of these helpers, timed)
#   MACHINE_PID    the process that runs QEMU (a timeout(1) around it)
#   MACHINE_STATUS after machine_wait_end: the share's run.status, "none"
#                  when the guest wrote none, or "timeout"
# The guest runs SHARE/run.sh on tty1 (see tests/handheld/guest/init.sh),
# with MACHINE_ARCH and MACHINE_SERIAL (its serial line's device) set and the
# guest tools (uinput_pad, js_read, fb_grab, fb_mode) on its PATH.
# MACHINE_MEMORY, MACHINE_CPUS and MACHINE_APPEND size the machine and add to
# its kernel's command line (see scripts/machines.sh); MACHINE_QUIET=1 keeps
# the timed steps out of stderr (they still go to steps.log).

MACHINE_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/../../scripts/lib.sh
. "$MACHINE_LIB_DIR/../../scripts/lib.sh" # project_version
MACHINES_SH=$MACHINE_LIB_DIR/../../scripts/machines.sh
# Debian's own python3 (scripts/machines.sh installs it): a python3 found
# first on PATH may be a version manager's shim that takes a second to start,
# which every key press would wait for.
MACHINE_PYTHON=${MACHINE_PYTHON:-$(command -v /usr/bin/python3 || command -v python3)}

# Seconds since the current machine's boot began, with two decimals.
machine_elapsed() {
    awk "BEGIN { printf \"%.2f\", $(date +%s.%N) - ${MACHINE_T0:-$(date +%s.%N)} }"
}

# Writes a line, timed from the boot, to stderr and the machine's steps.log.
machine_log() {
    local line
    line=$(printf '[%7ss] %s: %s' "$(machine_elapsed)" "${MACHINE_ARCH:-machine}" "$*")
    [ -n "${MACHINE_QUIET:-}" ] || echo "$line" >&2
    [ -n "${MACHINE_RUN:-}" ] && echo "$line" >>"$MACHINE_RUN/steps.log"
    return 0
}

# Makes the machines if they are not made yet (quick when they are); its
# output goes to MACHINE_SETUP_LOG (default /dev/null) unless it fails.
machine_setup() {
    local log
    log=$(mktemp /tmp/skarvelin-machines-setup.XXXXXX)
    if ! bash "$MACHINES_SH" setup "$@" >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        return 1
    fi
    [ -n "${MACHINE_SETUP_LOG:-}" ] && cat "$log" >>"$MACHINE_SETUP_LOG"
    rm -f "$log"
}

# Boots ARCH's machine in the background: machine_boot ARCH SHARE TIMEOUT
# [QEMU_ARGS...]. SHARE becomes the guest's /share (its old run.status is
# removed); QEMU is killed after TIMEOUT seconds whatever happens. Returns
# when QEMU listens on its QMP socket, or 1 when it ended before.
machine_boot() {
    local arch=$1 share=$2 timeout=$3 i
    shift 3
    MACHINE_ARCH=$arch
    MACHINE_SHARE=$(cd "$share" && pwd)
    MACHINE_RUN=$(mktemp -d "${TMPDIR:-/tmp}/skarvelin-machine-$arch.XXXXXX")
    MACHINE_STATUS=""
    rm -f "$MACHINE_SHARE/run.status"
    MACHINE_T0=$(date +%s.%N)
    machine_log "booting (share $MACHINE_SHARE, run folder $MACHINE_RUN, at most ${timeout}s)"
    timeout -k 5 "$timeout" bash "$MACHINES_SH" run "$arch" "$MACHINE_SHARE" "$MACHINE_RUN" "$@" \
        >"$MACHINE_RUN/qemu.log" 2>&1 &
    MACHINE_PID=$!
    for ((i = 0; i < 300; i++)); do
        [ -S "$MACHINE_RUN/qmp.sock" ] && return 0
        kill -0 "$MACHINE_PID" 2>/dev/null || break
        sleep 0.1
    done
    machine_log "QEMU did not start: $(tail -n 5 "$MACHINE_RUN/qemu.log")"
    return 1
}

# Whether the current machine's QEMU is still running.
machine_running() {
    [ -n "${MACHINE_PID:-}" ] && kill -0 "$MACHINE_PID" 2>/dev/null
}

# Whether the serial log has a line matching the extended regex PATTERN. The
# serial line ends its lines with CR LF; the CR is dropped first, so that a
# pattern may end with $.
machine_serial_has() {
    grep -a -q -E -- "$1" < <(tr -d '\r' <"$MACHINE_RUN/serial.log" 2>/dev/null)
}

# Waits until the serial log has a line matching the extended regex PATTERN:
# machine_wait_log PATTERN [TIMEOUT] (seconds, default 60). Fails at once
# when the machine has ended without it.
machine_wait_log() {
    local pattern=$1 timeout=${2:-60} i
    for ((i = 0; i < timeout * 10; i++)); do
        if machine_serial_has "$pattern"; then
            machine_log "serial said /$pattern/"
            return 0
        fi
        if ! machine_running; then
            machine_serial_has "$pattern" && return 0
            machine_log "ended without /$pattern/ on the serial line"
            return 1
        fi
        sleep 0.1
    done
    machine_log "no /$pattern/ on the serial line in ${timeout}s"
    return 1
}

# Waits for the init's "ready" line (the share mounted, the modules loaded):
# machine_wait_ready [TIMEOUT] (default 120). Sets MACHINE_BOOT_SECONDS to the
# host's time from the start of QEMU to that line.
machine_wait_ready() {
    machine_wait_log '^machine: \[[0-9.]+\] ready$' "${1:-120}" || return 1
    MACHINE_BOOT_SECONDS=$(machine_elapsed)
    machine_log "booted in ${MACHINE_BOOT_SECONDS}s (guest uptime $(grep -a -o -E '^machine: \[[0-9.]+\] ready' "$MACHINE_RUN/serial.log" | grep -o -E '[0-9.]+')s)"
}

# Waits until a file exists in the share: machine_wait_file NAME [TIMEOUT]
# (NAME relative to the share, or absolute; TIMEOUT seconds, default 60).
machine_wait_file() {
    local file=$1 timeout=${2:-60} i
    [[ $file == /* ]] || file=$MACHINE_SHARE/$file
    for ((i = 0; i < timeout * 10; i++)); do
        if [ -e "$file" ]; then
            machine_log "found $file"
            return 0
        fi
        machine_running || { [ -e "$file" ] && return 0; machine_log "ended without $file"; return 1; }
        sleep 0.1
    done
    machine_log "no $file in ${timeout}s"
    return 1
}

# Talks to the current machine's QMP socket: each argument is a command as
# JSON, or "sleep:MS" to wait between two. Prints nothing; fails with QEMU's
# error on stderr when a command is refused (status 1), or with status 3 when
# QEMU went away meanwhile (the guest powered off).
machine_qmp() {
    "$MACHINE_PYTHON" - "$MACHINE_RUN/qmp.sock" "$@" <<'EOF'
import json, socket, sys, time

def answer(stream):
    # Events come in between; the answer is the first line with return or error.
    while True:
        line = stream.readline()
        if not line:
            raise ConnectionResetError
        reply = json.loads(line)
        if "return" in reply or "error" in reply:
            return reply

def run(stream, command):
    stream.write(json.dumps(command) + "\n")
    stream.flush()
    reply = answer(stream)
    if "error" in reply:
        sys.exit("machine_qmp: %s: %s" % (command["execute"], reply["error"].get("desc")))

try:
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect(sys.argv[1])
    stream = sock.makefile("rw")
    stream.readline()  # the greeting
    run(stream, {"execute": "qmp_capabilities"})
    for arg in sys.argv[2:]:
        if arg.startswith("sleep:"):
            time.sleep(int(arg[6:]) / 1000)
        else:
            run(stream, json.loads(arg))
except (ConnectionError, FileNotFoundError):
    print("machine_qmp: QEMU is gone", file=sys.stderr)
    sys.exit(3)
EOF
}

# The QMP event that presses (DOWN true) or lets go of a key.
machine_key_event() {
    printf '{"type":"key","data":{"down":%s,"key":{"type":"qcode","data":"%s"}}}' "$1" "$2"
}

# Types keys on the machine's keyboard: machine_send_keys HOLD_MS KEY...
# Each KEY is QEMU's name for it (a..z, 0..9, ret, esc, spc, tab, backspace,
# up, down, left, right, shift, ctrl, alt, f1..f12, minus, ...), or names
# joined by + to hold together (shift+a, alt+ret). Each is held HOLD_MS
# milliseconds, then let go for MACHINE_KEY_GAP_MS (default 100): the game
# polls once a frame, so a key shorter than a frame or two may be missed.
machine_send_keys() {
    local hold=$1 gap=${MACHINE_KEY_GAP_MS:-100} key name args=() down up i names
    shift
    for key in "$@"; do
        IFS=+ read -r -a names <<<"$key"
        down="" up=""
        for name in "${names[@]}"; do
            down+="${down:+,}$(machine_key_event true "$name")"
        done
        for ((i = ${#names[@]} - 1; i >= 0; i--)); do
            up+="${up:+,}$(machine_key_event false "${names[i]}")"
        done
        args+=("{\"execute\":\"input-send-event\",\"arguments\":{\"events\":[$down]}}" "sleep:$hold"
            "{\"execute\":\"input-send-event\",\"arguments\":{\"events\":[$up]}}" "sleep:$gap")
    done
    machine_log "keys $* (held ${hold} ms)"
    machine_qmp "${args[@]}" 2>"$MACHINE_RUN/qmp.err" && return 0
    # A key that ends the guest's program (Enter on a last prompt) can power
    # the machine off before its release is sent; the press did its work.
    if [ $? = 3 ]; then
        for ((i = 0; i < 30; i++)); do machine_running || break; sleep 0.1; done
        if ! machine_running; then
            machine_log "the machine ended while the keys were sent"
            return 0
        fi
    fi
    cat "$MACHINE_RUN/qmp.err" >&2
    return 1
}

# Saves what the machine's display shows as a PNG: machine_screendump FILE.
# On arm64 that is the virtio GPU's picture, the frame buffer as the player
# sees it. amd64 has no display card, and QEMU refuses ("no console to take a
# screendump from"): its vfb is read with fb_grab inside the guest.
machine_screendump() {
    local file=$1 ppm=$MACHINE_RUN/screendump.ppm
    rm -f "$ppm"
    machine_qmp "{\"execute\":\"screendump\",\"arguments\":{\"filename\":\"$ppm\"}}" || return 1
    convert "$ppm" "$file" || return 1
    machine_log "screendump $file ($(identify -format '%wx%h' "$file"))"
}

# Stops the current machine's QEMU now (TERM, then KILL) and waits for it.
machine_kill() {
    local i
    [ -n "${MACHINE_PID:-}" ] || return 0
    if kill -0 "$MACHINE_PID" 2>/dev/null; then
        kill "$MACHINE_PID" 2>/dev/null
        for ((i = 0; i < 50; i++)); do kill -0 "$MACHINE_PID" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$MACHINE_PID" 2>/dev/null
        machine_log "killed"
    fi
    wait "$MACHINE_PID" 2>/dev/null
    MACHINE_PID=""
}

# Waits for the machine to power off by itself: machine_wait_end [TIMEOUT]
# (seconds, default 60). Sets MACHINE_STATUS to run.sh's exit status as the
# guest wrote it, "none" when it wrote none (no run.sh, a failed mount, a
# panic), or "timeout" after killing a machine that did not end in time;
# returns 0 when the machine ended by itself.
machine_wait_end() {
    local timeout=${1:-60} i
    for ((i = 0; i < timeout * 10; i++)); do
        machine_running || break
        sleep 0.1
    done
    if machine_running; then
        machine_kill
        MACHINE_STATUS=timeout
        machine_log "did not end in ${timeout}s"
        return 1
    fi
    wait "$MACHINE_PID" 2>/dev/null
    MACHINE_PID=""
    MACHINE_STATUS=$(cat "$MACHINE_SHARE/run.status" 2>/dev/null || echo none)
    machine_log "ended, run.sh status $MACHINE_STATUS"
}

# The colour of a picture's pixel at "X,Y" as "R,G,B" (0..255).
pixel() {
    convert "$1" -format "%[fx:int(255*p{$2}.r+0.5)],%[fx:int(255*p{$2}.g+0.5)],%[fx:int(255*p{$2}.b+0.5)]" info:
}

# Whether the picture's pixels at the given "X,Y=R,G,B" places are those colours.
pixels_are() {
    local file=$1 spot got
    shift
    for spot in "$@"; do
        got=$(pixel "$file" "${spot%%=*}")
        [ "$got" = "${spot#*=}" ] || { echo "    $file at ${spot%%=*}: $got, not ${spot#*=}" >&2; return 1; }
    done
}

# The arguments the bundles' machine tests share: machine_take_arguments
# HOST_BUILD HANDHELD_BUILD ARTIFACTS [ARCH]... sets host_build, handheld and
# artifacts (made when missing) to absolute paths, and arches to the
# architectures named (amd64 and arm64 when none). Called by test_console.sh
# and test_framebuffers.sh first thing.
# shellcheck disable=SC2034 # the variables are the calling test's
machine_take_arguments() {
    host_build=$(cd "$1" && pwd)
    handheld=$(cd "$2" && pwd)
    mkdir -p "$3"
    artifacts=$(cd "$3" && pwd)
    shift 3
    arches=("$@")
    [ "${#arches[@]}" -gt 0 ] || arches=(amd64 arm64)
}

# Unpacks a handheld bundle as a guest's game folder: machine_unpack_bundle
# ARCHIVE SHARE [RECORDING]. SHARE is made afresh with the bundle's folder as
# SHARE/game, an empty SHARE/out for what the guest writes, and RECORDING,
# when given, as SHARE/rec.skrec. Called by test_console.sh,
# test_framebuffers.sh and test_pads.sh before each boot.
machine_unpack_bundle() {
    local archive=$1 share=$2 recording=${3:-}
    rm -rf "$share"
    mkdir -p "$share/out"
    tar -xzf "$archive" -C "$share"
    mv "$share"/skarvelin-*/ "$share/game"
    [ -z "$recording" ] || cp "$recording" "$share/rec.skrec"
}

# Prints what every guest script of the handheld tests starts with (busybox
# sh, run on tty1 by the guest's init): `out`, the share's folder for what
# the guest writes; `say TEXT`, a line on the serial line for the host;
# `running`, whether the game started last ($game) still runs (not ended, nor
# ended and unwaited for); `wait_line FILE ERE SECONDS`, a wait for a line in
# FILE; `start_game NAME ARGS...`, the game started on tty1 in the
# background, its output in out/NAME.out and out/NAME.err. Options:
#   --give-up   wait_line gives up at once, with or without the line, when
#               the game has ended (for tests where a game may end at start)
#   --pad       uinput_pad started on a pipe, so that the script presses the
#               pad's buttons with `pad WORDS...` when the game is ready for
#               them (tests/handheld/guest/uinput_pad.c), and waited for
# Called by the guest scripts of test_console.sh, test_framebuffers.sh and
# test_pads.sh.
machine_guest_prelude() {
    local give_up=0 pad=0
    while [ "$#" -gt 0 ]; do
        case $1 in
        --give-up) give_up=1 ;;
        --pad) pad=1 ;;
        esac
        shift
    done
    echo "give_up=$give_up"
    cat <<'GUEST'
out=/share/out
say() { echo "test: $*" >$MACHINE_SERIAL; }
running() { [ -e /proc/$game ] && ! grep -q ') Z' /proc/$game/stat; }
wait_line() {
    i=0
    while ! grep -q -E -- "$2" "$1" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt $(($3 * 10)) ] && { say "no /$2/ in $1"; return 1; }
        [ $give_up = 0 ] || running || { grep -q -E -- "$2" "$1" 2>/dev/null; return; }
        sleep 0.1
    done
}
start_game() {
    name=$1
    shift
    (cd /share/game && exec ./skarvelin "$@" </dev/tty1 >$out/$name.out 2>$out/$name.err) &
    game=$!
}
GUEST
    [ "$pad" = 1 ] || return 0
    cat <<'GUEST'
mkfifo /tmp/pad
uinput_pad -v /tmp/pad >$out/pad.out 2>$out/pad.err &
exec 3>/tmp/pad
wait_line $out/pad.out ready 10
pad() { echo "$*" >&3; }
GUEST
}

# has_lines FILE LINE...: whether FILE holds every LINE given, each as a
# whole line; says which it lacks. Called by the checks of test_console.sh,
# test_framebuffers.sh and test_launcher.sh.
has_lines() {
    local file=$1 line
    shift
    for line in "$@"; do
        grep -q -x -F -- "$line" "$file" || { echo "    $file lacks: $line" >&2; return 1; }
    done
}
