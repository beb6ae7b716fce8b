#!/usr/bin/env bash
# The emulated handheld machines themselves, before any game runs on them:
# each boots, has the frame buffer it should (arm64: the virtio GPU's fixed
# 1280x800 at 32 bits; amd64: vfb, which takes the game's 320x240 at 16 bits
# on a 1600x1638 virtual screen and pans to its second page), a uinput pad
# shows up as /dev/input/js0 with the handheld's name and its 11 buttons
# numbered 0..10, keys typed through QMP reach a program reading tty1, and
# fb_grab's picture and CRC are what the screen holds (on arm64 the host's
# screendump of the display must match it pixel for pixel).
#
#   bash tests/handheld/test_machines.sh [amd64] [arm64]
#
# Makes the machines first if they are not made (scripts/machines.sh setup).
# The run folders (serial logs, QEMU output, timed steps) and the shares are
# kept under MACHINE_ARTIFACTS (default /tmp/skarvelin-machines-test).
# shellcheck disable=SC2317 # the checks below are called through e2e_check
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../e2e/lib.sh
source "$here/../e2e/lib.sh" # e2e_check and e2e_done, the closing count
# shellcheck source=SCRIPTDIR/machine_lib.sh
source "$here/machine_lib.sh"

arches=("$@")
[ "${#arches[@]}" -gt 0 ] || arches=(amd64 arm64)
artifacts=${MACHINE_ARTIFACTS:-/tmp/skarvelin-machines-test}
rm -rf "$artifacts"
mkdir -p "$artifacts"
trap 'machine_kill' EXIT

echo "making the machines (scripts/machines.sh setup ${arches[*]})"
machine_setup "${arches[@]}"

# What the guest does: each step's output lands in /share/out for the host to
# check, and a line on the serial line tells the host when to act.
write_guest_script() {
    cat >"$1/run.sh" <<'EOF'
out=/share/out
mkdir -p $out
say() { echo "test: $*" >$MACHINE_SERIAL; }

# This shell should lead its own session, with tty1 (4, 1) as its terminal.
set -- $(cat /proc/$$/stat)
echo "pid=$$ session=$6 tty_nr=$7" >$out/session.txt
(exec 3</dev/tty) 2>>$out/session.txt && echo "/dev/tty opens" >>$out/session.txt

fb_mode show >$out/fb_boot.txt 2>&1
if [ "$MACHINE_ARCH" = amd64 ]; then
    # The game's mode with room for pages; page 1 red, page 2 (y 240) blue,
    # a white mark at the top left of page 2, then page 2 is shown.
    fb_mode mode 320 240 1600 1638 16 rect 0 0 320 240 ff0000 rect 0 240 320 240 0000ff \
        rect 0 240 16 8 ffffff pan 0 240 show >$out/fb_set.txt 2>&1
    echo "status $?" >>$out/fb_set.txt
    fb_grab -o $out/shown.ppm -r $out/shown.raw >$out/grab.txt 2>&1
else
    # DRM's emulation takes a smaller xres and yres but keeps its buffer and
    # its 32 bits (and the display its 1280x800): asking for the game's mode
    # fails, and what it left is put back.
    fb_mode mode 320 240 320 240 16 >$out/fb_set.txt 2>&1
    echo "status $?" >>$out/fb_set.txt
    fb_mode show >$out/fb_after.txt 2>&1
    fb_mode mode 1280 800 1280 800 32 >>$out/fb_after.txt 2>&1
fi

# The pad: its presses wait a second, so that js_read has opened it first.
cat >/tmp/pad.txt <<PAD
wait 1000
press 0
wait 50
release 0
tap 10 100
dpad left
wait 50
dpad centre
hold
PAD
uinput_pad /tmp/pad.txt >$out/pad.txt 2>&1 &
pad=$!
i=0
while ! grep -q ready $out/pad.txt && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
js_read -n 6 -t 8000 >$out/js.txt 2>&1
kill $pad
wait $pad
echo "status $?" >>$out/pad.txt

# The keyboard: one line typed on tty1 (this script's standard input).
say "waiting for keys"
read -r -t 30 line
echo "$line" >$out/keys.txt

if [ "$MACHINE_ARCH" = arm64 ]; then
    # A test card for the host's screendump, the console kept off it.
    fb_mode graphics bars 0 0 1280 800 rect 40 40 200 100 ff8000 >$out/paint.txt 2>&1
    fb_grab -o $out/shown.ppm -r $out/shown.raw >$out/grab.txt 2>&1
    say "painted"
    i=0
    while [ ! -e /share/dumped ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
    fb_mode text
fi
exit 0
EOF
}

# Whether FILE holds a line that is exactly LINE.
has_line() { grep -q -x -F -- "$2" "$1" 2>/dev/null; }

# Whether FILE's first line holds all the given words (key=value pairs).
has_words() {
    local file=$1 word
    shift
    for word in "$@"; do
        grep -q -E "(^| )$word( |$)" "$file" 2>/dev/null || { echo "    $file lacks $word: $(cat "$file" 2>/dev/null)" >&2; return 1; }
    done
}

# Whether the CRC fb_grab printed is zlib's CRC-32 of the bytes it wrote.
crc_matches() {
    local dir=$1 printed computed
    printed=$(grep -o -E 'crc32=[0-9a-f]{8}' "$dir/grab.txt" | cut -d= -f2)
    computed=$("$MACHINE_PYTHON" -c 'import sys, zlib; print("%08x" % zlib.crc32(open(sys.argv[1], "rb").read()))' "$dir/shown.raw")
    if [ -z "$printed" ] || [ "$printed" != "$computed" ]; then
        echo "    printed $printed, bytes give $computed" >&2
        return 1
    fi
}

# Whether two pictures are the same pixel for pixel.
same_picture() {
    [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ] || { echo "    $1 and $2 differ" >&2; return 1; }
}

# Whether the pad's presses came through js0 as the game will read them.
pad_events_seen() {
    in_order "$1" "button 0 1" "button 0 0" "button 10 1" "button 10 0" "axis 0 -32767" "axis 0 0"
}

# Whether the guest's run.sh was a session leader (its session id its own
# pid) whose terminal is tty1 (device 4:1, 1025) and could open /dev/tty.
session_on_tty1() {
    grep -q -E '^pid=([0-9]+) session=\1 tty_nr=1025$' "$1" && has_line "$1" "/dev/tty opens"
}

# Whether uinput_pad said it was ready on js0 and ended with status 0 on its kill.
pad_came_and_went() {
    grep -q -E '^uinput_pad: ready input[0-9]+ js0 event[0-9]+$' "$1" && has_line "$1" "status 0"
}

declare -A boot_seconds
for arch in "${arches[@]}"; do
    echo "$arch machine"
    share=$artifacts/$arch-share
    mkdir -p "$share"
    write_guest_script "$share"
    machine_boot "$arch" "$share" 240
    machine_wait_ready 120 || true
    boot_seconds[$arch]=${MACHINE_BOOT_SECONDS:-none}
    if machine_wait_log '^test: waiting for keys$' 60; then
        machine_send_keys 120 h i shift+x ret
    fi
    if [ "$arch" = arm64 ] && machine_wait_log '^test: painted$' 60; then
        # The emulated display card copies the frame buffer's changes a
        # moment after they are made (well before the "painted" line reaches
        # the host, as measured; the pause is a margin).
        sleep 0.3
        machine_screendump "$share/out/screendump.png" || true
        touch "$share/dumped"
    fi
    machine_wait_end 120 || true
    ln -sfn "$MACHINE_RUN" "$artifacts/$arch-run"
    out=$share/out

    e2e_check "$arch: boots to run.sh, which ends with status 0" [ "$MACHINE_STATUS" = 0 ]
    e2e_check "$arch: run.sh leads its own session, with tty1 as its controlling terminal" session_on_tty1 "$out/session.txt"
    e2e_check "$arch: the pad is GP2X pad (uinput) on js0, with 2 axes and 11 buttons" \
        in_order "$out/js.txt" "name: GP2X pad (uinput)" "axes: 2" "buttons: 11"
    e2e_check "$arch: js0's buttons 0..10 are BTN_TRIGGER_HAPPY1..11, its axes ABS_X and ABS_Y" \
        in_order "$out/js.txt" "axmap: 0x00 0x01" "btnmap: 0x2c0 0x2c1 0x2c2 0x2c3 0x2c4 0x2c5 0x2c6 0x2c7 0x2c8 0x2c9 0x2ca"
    e2e_check "$arch: the pad's presses and d-pad reach js0 in order" pad_events_seen "$out/js.txt"
    e2e_check "$arch: the pad names the nodes it got and ends cleanly when killed" pad_came_and_went "$out/pad.txt"
    e2e_check "$arch: keys typed through QMP reach tty1, shift included" has_line "$out/keys.txt" "hiX"
    e2e_check "$arch: fb_grab's CRC-32 is zlib's of the shown bytes" crc_matches "$out"
    if [ "$arch" = amd64 ]; then
        e2e_check "amd64: /dev/fb0 is vfb" has_words "$out/fb_boot.txt" id=Virtual_FB
        e2e_check "amd64: vfb takes 320x240x16 on a 1600x1638 virtual screen and pans to y 240" \
            has_words "$out/fb_set.txt" xres=320 yres=240 xres_virtual=1600 yres_virtual=1638 bpp=16 yoffset=240 "status 0"
        e2e_check "amd64: fb_grab reads the pan offset" has_words "$out/grab.txt" xres=320 yres=240 bpp=16 xoffset=0 yoffset=240
        e2e_check "amd64: fb_grab's picture is the shown page (blue, its white mark top left), not page 1" \
            pixels_are "$out/shown.ppm" "0,0=255,255,255" "15,7=255,255,255" "16,0=0,0,255" "319,239=0,0,255" "0,8=0,0,255"
    else
        e2e_check "arm64: /dev/fb0 is the virtio GPU's at 1280x800x32" \
            has_words "$out/fb_boot.txt" id=virtio_gpudrmfb xres=1280 yres=800 xres_virtual=1280 yres_virtual=800 bpp=32
        e2e_check "arm64: asked for 320x240x16, it keeps its 32 bits and 1280x800 buffer" \
            has_words "$out/fb_after.txt" bpp=32 xres_virtual=1280 yres_virtual=800
        e2e_check "arm64: so the game's mode is refused" has_words "$out/fb_set.txt" "status 1"
        e2e_check "arm64: fb_grab's picture is the test card" \
            pixels_are "$out/shown.ppm" "0,0=255,255,255" "159,0=255,255,255" "160,799=255,255,0" "700,400=255,0,255" \
            "1279,799=0,0,0" "40,40=255,128,0" "239,139=255,128,0" "240,140=255,255,0"
        e2e_check "arm64: the screendump shows what fb_grab read, pixel for pixel" \
            same_picture "$out/screendump.png" "$out/shown.ppm"
    fi
done

for arch in "${arches[@]}"; do
    echo "  boot time $arch: ${boot_seconds[$arch]} s from QEMU's start to the init's ready line"
done
e2e_done
