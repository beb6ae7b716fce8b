#!/usr/bin/env bash
# The handheld build on the frame buffers of today's handheld panels, each
# picture read off the frame buffer and compared colour for colour with the
# page the desktop build flips for the same recording.
#
# amd64, one boot, the kernel's virtual frame buffer (vfb) loaded again for
# each kind of screen:
# - a frame buffer that can change mode, left by the console at 640x480x32,
#   then 640x480x16, 800x480x16, 320x240x32 and 480x272x16 (each 16-bit mode
#   left after a 32-bit one keeps a transparency length, which makes vfb lay
#   16 bits out 1-5-5-5): the game must get 5-6-5 and flip its pages, and
#   give the console back in the mode it found, and keep 5-6-5 through a
#   switch to another console and back;
# - frame buffers fixed at a panel's mode (vfb given memory for that mode
#   only, so it cannot take the game's): 640x480, 720x720, 800x480, 1024x600
#   and 1280x720 at 16 and 32 bits, and 800x480 at 24, all with red at bit 0.
#   The page must be shown at the largest whole scale, centred on black, in
#   the frame buffer's own layout, with one line saying so;
# - on a fixed one, -V 0 and -V 3 end start-up with status 1 as elsewhere.
# arm64, one boot, a virtio GPU for each of those panels besides the
# machine's own 1280x800 (XRGB8888, red at 16): the same pictures, and the
# frames a second and the game's share of the processor at 2x (800x480) and
# 3x (1280x720), in play idle and flying the recording.
#
#   bash tests/handheld/test_framebuffers.sh HOST_BUILD HANDHELD_BUILD ARTIFACTS [amd64] [arm64]
#
# HOST_BUILD has the replay tool; HANDHELD_BUILD holds the bundles
# (scripts/handheld.sh). Pictures and logs are kept in ARTIFACTS.
# shellcheck disable=SC2317 # the checks below are called through e2e_check
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../e2e/lib.sh
source "$here/../e2e/lib.sh" # e2e_check and e2e_done, the closing count
# shellcheck source=SCRIPTDIR/machine_lib.sh
source "$here/machine_lib.sh"

machine_take_arguments "$@"
version=$(project_version)
RECORDING=$here/../replay/level01.skrec
GRABS=6 # pictures taken of each run
# The run that switches to another console and back between its grabs.
SWITCH_CASE=left-640x480x16
trap 'machine_kill' EXIT

machine_setup "${arches[@]}"
(cd "$host_build" && ./replay --pages "$RECORDING" "$artifacts/level01-pages.txt" >/dev/null 2>&1)

# The panels: WIDTH HEIGHT BITS of each fixed frame buffer.
FIXED_AMD64="640 480 16
640 480 32
720 720 16
720 720 32
800 480 16
800 480 24
800 480 32
1024 600 16
1024 600 32
1280 720 16
1280 720 32"
# The modes a console may be left in: WIDTH HEIGHT BITS, in this order.
LEFT_AMD64="640 480 32
640 480 16
800 480 16
320 240 32
480 272 16"
# The arm64 machine's extra display cards, one frame buffer each.
PANELS_ARM64="640 480
720 720
800 480
1024 600
1280 720"

# What both guests' scripts start with. `run_case NAME FB ARGS...` plays the
# recording on frame buffer FB, takes GRABS pictures two seconds apart and
# ends the game with TERM; `start_only NAME FB ARGS...` starts a game that
# should end by itself within a minute (ended with TERM else). Each notes
# its output, status and the frame buffer's mode and layout before and after.
guest_prelude() {
    machine_guest_prelude --give-up --pad
    echo "GRABS=$GRABS SWITCH_CASE=$SWITCH_CASE"
    cat <<'EOF'
# The game on frame buffer FB (in place of machine_guest_prelude's).
start_game() {
    name=$1 fb=$2
    shift 2
    fb_mode -d $fb show layout >$out/$name.before 2>&1
    (cd /share/game && FRAMEBUFFER=$fb exec ./skarvelin "$@" </dev/tty1 >$out/$name.out 2>$out/$name.err) &
    game=$!
}
finish() {
    wait $game
    echo "$?" >$out/$name.status
    fb_mode -d $fb show layout >$out/$name.after 2>&1
}
# START, again every few seconds until the level's line comes.
start_play() {
    wait_line $out/$name.err '^Loading data/boss.png$' 180 || return 1
    n=0
    while [ $n -lt 6 ] && running && ! grep -q '^LEVEL #' $out/$name.out; do
        sleep 2
        pad tap 7 300
        wait_line $out/$name.out '^LEVEL #' 4 2>/dev/null
        n=$((n + 1))
    done
}
# Stops the game between two frames, takes what the frame buffer shows and
# lets the game go on. The machine has one processor: while this runs the
# game does not, and a game asleep on its frame clock (a futex) is not in
# the middle of writing a picture; stopped then, its picture is whole.
# The wait is read by the shell itself, with no program started between the
# look and the stop, in which the game could wake up and start a picture.
# A game that falls behind its clock for a while (a busy host slows the
# emulated machine) sleeps only now and then: it is looked for in a few
# stretches, a moment apart, before a picture is taken anyway.
grab() {
    between=no
    tries=0
    while [ $between = no ] && [ $tries -lt 5 ]; do
        i=0
        while [ $i -lt 1000 ]; do
            read -r wait </proc/$game/task/$game/wchan 2>/dev/null
            case $wait in *futex*) between=yes; break ;; esac
            i=$((i + 1))
        done
        tries=$((tries + 1))
        [ $between = yes ] || sleep 0.3
    done
    kill -STOP $game
    fb_grab -d $fb -o $out/$1.ppm -i $out/$1.txt >/dev/null 2>$out/$1.grab-err
    fb_mode -d $fb layout >>$out/$1.txt 2>&1
    echo "between frames: $between" >>$out/$1.txt
    kill -CONT $game
}
run_case() {
    start_game "$@" -P /share/rec.skrec
    say "case $name"
    if start_play; then
        n=0
        while [ $n -lt $GRABS ] && running; do
            sleep 2
            grab $name-$n
            n=$((n + 1))
            # Away to another console and back, halfway.
            if [ $n = $((GRABS / 2)) ] && [ "$name" = "$SWITCH_CASE" ]; then
                chvt 2
                sleep 1
                chvt 1
            fi
        done
    fi
    kill -TERM $game 2>/dev/null
    finish
}
start_only() {
    start_game "$@"
    say "case $name"
    i=0
    while running && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done
    kill -TERM $game 2>/dev/null
    finish
}
EOF
}

# The amd64 guest: vfb loaded for each kind of screen.
amd64_script() {
    guest_prelude
    echo "LEFT='$LEFT_AMD64'"
    echo "FIXED='$FIXED_AMD64'"
    cat <<'EOF'
# vfb again with MEMORY bytes: the console lets go of the old one first.
load_vfb() {
    for bind in /sys/class/vtconsole/vtcon*/bind; do
        grep -q -i 'frame buffer' "${bind%bind}name" 2>/dev/null && echo 0 >"$bind"
    done
    rmmod vfb 2>>$out/vfb.err || say "vfb not unloaded"
    modprobe vfb vfb_enable=1 videomemorysize=$1 2>>$out/vfb.err || say "vfb not loaded with $1 bytes"
    i=0
    while [ ! -e /dev/fb0 ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
}
load_vfb 8388608
echo "$LEFT" | while read -r w h bits; do
    fb_mode mode $w $h $w $h $bits >>$out/vfb.err 2>&1 || say "mode $w $h $bits refused"
    run_case left-${w}x${h}x$bits /dev/fb0
done
echo "$FIXED" | while read -r w h bits; do
    # Room for the panel's mode alone, whole pages of it.
    load_vfb $(((w * h * bits / 8 + 4095) / 4096 * 4096))
    fb_mode mode $w $h $w $h $bits >>$out/vfb.err 2>&1 || say "mode $w $h $bits refused"
    run_case fixed-${w}x${h}x$bits /dev/fb0
    if [ "$w$h$bits" = 64048016 ]; then
        start_only fixed-v0 /dev/fb0 -V 0
        start_only fixed-v3 /dev/fb0 -V 3
    fi
done
exit 0
EOF
}

# The arm64 guest: every display card's frame buffer, and the measurements.
arm64_script() {
    guest_prelude
    cat <<'EOF'
for fb in /dev/fb*; do
    fb_mode -d $fb show >>$out/fbs.txt 2>&1
    set -- $(fb_mode -d $fb show | sed 's/.*xres=\([0-9]*\) yres=\([0-9]*\).*/\1 \2/')
    run_case panel-$1x$2 $fb
done
# The game's processor time over SECONDS, in clock ticks: "user U system S".
ticks() {
    set -- $(sed 's/^.*) //' /proc/$game/stat)
    echo "user ${12} system ${13}"
}
# Ten seconds of play idle (nothing pressed), then in another game ten
# seconds of the recording flown (the view scrolling, the same frames for
# every build), with the frame rate's bar on.
measure() {
    start_game $1-idle $2 -F
    start_play || return
    sleep 2
    ticks >$out/$1.idle-ticks0
    sleep 10
    ticks >$out/$1.idle-ticks1
    grab $1-idle
    kill -TERM $game
    finish
    start_game $1-flying $2 -F -P /share/rec.skrec
    start_play || return
    sleep 2
    ticks >$out/$1.flying-ticks0
    sleep 10
    ticks >$out/$1.flying-ticks1
    grab $1-flying
    kill -TERM $game
    finish
}
for fb in /dev/fb*; do
    case $(fb_mode -d $fb show) in
    *xres=800\ yres=480*) measure measure-2x $fb ;;
    *xres=1280\ yres=720*) measure measure-3x $fb ;;
    esac
done
exit 0
EOF
}

# Runs ARCH's guest script in its machine (QEMU_ARGS after the timeout).
run_machine() {
    local arch=$1 share=$2 timeout=$3
    shift 3
    machine_boot "$arch" "$share" "$timeout" "$@"
    machine_wait_ready 180
    while machine_running; do sleep 1; done
    machine_wait_end 5 || true
    cp "$MACHINE_RUN"/serial.log "$artifacts/fb-$arch-serial.log"
}

# Whether the grabs of run NAME show pages the desktop flips for the
# recording, in order, scaled SCALE times and centred on black in a W x H
# frame buffer: each grab, brought back through the frame buffer's bit
# fields (fb_grab's PPM), must have a black border, every page pixel one
# SCALE x SCALE block, and the page the blocks make (as 5-6-5, red on top)
# a page the desktop flipped. One grab may be torn; so may any taken while
# the game was drawing, as long as two are whole; the run must show play
# going on (two pages or more).
grabs_match_pages() {
    local out=$1 name=$2 w=$3 h=$4 scale=$5
    "$MACHINE_PYTHON" - "$out" "$name" "$artifacts/level01-pages.txt" "$w" "$h" "$scale" "$GRABS" <<'PY'
import sys, zlib
out, name, pages = sys.argv[1:4]
w, h, s, grabs = map(int, sys.argv[4:])
order = {}
for line in open(pages):
    n, crc = line.split()
    order.setdefault(crc, []).append(int(n))
ox, oy = (w - 320 * s) // 2, (h - 240 * s) // 2

def page_of(ppm):
    """The page the picture shows, or why it shows none."""
    data = open(ppm, "rb").read()
    fields = data.split(maxsplit=4)
    if (int(fields[1]), int(fields[2])) != (w, h):
        return None, "a %sx%s picture" % (fields[1].decode(), fields[2].decode())
    rgb = fields[4][: w * h * 3]
    stride = w * 3
    black = bytes(stride)
    for y in list(range(oy)) + list(range(oy + 240 * s, h)):
        if rgb[y * stride:(y + 1) * stride] != black:
            return None, "row %d of the border is not black" % y
    page = bytearray()
    for r in range(240):
        top = (oy + r * s) * stride
        line = rgb[top:top + stride]
        if line[: ox * 3] != black[: ox * 3] or line[(ox + 320 * s) * 3:] != black[(ox + 320 * s) * 3:]:
            return None, "row %d of the border is not black" % (oy + r * s)
        blocks = b"".join(line[(ox + c * s) * 3:(ox + c * s) * 3 + 3] * s for c in range(320))
        for k in range(s):
            if rgb[top + k * stride + ox * 3: top + k * stride + (ox + 320 * s) * 3] != blocks:
                return None, "page row %d is not made of %dx%d blocks" % (r, s, s)
        for c in range(320):
            red, green, blue = line[(ox + c * s) * 3:(ox + c * s) * 3 + 3]
            v = (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3
            page += bytes((v & 255, v >> 8))
    return "%08x" % zlib.crc32(page), None

last, found, hard = 0, [], 0
for i in range(grabs):
    try:
        crc, why = page_of(f"{out}/{name}-{i}.ppm")
    except OSError:
        crc, why = None, "no picture"
    if crc is not None:
        later = [n for n in order.get(crc, []) if n >= last]
        if not later:
            crc, why = None, "no page the desktop flips from page %d on" % last
        else:
            last = later[0]
            found.append(last)
            print(f"    {name} grab {i}: the desktop's page {last}")
            continue
    try:
        asleep = "between frames: yes" in open(f"{out}/{name}-{i}.txt").read()
    except OSError:
        asleep = False
    torn = why.startswith("page row") or why.startswith("no page the desktop flips")
    print(f"    {name} grab {i}: {why}" + ("" if asleep else " (taken while the game was drawing)"))
    hard += not torn
# A picture may be caught half drawn: the game may be stopped while it
# writes one (a game behind its clock never sleeps between frames, and one
# waiting on a lock of the library's thread looks asleep though it is in
# the middle of a frame). Half of one page and half of the next is the
# test's timing, not the game's fault; a wrong colour, scale, layout or
# place spoils every picture. So: no picture off black around the page, of
# another size or missing, and two whole ones, of two pages, in the order
# the desktop flips them.
sys.exit(0 if hard == 0 and len(found) >= 2 and len(set(found)) >= 2 else 1)
PY
}

# Whether run NAME ended with STATUS.
ended_with() {
    local got
    got=$(cat "$1/$2.status" 2>/dev/null || echo none)
    [ "$got" = "$3" ] || { echo "    $2 ended with $got, not $3" >&2; return 1; }
}

# Whether the frame buffer's mode and layout after run NAME are those before it.
mode_kept() {
    cmp -s "$1/$2.before" "$1/$2.after" ||
        { echo "    before: $(cat "$1/$2.before")"; echo "    after: $(cat "$1/$2.after")"; return 1; } >&2
}

# A run's first grab as a PNG artefact.
keep_picture() {
    if [ -e "$1/$2-0.ppm" ]; then convert "$1/$2-0.ppm" "$artifacts/fb-$2.png" || true; fi
}

# The scaled runs' checks: NAME W H BITS.
check_scaled() {
    local out=$1 name=$2 w=$3 h=$4 bits=$5 scale
    scale=$((w / 320 < h / 240 ? w / 320 : h / 240))
    keep_picture "$out" "$name"
    e2e_check "$name: one line says the page is shown ${scale}x, centred" has_lines "$out/$name.err" \
        "Frame buffer fixed at ${w}x$h, $bits bits: the game is shown ${scale}x, centred"
    e2e_check "$name: every picture is the desktop's page, ${scale}x, centred on black" \
        grabs_match_pages "$out" "$name" "$w" "$h" "$scale"
    e2e_check "$name: a quit signal ends it and the mode is kept" \
        bash -c "$(declare -f ended_with mode_kept); ended_with '$out' '$name' 143 && mode_kept '$out' '$name'"
}

test_amd64() {
    local share=$artifacts/fb-amd64-share out w h bits name
    machine_unpack_bundle "$handheld/skarvelin-$version-amd64-handheld.tar.gz" "$share" "$RECORDING"
    out=$share/out
    amd64_script >"$share/run.sh"
    MACHINE_QUIET=1 run_machine amd64 "$share" 1500
    e2e_check "amd64: the machine ran the whole script" [ "$MACHINE_STATUS" = 0 ]
    while read -r w h bits; do
        name=left-${w}x${h}x$bits
        keep_picture "$out" "$name"
        e2e_check "$name: the console's mode left, the game flips 5-6-5 pages" \
            has_lines "$out/$name.err" "PAGE FLIPPING - 2x VIDEO BITMAPS 320x240"
        e2e_check "$name: every picture is the desktop's page" grabs_match_pages "$out" "$name" 320 240 1
        e2e_check "$name: the console gets its own mode and layout back" \
            bash -c "$(declare -f ended_with mode_kept); ended_with '$out' '$name' 143 && mode_kept '$out' '$name'"
    done <<<"$LEFT_AMD64"
    while read -r w h bits; do
        check_scaled "$out" "fixed-${w}x${h}x$bits" "$w" "$h" "$bits"
    done <<<"$FIXED_AMD64"
    e2e_check "fixed -V 0: no pages for mode 0, status 1" \
        bash -c "$(declare -f has_lines ended_with); has_lines '$out/fixed-v0.err' 'Unable to create 0 video memory pages' && ended_with '$out' fixed-v0 1"
    e2e_check "fixed -V 3: no triple buffering, status 1" \
        bash -c "$(declare -f has_lines ended_with); has_lines '$out/fixed-v3.err' 'Driver does not support TRIPLE BUFFER' && ended_with '$out' fixed-v3 1"
}

# The game's share of one processor between two tick files, as
# "CPU% (user U%, system S%)".
cpu_share() {
    local t0=$1 t1=$2 tck=$3 seconds=$4
    awk -v tck="$tck" -v s="$seconds" 'NR == FNR { u0 = $2; s0 = $4; next }
        { u = ($2 - u0) / tck / s * 100; k = ($4 - s0) / tck / s * 100
          printf "%.0f%% (user %.0f%%, system %.0f%%)", u + k, u, k }' "$t0" "$t1"
}

# The frame rate the -F bar shows on a grab scaled SCALE times in W x H:
# the white run along the page's bottom row, less its first pixel.
bar_fps() {
    local ppm=$1 w=$2 h=$3 scale=$4
    convert "$ppm" -crop "$((320 * scale))x1+$(((w - 320 * scale) / 2))+$(((h - 240 * scale) / 2 + 239 * scale))" \
        -sample 320x1 txt:- | grep -c -i '#FFFFFF' | awk '{ print $1 - 1 }'
}

test_arm64() {
    local share=$artifacts/fb-arm64-share out gpus=() w h scale tck name what
    machine_unpack_bundle "$handheld/skarvelin-$version-arm64-handheld.tar.gz" "$share" "$RECORDING"
    out=$share/out
    arm64_script >"$share/run.sh"
    while read -r w h; do gpus+=(-device "virtio-gpu-pci,xres=$w,yres=$h"); done <<<"$PANELS_ARM64"
    MACHINE_QUIET=1 run_machine arm64 "$share" 1800 "${gpus[@]}"
    e2e_check "arm64: the machine ran the whole script" [ "$MACHINE_STATUS" = 0 ]
    e2e_check "arm64: a frame buffer for each display card" \
        [ "$(grep -c 'bpp=32' "$out/fbs.txt" 2>/dev/null)" = 6 ]
    while read -r w h; do
        check_scaled "$out" "panel-${w}x$h" "$w" "$h" 32
    done <<<"$(printf '1280 800\n%s\n' "$PANELS_ARM64")"
    tck=100 # /proc's clock ticks a second (USER_HZ) on every Linux
    for scale in 2 3; do
        name=measure-${scale}x
        w=$((scale == 2 ? 800 : 1280)) h=$((scale == 2 ? 480 : 720))
        [ -e "$out/$name.flying-ticks1" ] || { e2e_check "arm64 $name: measured" false; continue; }
        for what in idle flying; do
            echo "    arm64 ${scale}x $what: $(bar_fps "$out/$name-$what.ppm" "$w" "$h" "$scale") frames a second," \
                "the game $(cpu_share "$out/$name.$what-ticks0" "$out/$name.$what-ticks1" "$tck" 10)" |
                tee -a "$artifacts/fb-measurements.txt"
        done
    done
}

for arch in "${arches[@]}"; do
    start=$SECONDS
    "test_$arch"
    echo "    $arch: $((SECONDS - start)) s"
done
e2e_done
