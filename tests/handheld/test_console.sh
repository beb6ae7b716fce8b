#!/usr/bin/env bash
# The handheld build on the console of the emulated machines, read off the
# frame buffer itself.
#
# amd64 (vfb, which takes 320x240 at 16 bits on a large virtual screen and
# pans): a kept recording plays with -P in page modes 2, 1 and 4; the game
# is stopped now and then and the picture the display shows (the page at the
# panned offset) is taken with fb_grab. Every one must be a page the desktop
# build flips for the same recording (replay --pages), in the order it flips
# them. Mode 3 must say the frame buffer cannot triple-buffer and end with
# status 1. -F shows the frame rate the clock paces (vfb has no retrace).
# Each way out (a quit signal, a crash, the pad's quit at the title, a
# failed start) must give tty1 back in text mode with its keyboard typing.
#
# arm64 (the virtio GPU's frame buffer, fixed at 1280x800, 32 bits): the
# handheld bundle, unpacked, runs on its own libraries; the game shows the
# page 3x, centred on black; the uinput pad starts and flies a recorded game
# and quits from the title.
#
#   bash tests/handheld/test_console.sh HOST_BUILD HANDHELD_BUILD ARTIFACTS [amd64] [arm64]
#
# HOST_BUILD has the replay tool and the recordings' pages; HANDHELD_BUILD
# holds build-handheld/<arch>/ and the bundles (scripts/handheld.sh).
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
trap 'machine_kill' EXIT

machine_setup "${arches[@]}"

# What every guest script starts with: machine_guest_prelude's helpers and
# the pad (tests/handheld/machine_lib.sh), and the game's own. `finish NAME`
# waits for the game's end and notes its status and the console's state,
# `sight NAME` asks the host for a screendump, `typed NAME` asks the host to
# type a line and keeps what tty1 reads.
guest_prelude() {
    machine_guest_prelude --pad
    cat <<'EOF'
finish() {
    wait $game
    echo "$?" >$out/$1.status
    console_state >$out/$1.console 2>&1
}
# Stops the game and asks the host for a screendump of what the display
# shows, then lets the game go on (a picture taken while the game writes one
# would be torn).
sight() {
    kill -STOP $game
    say "sight $1"
    i=0
    while [ ! -e /share/dumped-$1 ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
    kill -CONT $game
}
typed() {
    say "type for $1"
    read -r -t 40 line
    echo "$line" >$out/$1.typed
}
# Leaves the title with the pad's START once the game is up: pressed again
# every few seconds until the level's line comes (a slow machine may still be
# fading the title in, and a button held from before a screen counts only
# once let go).
start_play() {
    wait_line $out/$name.err '^Loading data/boss.png$' 180
    n=0
    while [ $n -lt 6 ] && ! grep -q '^LEVEL #' $out/$name.out; do
        sleep 3
        pad tap 7 300
        wait_line $out/$name.out '^LEVEL #' 4 2>/dev/null
        n=$((n + 1))
    done
}
# Quits at the title with both volume buttons held together, again every few
# seconds while the game runs (a press that ends an attract-mode demo does
# nothing else).
quit_at_title() {
    wait_line $out/$name.err '^Loading data/boss.png$' 180
    n=0
    while [ $n -lt 6 ] && running; do
        sleep 3
        pad press 8
        pad press 9
        sleep 1
        pad release 8
        pad release 9
        n=$((n + 1))
    done
}
# A game started and quit at the title with the pad, then a line typed.
title_run() {
    start_game title
    quit_at_title
    finish title
    typed title
}
EOF
}

# The amd64 guest: page modes with -P and grabs, mode 3, -F, the exits.
amd64_script() {
    guest_prelude
    cat <<'EOF'
for mode in 2 1 4; do
    start_game v$mode -V $mode -P /share/rec.skrec
    start_play
    n=0
    while [ $n -lt 10 ]; do
        sleep 2
        kill -STOP $game
        fb_grab -r $out/v$mode-$n.raw -o $out/v$mode-$n.ppm -i $out/v$mode-$n.txt >/dev/null 2>&1
        kill -CONT $game
        n=$((n + 1))
    done
    if [ $mode = 2 ]; then kill -TERM $game; fi
    if [ $mode = 1 ]; then kill -SEGV $game; fi
    if [ $mode = 4 ]; then kill -INT $game; fi
    finish v$mode
    typed v$mode
done

start_game v3 -V 3
finish v3
typed v3

# The frame rate with -F: the bar along the bottom row is as long as the
# frames of the last second.
start_game fps -V 2 -F
start_play
sleep 8
kill -STOP $game
fb_grab -o $out/fps.ppm >/dev/null 2>&1
kill -CONT $game
kill -HUP $game
finish fps
typed fps

title_run
exit 0
EOF
}

# The arm64 guest: the bundle on a frame buffer fixed at 1280x800x32, played
# with the pad (and recorded), then the pad's quit at the title.
arm64_script() {
    guest_prelude
    cat <<'EOF'
start_game fly -R /share/out/pad.skrec
wait_line $out/fly.err '^Loading data/boss.png$' 180
# The title slides in and settles first.
sleep 8
sight title
start_play
sleep 4
sight play
# Fly: fire held, turning left, then thrust.
pad press 3
pad dpad left
sleep 3
pad dpad up
sleep 2
pad dpad centre
pad release 3
sleep 1
sight flown
kill -TERM $game
finish fly
typed fly

title_run
exit 0
EOF
}

# Runs ARCH's guest script in its machine, typing a line whenever the guest
# asks for one; the share is SHARE.
run_machine() {
    local arch=$1 share=$2 timeout=$3 asked typed_for
    machine_boot "$arch" "$share" "$timeout"
    machine_wait_ready 120
    typed_for=" "
    dumped=" "
    while machine_running; do
        asked=$(grep -a -o -E '^test: type for [a-z0-9]+' "$MACHINE_RUN/serial.log" | awk '{print $4}' || true)
        for name in $asked; do
            [[ $typed_for == *" $name "* ]] && continue
            sleep 1
            machine_send_keys 120 o k ret
            typed_for="$typed_for$name "
        done
        asked=$(grep -a -o -E '^test: sight [a-z]+' "$MACHINE_RUN/serial.log" | awk '{print $3}' || true)
        for sight in $asked; do
            [[ $dumped == *" $sight "* ]] && continue
            machine_screendump "$artifacts/$arch-$sight.png" || true
            touch "$share/dumped-$sight"
            dumped="$dumped $sight "
        done
        sleep 0.5
    done
    machine_wait_end 5 || true
    cp "$MACHINE_RUN"/serial.log "$artifacts/$arch-serial.log"
    cp "$MACHINE_RUN"/steps.log "$artifacts/$arch-steps.log"
}

# Every grab of mode MODE is a page the desktop build flipped, in order, and
# the grabs show play going on (not one still page). The pictures are
# compared by colour: a frame buffer lays out its 16 bits as it likes (vfb
# puts blue on top, where the desktop's pages have red), and the library
# draws in the display's own layout, so each grab is brought back from the
# colours fb_grab read through the frame buffer's bit fields to the desktop's
# 5-6-5 with red on top before its CRC is looked up.
grabs_match_pages() {
    local out=$1 mode=$2 pages=$3
    "$MACHINE_PYTHON" - "$out" "$mode" "$pages" <<'PY'
import re, sys, zlib
out, mode, pages = sys.argv[1:]
order = {}
for line in open(pages):
    n, crc = line.split()
    order.setdefault(crc, []).append(int(n))
total = max(max(v) for v in order.values())

def desktop_crc(ppm):
    """The CRC of the picture as a desktop page: 5-6-5, red on top, little-endian."""
    data = open(ppm, "rb").read()
    fields = data.split(maxsplit=4)
    w, h = int(fields[1]), int(fields[2])
    rgb = fields[4][: w * h * 3]
    page = bytearray(w * h * 2)
    for i in range(w * h):
        r, g, b = rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]
        v = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
        page[2 * i], page[2 * i + 1] = v & 255, v >> 8
    return "%08x" % zlib.crc32(page)

last, found, missing = 0, [], 0
for i in range(10):
    try:
        info = open(f"{out}/v{mode}-{i}.txt").read()
        crc = desktop_crc(f"{out}/v{mode}-{i}.ppm")
    except OSError:
        missing += 1
        continue
    offset = re.search(r"xoffset=(\d+) yoffset=(\d+)", info).groups()
    later = [n for n in order.get(crc, []) if n >= last]
    if not later:
        print(f"  grab {i} (shown from {offset}) is no page the desktop flips from page {last} on")
        missing += 1
        continue
    last = later[0]
    found.append(last)
    print(f"  grab {i}: the desktop's page {last} of {total}, shown from {offset}")
# Mode 1 copies the page to the screen, and a grab may stop the game in the
# middle of a copy: one torn picture is allowed there, none where pages flip.
ok = len(set(found)) >= 6 and missing <= (0 if mode == "2" else 1)
sys.exit(0 if ok else 1)
PY
}

# Whether the guest's NAME run ended with STATUS and left tty1 as it found it.
ended_cleanly() {
    local out=$1 name=$2 status=$3
    if [ "$(cat "$out/$name.status" 2>/dev/null)" != "$status" ]; then
        echo "    $name ended with $(cat "$out/$name.status" 2>/dev/null), not $status" >&2
        return 1
    fi
    grep -q -x "display=text keyboard=unicode\|display=text keyboard=xlate" "$out/$name.console" ||
        { echo "    console after $name: $(cat "$out/$name.console")" >&2; return 1; }
    [ "$(cat "$out/$name.typed" 2>/dev/null)" = ok ] ||
        { echo "    tty1 read '$(cat "$out/$name.typed" 2>/dev/null)' after $name" >&2; return 1; }
}

# Converts the guest's PPM pictures to PNG artefacts.
keep_pictures() {
    local from=$1 prefix=$2 f
    for f in "$from"/*.ppm; do
        [ -e "$f" ] || continue
        convert "$f" "$artifacts/$prefix-$(basename "${f%.ppm}").png"
    done
}

test_amd64() {
    local share=$artifacts/amd64-share out
    machine_unpack_bundle "$handheld/skarvelin-$version-amd64-handheld.tar.gz" "$share" "$RECORDING"
    out=$share/out
    amd64_script >"$share/run.sh"
    (cd "$host_build" && ./replay --pages "$RECORDING" "$artifacts/level01-pages.txt" >/dev/null)
    run_machine amd64 "$share" 900
    keep_pictures "$out" amd64
    e2e_check "amd64: the machine ran the whole script" [ "$MACHINE_STATUS" = 0 ]
    e2e_check "amd64 -V 2: two video pages, paced by the clock" has_lines "$out/v2.err" \
        "PAGE FLIPPING - 2x VIDEO BITMAPS 320x240" "No retrace to wait for: 60 frames a second by the clock"
    for mode in 2 1 4; do
        e2e_check "amd64 -V $mode: every picture on the display is a page the desktop flips, in order" \
            grabs_match_pages "$out" "$mode" "$artifacts/level01-pages.txt"
    done
    e2e_check "amd64 -V 2: pages flip between two places of the virtual screen" \
        [ "$(cat "$out"/v2-*.txt | grep -o -E 'xoffset=[0-9]+ yoffset=[0-9]+' | sort -u | wc -l)" = 2 ]
    e2e_check "amd64 -V 1 and 4: the one page is copied to the screen's corner" \
        [ "$(cat "$out"/v1-*.txt "$out"/v4-*.txt | grep -o -E 'xoffset=[0-9]+ yoffset=[0-9]+' | sort -u)" = "xoffset=0 yoffset=0" ]
    e2e_check "amd64 -V 4: a system bitmap page" grep -q -x "DOUBLE BUFFERED - SCREEN + SYSTEM BITMAP" "$out/v4.err"
    e2e_check "amd64: a quit signal in play gives the console back" ended_cleanly "$out" v2 143
    e2e_check "amd64: a crash gives the console back" ended_cleanly "$out" v1 139
    e2e_check "amd64: an interrupt gives the console back" ended_cleanly "$out" v4 130
    e2e_check "amd64 -V 3: no triple buffering on this frame buffer, status 1" \
        grep -q -x "Driver does not support TRIPLE BUFFER" "$out/v3.err"
    e2e_check "amd64 -V 3: a failed start gives the console back" ended_cleanly "$out" v3 1
    e2e_check "amd64: a hang-up gives the console back" ended_cleanly "$out" fps 129
    e2e_check "amd64: the pad's quit at the title ends with 0 and gives the console back" \
        ended_cleanly "$out" title 0
    e2e_check "amd64: no sound device, said once" \
        [ "$(grep -c -x "no sound device - playing silently" "$out/v2.err")" = 1 ]
    e2e_check "amd64: the pad is taken as the handheld's" \
        grep -q "joystick 0: 'GP2X pad (uinput)'.*handheld layout" "$out/v2.out"
    # The bar runs from x 0 to x = the frames of the last second.
    fps=$(($(convert "$out/fps.ppm" -crop 320x1+0+239 txt:- | grep -c -i "#FFFFFF" || true) - 1))
    echo "    -F: $fps frames a second"
    e2e_check "amd64 -F: 40 to 61 frames a second, never hundreds" [ "$fps" -ge 40 -a "$fps" -le 61 ]
    grep -h "VIDEO BITMAP" "$out/v2.out" >"$artifacts/amd64-video-bitmaps.txt" || true
}

# Whether a screendump shows the page 3x in the middle of 1280x800 on black:
# the border black, the middle not one colour, and made of 3x3 blocks. The
# game is stopped for the picture, but maybe while it scales a page row: the
# first of its three lines new, the others old. A torn row or two is allowed
# (at most 1% of the pixels off their block); a picture not scaled 3x, or
# scaled smoothly, has nearly every pixel off.
scaled_on_black() {
    local png=$1 middle blocky
    [ "$(identify -format %wx%h "$png")" = 1280x800 ] || { echo "    $png: $(identify -format %wx%h "$png")" >&2; return 1; }
    pixels_are "$png" 5,5=0,0,0 159,400=0,0,0 1120,400=0,0,0 640,39=0,0,0 640,760=0,0,0 || return 1
    middle=$(mktemp /tmp/skarvelin-middle.XXXXXX.png)
    convert "$png" -crop 960x720+160+40 +repage "$middle"
    [ "$(convert "$middle" -format %k info:)" -gt 40 ] || { echo "    the middle has few colours" >&2; rm -f "$middle"; return 1; }
    convert "$middle" -sample 320x240 -sample 960x720 "$middle.blocks.png"
    blocky=$(compare -metric AE "$middle" "$middle.blocks.png" null: 2>&1 || true)
    rm -f "$middle" "$middle.blocks.png"
    echo "    $png: $blocky pixels off their 3x3 block"
    [ "$blocky" -le 6912 ] 2>/dev/null || { echo "    too many, or no count: $blocky" >&2; return 1; }
}

test_arm64() {
    local share=$artifacts/arm64-share out measure
    machine_unpack_bundle "$handheld/skarvelin-$version-arm64-handheld.tar.gz" "$share" "$RECORDING"
    out=$share/out
    arm64_script >"$share/run.sh"
    run_machine arm64 "$share" 900
    e2e_check "arm64: the machine ran the whole script" [ "$MACHINE_STATUS" = 0 ]
    e2e_check "arm64: the bundle's game is static and starts" \
        has_lines "$out/fly.err" "Frame buffer fixed at 1280x800, 32 bits: the game is shown 3x, centred" \
        "DOUBLE BUFFERED - SCREEN + SLOW BITMAP"
    e2e_check "arm64: the title is shown 3x, centred on black" scaled_on_black "$artifacts/arm64-title.png"
    e2e_check "arm64: play is shown 3x, centred on black" scaled_on_black "$artifacts/arm64-play.png"
    e2e_check "arm64: the ship flown by the pad is shown 3x, centred on black" \
        scaled_on_black "$artifacts/arm64-flown.png"
    e2e_check "arm64: the pad is taken as the handheld's" \
        grep -q "joystick 0: 'GP2X pad (uinput)'.*handheld layout" "$out/fly.out"
    e2e_check "arm64: a quit signal gives the console back" ended_cleanly "$out" fly 143
    e2e_check "arm64: the pad's quit at the title ends with 0 and gives the console back" \
        ended_cleanly "$out" title 0
    e2e_check "arm64: the game the pad flew plays back the same on x86-64" \
        bash -c "cd '$host_build' && ./replay '$out/pad.skrec' >/dev/null 2>&1"
    measure=$(cd "$host_build" && ./replay --measure "$out/pad.skrec" 2>/dev/null | grep '^summary: bursts' || true)
    echo "    $measure"
    e2e_check "arm64: the pad fired" [ "$(echo "$measure" | sed -n 's/^summary: bursts \([0-9]*\).*/\1/p')" -gt 0 ]
}

for arch in "${arches[@]}"; do
    "test_$arch"
done
e2e_done
