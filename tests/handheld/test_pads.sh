#!/usr/bin/env bash
# Pads and quitting on a handheld's console, in the emulated machines, with
# the handheld bundles as their owners unpack them.
#
# arm64, one boot, joydev unloaded (today's handhelds give their pads as
# event devices alone, /dev/input/js* missing): uinput pads that present
# themselves to SDL's game controller layer as the game reads them:
#   builtin  the built-in pad of a current handheld that SDL's own database
#            lists (GPD Win 2: its name, USB bus, vendor, product, version,
#            the xpad driver's button and axis codes), plugged in before the
#            game starts: SELECT opens the pause menu, its d-pad (a hat)
#            lowers the effects volume and saves it, START leaves, both
#            triggers quit at the title;
#   replug   the same pad pulled out and put back while the title runs: a
#            line says it went and one that it came back, and then its
#            SELECT, d-pad and quit work as before;
#   config   a pad no database knows (plain joystick codes), plugged in only
#            once the game is up, laid out by SDL_GAMECONTROLLERCONFIG;
#   file     the same pad laid out by gamecontrollerdb.txt beside the
#            settings file.
# amd64: Ctrl+C typed on the machine's keyboard (left Ctrl, then right
# Ctrl) in play (a game started at level 3 with Enter, the keyboard's START)
# ends the game as SIGINT does: status 130, the best results written to the
# settings file (the level reached, a checked value), tty1 back in text mode
# and typing.
#
#   bash tests/handheld/test_pads.sh HANDHELD_BUILD ARTIFACTS [arm64] [amd64]
#
# HANDHELD_BUILD holds the bundles of scripts/handheld.sh. PADS_KEEP_JOYDEV=1
# leaves joydev loaded (a game that reads pads through /dev/input/js* alone
# then sees them; used to show what such a game does with a pad put back).
# shellcheck disable=SC2317 # the checks below are called through e2e_check
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../e2e/lib.sh
source "$here/../e2e/lib.sh" # e2e_check and e2e_done, the closing count
# shellcheck source=SCRIPTDIR/machine_lib.sh
source "$here/machine_lib.sh"

handheld=$(cd "$1" && pwd)
artifacts=$2
shift 2
arches=("$@")
[ "${#arches[@]}" -gt 0 ] || arches=(arm64 amd64)
mkdir -p "$artifacts"
artifacts=$(cd "$artifacts" && pwd)
version=$(project_version)
trap 'machine_kill' EXIT

machine_setup "${arches[@]}"

# The made-up pad's line, crc left out as SDL's own lines have it: USB,
# vendor 1234, product 5678, version 0100; its twelve buttons BTN_TRIGGER
# to BTN_BASE6 (SDL numbers them 0 to 11), its d-pad the axes X and Y.
MADEUP_MAPPING="03000000341200007856000000010000,Skarvelin Test Pad,a:b1,b:b2,x:b0,y:b3,leftshoulder:b4,rightshoulder:b5,lefttrigger:b6,righttrigger:b7,back:b8,start:b9,dpleft:-a0,dpright:+a0,dpup:-a1,dpdown:+a1,platform:Linux,"

# What both guest scripts start with: machine_guest_prelude's helpers
# (tests/handheld/machine_lib.sh) and these. `finish NAME` waits (at most
# 40 s, then kills it) for the game's end and notes its status and the
# console's state, `keys NAME KEY...` asks the host to type on the keyboard
# and waits until it has, `sight NAME` asks it for a screendump (arm64) and
# waits for it.
guest_prelude() {
    machine_guest_prelude
    cat <<'EOF'
count_lines() { grep -c -E -- "$2" "$1" 2>/dev/null || true; }
finish() {
    i=0
    while running && [ $i -lt 400 ]; do sleep 0.1; i=$((i + 1)); done
    # A game deaf to the test is killed outright: an orderly end would save
    # its settings and pass for the quit under test.
    running && { say "$1 still runs: killed"; kill -KILL $game; }
    wait $game
    echo "$?" >$out/$1.status
    console_state >$out/$1.console 2>&1
}
sight() {
    say "sight $1"
    i=0
    while [ ! -e /share/dumped-$1 ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
}
keys() {
    name=$1
    shift
    say "keys $name $*"
    i=0
    while [ ! -e /share/keyed-$name ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
}
EOF
}

# The arm64 guest: the four pad cases of the header.
arm64_script() {
    guest_prelude
    cat <<'EOF'
[ "${PADS_KEEP_JOYDEV:-0}" = 1 ] || rmmod joydev
ls /dev/input >$out/input-nodes.txt
# The pads: the handheld's buttons A, B, X, Y, TL, TR, SELECT, START, MODE
# and the stick clicks, its d-pad hat first among the axes (for "dpad"),
# then the sticks and the triggers Z and RZ (axes 4 and 7); the made-up pad's
# plain joystick buttons and two axes.
GPD="-i 0003:0079:18d4:0100 -k 0x130,0x131,0x133,0x134,0x136,0x137,0x13a,0x13b,0x13c,0x13d,0x13e -a 0x10:-1:1,0x11:-1:1,0x00:-32768:32767,0x01:-32768:32767,0x02:0:255,0x03:-32768:32767,0x04:-32768:32767,0x05:0:255"
MADEUP="-i 0003:1234:5678:0100 -k 0x120,0x121,0x122,0x123,0x124,0x125,0x126,0x127,0x128,0x129,0x12a,0x12b -a 0x00:-1:1,0x01:-1:1"
# Plugs a pad in: plug NAME OPTIONS (the name's _ stand for spaces), fed
# through a pipe so the script presses its buttons when the game is ready.
plug() {
    rm -f /tmp/pad
    mkfifo /tmp/pad
    uinput_pad -v -n "$(echo "$1" | tr _ ' ')" $2 /tmp/pad >$out/pad-$padcase.out 2>$out/pad-$padcase.err &
    padproc=$!
    exec 3>/tmp/pad
    wait_line $out/pad-$padcase.out ready 10
}
pad() { echo "$*" >&3; }
unplug_for_good() { exec 3>&-; wait $padproc; }
# The pause menu from the title with SELECT: the d-pad's left lowers the
# effects volume, down goes to "Save Settings", SELECT saves, START leaves:
# menu_save SELECT START, the pad's numbers for the two buttons.
menu_save() {
    pad tap $1 300
    sleep 2
    pad dpad left
    sleep 1
    pad dpad centre
    sight menu-$padcase
    pad dpad down
    sleep 1
    pad dpad centre
    sleep 0.5
    pad tap $1 300
    sleep 1
    pad tap $2 300
    sleep 2
}
# Quits at the title with both triggers (the handheld's volume buttons),
# again every few seconds while the game runs: quit_gpd and quit_madeup.
quit_gpd() {
    n=0
    while [ $n -lt 5 ] && running; do
        pad axis 4 255
        pad axis 7 255
        sleep 1
        pad axis 4 0
        pad axis 7 0
        sleep 2
        n=$((n + 1))
    done
}
quit_madeup() {
    n=0
    while [ $n -lt 5 ] && running; do
        pad press 6
        pad press 7
        sleep 1
        pad release 6
        pad release 7
        sleep 2
        n=$((n + 1))
    done
}
loaded() { wait_line $out/$1.err '^Loading data/boss.png$' 180; sleep 6; }

padcase=builtin
plug GPD_Win_2_Controller "$GPD"
start_game builtin
loaded builtin
menu_save 6 7
cp /share/game/skarvelin.ini $out/builtin.ini 2>/dev/null || true
quit_gpd
finish builtin
unplug_for_good

padcase=replug
plug GPD_Win_2_Controller "$GPD"
start_game replug
loaded replug
pad unplug
wait_line $out/replug.out '^pad: GPD Win 2 Controller gone$' 10
sleep 1
pad plug
i=0
while [ $i -lt 100 ] && [ "$(count_lines $out/replug.out '^pad: GPD Win 2 Controller \(game controller\)$')" -lt 2 ]; do
    sleep 0.1
    i=$((i + 1))
done
sleep 1
rm -f /share/game/skarvelin.ini
menu_save 6 7
cp /share/game/skarvelin.ini $out/replug.ini 2>/dev/null || true
quit_gpd
finish replug
unplug_for_good

padcase=config
export SDL_GAMECONTROLLERCONFIG="$(cat /share/madeup.txt)"
start_game config
unset SDL_GAMECONTROLLERCONFIG
loaded config
plug Skarvelin_Test_Pad "$MADEUP"
wait_line $out/config.out '^pad: Skarvelin Test Pad' 10
sleep 1
quit_madeup
finish config
unplug_for_good

padcase=file
cp /share/madeup.txt /share/game/gamecontrollerdb.txt
plug Skarvelin_Test_Pad "$MADEUP"
start_game file
loaded file
quit_madeup
finish file
unplug_for_good
exit 0
EOF
}

# The amd64 guest: Ctrl+C with either Ctrl in play.
amd64_script() {
    guest_prelude
    cat <<'EOF'
for ctrl in ctrl ctrl_r; do
    rm -f /share/game/skarvelin.ini
    start_game $ctrl -L 3
    # Enter is START on the console's keyboard: pressed again every few
    # seconds until the level's line comes (the title may still slide in).
    wait_line $out/$ctrl.err '^Loading data/boss.png$' 180
    n=0
    while [ $n -lt 6 ] && ! grep -q '^LEVEL #' $out/$ctrl.out; do
        sleep 3
        keys start-$ctrl-$n ret
        wait_line $out/$ctrl.out '^LEVEL #' 4 2>/dev/null
        n=$((n + 1))
    done
    sleep 10
    keys $ctrl $ctrl+c
    finish $ctrl
    cp /share/game/skarvelin.ini $out/$ctrl.ini 2>/dev/null || true
    keys typed-$ctrl o k ret
    read -r -t 20 line
    echo "$line" >$out/$ctrl.typed
done
exit 0
EOF
}

# Runs ARCH's guest script in its machine, typing what the guest asks for
# ("test: keys NAME KEY...") and taking the screendumps it asks for ("test:
# sight NAME", into the artifacts), and saying so in the share.
run_machine() {
    local arch=$1 share=$2 timeout=$3 line name words done_keys=" "
    machine_boot "$arch" "$share" "$timeout" || return 1
    machine_wait_ready 120 || return 1
    while machine_running; do
        while read -r line; do
            read -r -a words <<<"$line"
            name=${words[2]}
            set -- "${words[@]:3}"
            [[ $done_keys == *" $name "* ]] && continue
            sleep 1
            machine_send_keys 200 "$@" || true
            touch "$share/keyed-$name"
            done_keys="$done_keys$name "
        done < <(tr -d '\r' <"$MACHINE_RUN/serial.log" | grep -a -E '^test: keys ' || true)
        while read -r line; do
            name=${line#test: sight }
            [[ $done_keys == *" $name "* ]] && continue
            machine_screendump "$artifacts/pads-$arch-$name.png" || true
            touch "$share/dumped-$name"
            done_keys="$done_keys$name "
        done < <(tr -d '\r' <"$MACHINE_RUN/serial.log" | grep -a -E '^test: sight ' || true)
        sleep 0.5
    done
    machine_wait_end 5 || true
    cp "$MACHINE_RUN"/serial.log "$artifacts/pads-$arch-serial.log"
}

# Whether the game NAME ended with STATUS and gave tty1 back in text mode.
ended_with() {
    local out=$1 name=$2 status=$3
    [ "$(cat "$out/$name.status" 2>/dev/null)" = "$status" ] ||
        { echo "    $name ended with $(cat "$out/$name.status" 2>/dev/null), not $status" >&2; return 1; }
    grep -q -x "display=text keyboard=unicode\|display=text keyboard=xlate" "$out/$name.console" ||
        { echo "    console after $name: $(cat "$out/$name.console" 2>/dev/null)" >&2; return 1; }
}

# Whether a settings file holds an effects volume below the 50 it starts at.
volume_lowered() {
    local sfx
    sfx=$(sed -n 's/^sfx *= *\([0-9]*\)$/\1/p' "$1" 2>/dev/null | head -n 1)
    echo "    $1: sfx=${sfx:-none}"
    [ -n "$sfx" ] && [ "$sfx" -lt 50 ]
}

# Whether a settings file holds the game's level 3 (2 counted from 0) as
# the best level reached, a checked value.
best_kept() {
    local level
    level=$(sed -n 's/^level *= *"\([0-9]*\):.*$/\1/p' "$1" 2>/dev/null | head -n 1)
    echo "    $1: best level ${level:-none}"
    [ "$level" = 2 ]
}

test_arm64() {
    local share=$artifacts/pads-arm64-share out start=$SECONDS
    machine_unpack_bundle "$handheld/skarvelin-$version-arm64-handheld.tar.gz" "$share"
    out=$share/out
    echo "$MADEUP_MAPPING" >"$share/madeup.txt"
    { echo "PADS_KEEP_JOYDEV=${PADS_KEEP_JOYDEV:-0}"; arm64_script; } >"$share/run.sh"
    run_machine arm64 "$share" 900
    echo "    arm64: $((SECONDS - start)) s"
    e2e_check "arm64: the machine ran the whole script" [ "$MACHINE_STATUS" = 0 ]
    if [ "${PADS_KEEP_JOYDEV:-0}" != 1 ]; then
        e2e_check "arm64: no joydev, so no /dev/input/js*" bash -c "! grep -q '^js' '$out/input-nodes.txt'"
    fi
    e2e_check "arm64: the handheld's built-in pad is taken up by SDL's own database" \
        grep -q -x "pad: GPD Win 2 Controller (game controller)" "$out/builtin.out"
    e2e_check "arm64: its SELECT opens the pause menu, its d-pad lowers the volume and saves it" \
        volume_lowered "$out/builtin.ini"
    e2e_check "arm64: its triggers quit at the title, the console given back" ended_with "$out" builtin 0
    e2e_check "arm64: the pad pulled out is let go, and a line says so" \
        grep -q -x "pad: GPD Win 2 Controller gone" "$out/replug.out"
    e2e_check "arm64: the pad put back is taken up again, and a line says so" \
        [ "$(grep -c -x "pad: GPD Win 2 Controller (game controller)" "$out/replug.out")" = 2 ]
    e2e_check "arm64: the pad put back: its SELECT and d-pad work" volume_lowered "$out/replug.ini"
    e2e_check "arm64: the pad put back: its quit works" ended_with "$out" replug 0
    e2e_check "arm64: a new pad, plugged in during the title, is laid out by SDL_GAMECONTROLLERCONFIG" \
        grep -q -x "pad: Skarvelin Test Pad (game controller)" "$out/config.out"
    e2e_check "arm64: the new pad quits at the title" ended_with "$out" config 0
    e2e_check "arm64: gamecontrollerdb.txt beside the settings is read" \
        grep -q -x -E "pad mappings: 1 from (.*/)?gamecontrollerdb.txt" "$out/file.out"
    e2e_check "arm64: the pad it lays out quits at the title" ended_with "$out" file 0
}

test_amd64() {
    local share=$artifacts/pads-amd64-share out start=$SECONDS ctrl
    machine_unpack_bundle "$handheld/skarvelin-$version-amd64-handheld.tar.gz" "$share"
    out=$share/out
    amd64_script >"$share/run.sh"
    run_machine amd64 "$share" 900
    echo "    amd64: $((SECONDS - start)) s"
    e2e_check "amd64: the machine ran the whole script" [ "$MACHINE_STATUS" = 0 ]
    for ctrl in ctrl ctrl_r; do
        e2e_check "amd64: Ctrl+C ($ctrl) ends the game as SIGINT does, the console given back" \
            ended_with "$out" "$ctrl" 130
        e2e_check "amd64: Ctrl+C ($ctrl): the best results are kept" best_kept "$out/$ctrl.ini"
        e2e_check "amd64: Ctrl+C ($ctrl): tty1 types again" [ "$(cat "$out/$ctrl.typed" 2>/dev/null)" = ok ]
    done
}

for arch in "${arches[@]}"; do
    "test_$arch"
done
e2e_done
