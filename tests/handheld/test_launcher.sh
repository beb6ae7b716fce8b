#!/usr/bin/env bash
# The launcher download (Skarvelin.sh beside skarvelin/) as a handheld's menu
# of ports meets it.
#
# On this machine, with uname(1) made to answer for other processors and
# Linux versions: a processor or Linux the games cannot run on is refused in
# one line, said to the menu and kept in log.txt, and no game is started (the
# armhf game needs ARMv7: under qemu-arm an ARM11 or ARM9 dies on an illegal
# instruction); an x86-64 one starts the amd64 game.
#
# In the arm64 machine (one boot): the launcher is started the way a menu
# starts it, from another folder, standard input from /dev/null and no
# controlling terminal, with a pad mapping in SDL_GAMECONTROLLERCONFIG. The
# arm64 game must run from skarvelin/ with the mapping in its environment and
# show the title on the display; after a quit signal the console the menu
# showed is shown again in text mode with its keyboard typing, and log.txt
# holds the game's lines.
#
#   bash tests/handheld/test_launcher.sh LAUNCHER_ZIP ARTIFACTS
# shellcheck disable=SC2317 # the checks below are called through e2e_check
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../e2e/lib.sh
source "$here/../e2e/lib.sh" # e2e_check and e2e_done, the closing count
# shellcheck source=SCRIPTDIR/machine_lib.sh
source "$here/machine_lib.sh"

zip=$(readlink -f "$1")
artifacts=$2
mkdir -p "$artifacts"
artifacts=$(cd "$artifacts" && pwd)
version=$(project_version)
MAPPING="03000000de2800000112000001000000,Test pad,a:b0,b:b1,start:b7,platform:Linux,"
work=$(mktemp -d /tmp/skarvelin-launcher-test.XXXXXX)
trap 'machine_kill; rm -rf "$work"' EXIT

# --- processors and Linux versions, on this machine -------------------------------

ports=$work/ports
mkdir -p "$ports"
unzip -q "$zip" -d "$ports"

# Starts the launcher from another folder as a menu does, uname answering
# MACHINE and RELEASE: its status, what it said to the menu (stderr) and the
# log's lines go to $work/run.{status,err,log}.
start_as() {
    local machine=$1 release=$2 status=0
    shift 2
    mkdir -p "$work/bin"
    printf '#!/bin/sh\ncase "$1" in -m) echo %s ;; -r) echo %s ;; *) echo Linux ;; esac\n' \
        "$machine" "$release" >"$work/bin/uname"
    chmod 755 "$work/bin/uname"
    (cd / && PATH="$work/bin:$PATH" timeout 60 setsid -w sh "$ports/Skarvelin.sh" "$@" \
        </dev/null >"$work/run.out" 2>"$work/run.err") || status=$?
    echo "$status" >"$work/run.status"
    cp "$ports/skarvelin/log.txt" "$work/run.log"
}

# Whether a start as MACHINE RELEASE was refused with status 1 in one line
# to the menu matching ERE, the same line in the log, and no game started.
refused() {
    local machine=$1 release=$2 ere=$3
    start_as "$machine" "$release" --version
    [ "$(cat "$work/run.status")" = 1 ] || { echo "    status $(cat "$work/run.status")" >&2; return 1; }
    [ "$(wc -l <"$work/run.err")" = 1 ] && grep -q -E -- "$ere" "$work/run.err" ||
        { echo "    said: $(cat "$work/run.err")" >&2; return 1; }
    grep -q -F -x -- "$(cat "$work/run.err")" "$work/run.log" || { echo "    not in log.txt" >&2; return 1; }
    ! grep -q "^skarvelin $version" "$work/run.out" "$work/run.log"
}

# Each row: uname -m, uname -r, what the refusal must say.
while IFS='|' read -r machine release ere; do
    e2e_check "$machine, Linux $release: refused in one line ($ere)" refused "$machine" "$release" "$ere"
done <<'EOF'
armv6l|5.10.0|too old: the 32-bit ARM game needs ARMv7-A with VFPv3
armv5tel|4.19.0|too old: the 32-bit ARM game needs ARMv7-A with VFPv3
mips|5.4.0|no game for this processor \(mips\)
aarch64|3.4.113|this Linux \(3.4.113\) is too old: the game needs Linux 3.7.0 or later
x86_64|2.6.32-754.el6|this Linux \(2.6.32-754.el6\) is too old: the game needs Linux 3.2.0 or later
EOF

# An x86-64 machine gets the amd64 game, run from skarvelin/ with the
# options given to the launcher.
starts_amd64() {
    start_as x86_64 6.1.0-18-amd64 --version
    [ "$(cat "$work/run.status")" = 0 ] && grep -q -x "skarvelin $version" "$work/run.log"
}
e2e_check "x86_64, Linux 6.1: the amd64 game starts" starts_amd64

# Why the refusal is there: the armhf game is ARMv7 code.
armhf_game() {
    local cpu=$1 status=0
    (cd "$ports/skarvelin" && timeout 60 qemu-arm -cpu "$cpu" ./skarvelin-armhf --version \
        >"$work/cpu.out" 2>&1) || status=$?
    echo "$status"
}
e2e_check "the armhf game under qemu-arm -cpu cortex-a7 starts" [ "$(armhf_game cortex-a7)" = 0 ]
for cpu in arm1136 arm926; do
    e2e_check "the armhf game under qemu-arm -cpu $cpu dies on an illegal instruction" \
        bash -c "[ \"\$(cd '$ports/skarvelin' && timeout 60 qemu-arm -cpu $cpu ./skarvelin-armhf --version >/dev/null 2>&1; echo \$?)\" != 0 ]"
done

# --- the arm64 machine ----------------------------------------------------------

share=$artifacts/launcher-share
rm -rf "$share"
mkdir -p "$share/ports" "$share/out"
unzip -q "$zip" -d "$share/ports"
cat >"$share/run.sh" <<EOF
MAPPING='$MAPPING'
EOF
cat >>"$share/run.sh" <<'EOF'
out=/share/out
say() { echo "test: $*" >$MACHINE_SERIAL; }
log=/share/ports/skarvelin/log.txt
cat /sys/class/tty/tty0/active >$out/before.console
# As a menu starts a port: from a folder of its own, input from /dev/null,
# in a session with no controlling terminal.
cd /tmp
SDL_GAMECONTROLLERCONFIG=$MAPPING setsid sh /share/ports/Skarvelin.sh </dev/null \
    >$out/menu.out 2>$out/menu.err &
launcher=$!
i=0
while ! grep -q '^Loading data/boss.png$' $log 2>/dev/null && [ $i -lt 1800 ] &&
    [ -e /proc/$launcher ]; do
    sleep 0.1
    i=$((i + 1))
done
pid=$(pidof skarvelin-arm64)
tr '\0' '\n' </proc/$pid/environ >$out/game.env
readlink /proc/$pid/cwd >$out/game.cwd
cat /sys/class/tty/tty0/active >$out/during.console
sleep 4
kill -STOP $pid
say "sight title"
i=0
while [ ! -e /share/dumped-title ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
kill -CONT $pid
sleep 1
kill -TERM $pid
wait $launcher
echo $? >$out/launcher.status
cat /sys/class/tty/tty0/active >$out/after.console
console_state /dev/tty1 >$out/after.state 2>&1
say "type for after"
read -r -t 40 line
echo "$line" >$out/after.typed
exit 0
EOF

machine_setup arm64
machine_boot arm64 "$share" 600
machine_wait_ready 120
typed=0 dumped=0
while machine_running; do
    if [ "$dumped" = 0 ] && grep -a -q '^test: sight title' "$MACHINE_RUN/serial.log"; then
        machine_screendump "$artifacts/launcher-title.png" || true
        touch "$share/dumped-title"
        dumped=1
    fi
    if [ "$typed" = 0 ] && grep -a -q '^test: type for after' "$MACHINE_RUN/serial.log"; then
        sleep 1
        machine_send_keys 120 o k ret
        typed=1
    fi
    sleep 0.5
done
machine_wait_end 5 || true
cp "$MACHINE_RUN/serial.log" "$artifacts/launcher-serial.log"
out=$share/out
log=$share/ports/skarvelin/log.txt

# Whether the screendump shows a picture in the display's middle (many
# colours), not the black of an empty console.
shows_the_game() {
    local png=$artifacts/launcher-title.png
    [ -f "$png" ] && [ "$(convert "$png" -crop 960x720+160+40 +repage -format %k info:)" -gt 40 ]
}
e2e_check "arm64: the machine ran the whole script" [ "$MACHINE_STATUS" = 0 ]
e2e_check "arm64: the arm64 game runs from skarvelin/, started from another folder" \
    grep -q -x /share/ports/skarvelin "$out/game.cwd"
e2e_check "arm64: SDL_GAMECONTROLLERCONFIG reaches the game" \
    grep -q -x -F "SDL_GAMECONTROLLERCONFIG=$MAPPING" "$out/game.env"
e2e_check "arm64: with no terminal and tty1 held by the menu, the game gets tty2" \
    grep -q "^Skarvelin.sh: aarch64, Linux .*, console tty1, the game's tty2$" "$log"
e2e_check "arm64: tty2 is shown while the game runs" grep -q -x tty2 "$out/during.console"
e2e_check "arm64: the title is on the display" shows_the_game
# The page is shown 3x from (160,40): the title's help line lies on the
# handheld's dark strip (the picture's own has the planet and the sky there).
e2e_check "arm64: the title's help line is the handheld's, on its dark strip" \
    pixels_are "$artifacts/launcher-title.png" 167,749=8,12,24 1109,749=8,12,24 167,728=8,12,24
e2e_check "arm64: log.txt holds the game's lines" has_lines "$log" "Loading data/boss.png" \
    "Frame buffer fixed at 1280x800, 32 bits: the game is shown 3x, centred" \
    "Skarvelin.sh: the game ended with status 143"
e2e_check "arm64: the launcher ends with the game's status" grep -q -x 143 "$out/launcher.status"
e2e_check "arm64: the menu's console is shown again" \
    bash -c "[ \"\$(cat '$out/before.console')\" = tty1 ] && [ \"\$(cat '$out/after.console')\" = tty1 ]"
e2e_check "arm64: ... in text mode, its keyboard typing" \
    bash -c "grep -q -x 'display=text keyboard=unicode\|display=text keyboard=xlate' '$out/after.state' && grep -q -x ok '$out/after.typed'"
e2e_done
