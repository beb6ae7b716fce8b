#!/usr/bin/env bash
# Installs what is missing, builds the game and its data, and runs every test:
# unit and end-to-end tests on the normal build, the Debian package, the same
# tests and recordings on ARM builds under qemu-user, the handheld bundles on
# the consoles of emulated amd64 and arm64 machines, the Windows build under
# Wine, the browser build in headless chromium, then the unit tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer with a long
# soak, then the music lock under ThreadSanitizer, then the fuzz targets.
# Each step prints its time and verdict as it ends (the browser's, which runs
# beside the last steps, when it is waited for), and all of them again at
# the end; a failed step does not stop the steps after it, and the status is
# 1 when any step failed.
#
# Every compile goes through ccache (cmake/ccache.cmake), whose cache lives
# outside the clone, and the ARM builds' unpacked Allegro packages are kept
# beside it (scripts/setup-cross.sh): a second run on the same machine, even
# from another clone, recompiles nothing that has not changed.
set -euo pipefail
# shellcheck source=SCRIPTDIR/lib.sh
. "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/.."

# Every step runs, whatever failed before it, unless it needs what a failed
# step makes (a build): then it is skipped and says which (step in
# scripts/lib.sh). One flaky check must not hide the state of everything
# after it. Each step's output is also kept whole in build-logs/, and the end
# of a failed step's is printed again just before the summary: a reader who
# sees only the last lines of a long run still sees why it failed.
STEP_MARK="==="
STEP_LOGS=build-logs
STEP_GO_ON=1
rm -rf "$STEP_LOGS"
run_start=$SECONDS
trap 'step_summary "$run_start"' EXIT

step "setup" bash scripts/setup.sh

step "host build" bash -c "cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
  cmake --build build -j2"

# Two tests at a time: every end-to-end file is a test of its own on a desktop
# of its own (label e2e), the longest started first. Those that share
# something, or that a busy machine upsets, carry resource locks (see the
# tests section of CMakeLists.txt).
step "host tests" --after "host build" bash -c "cd build && ctest -j2 --output-on-failure"

# Start-up to the title's first frame, counted by callgrind on the real
# game under Xvfb: fails above 120 million instructions (about 2 s).
step "start-up instructions" --after "host build" bash tests/bench/startup_instructions.sh build

# The Debian package: built from this build, validated (desktop-file-validate,
# appstreamcli, lintian), installed with apt-get, played to its title under
# Xvfb, then removed and purged. It installs system-wide, as CI's machine allows.
step "Debian package" --after "host build" bash tests/package/test_package.sh build

# The handheld builds: the game, the unit tests and the replay tool cross-built
# for arm64 and armhf and run under qemu-user; every kept recording must play
# with the same digests as above, and a recording made on each ARM
# architecture must play the same on the others. Nearly all of its time is
# the two builds when nothing is in ccache yet (about 8 minutes of processor
# time); the first run on a machine also installs the cross packages.
step "ARM builds" --after "host build" bash scripts/cross.sh build arm64 armhf

# The handheld itself: Allegro built from Debian's source with its Linux
# console, frame-buffer and joystick drivers (kept in the cache, see
# scripts/allegro-console.sh), SDL2's joystick and game controller parts for
# the pads (scripts/sdl-console.sh, cached the same way, about 35 s an
# architecture the first time), the game linked whole against them and bundled
# for amd64, arm64 and armhf, each bundle checked (static, its version under
# qemu-user, its texts, its relink kit, a clean refusal with no screen); then
# the launcher download for menus of ports, holding all three.
handheld_bundles() {
  local arch
  for arch in amd64 arm64 armhf; do
    bash scripts/handheld.sh bundle "$arch" build || return 1
  done
  bash scripts/handheld.sh launcher arm64 armhf amd64
}
step "handheld bundles" --after "host build" handheld_bundles

# Then on Debian's own kernels under qemu-system (scripts/machines.sh): the
# machines themselves, then the bundles on their consoles. amd64's virtual
# frame buffer pans between video pages: a recording is played in page modes
# 2, 1 and 4 and every picture read off the display must be a page the
# desktop build flips for it; arm64's frame buffer is fixed at 1280x800, where
# the page is shown scaled. Screendumps and pictures read off the frame
# buffers are kept in build-handheld/artifacts.
step "handheld machines" env MACHINE_ARTIFACTS=build-handheld/artifacts/machines bash tests/handheld/test_machines.sh
step "handheld consoles" --after "handheld bundles" bash tests/handheld/test_console.sh build build-handheld build-handheld/artifacts
# The launcher as a menu of ports starts it: processors and Linux versions it
# refuses, then one boot of the arm64 machine, started from another folder
# with no terminal.
step "handheld launcher" --after "handheld bundles" bash tests/handheld/test_launcher.sh \
  "build-handheld/skarvelin-$(project_version)-handheld-launcher.zip" \
  build-handheld/artifacts
# Pads and Ctrl+C on the consoles: in one arm64 boot with no joydev, uinput
# pads presented as a current handheld's built-in pad (SDL's own database),
# pulled out and put back, and an unknown pad laid out by
# SDL_GAMECONTROLLERCONFIG and by gamecontrollerdb.txt; in amd64, Ctrl+C with
# either Ctrl typed on the machine's keyboard during play.
step "handheld pads" --after "handheld bundles" bash tests/handheld/test_pads.sh build-handheld build-handheld/artifacts
# The frame buffers of today's panels: amd64's vfb left by the console in
# other modes and fixed at 640x480, 720x720, 800x480, 1024x600 and 1280x720
# at 16 and 32 bits (and 24), arm64's virtio GPUs at those sizes; every
# picture read off them must be the desktop's page colour for colour, at the
# largest whole scale, centred on black. Also the frame rate and the game's
# processor share on arm64 at 2x and 3x (build-handheld/fb-artifacts).
step "handheld frame buffers" --after "handheld bundles" bash tests/handheld/test_framebuffers.sh build build-handheld build-handheld/fb-artifacts

# Windows: the game, its unit tests and replay tool cross-built with
# MinGW-w64 against libraries built from Debian's sources (cached, see
# scripts/windows-deps.sh), the zip and the installer made; then under Wine
# on a desktop of its own: the unit tests, every recording and demo with
# Linux's digests, the title in Linux's colours, play, full screen and the
# close button; full screen both ways with F11 and Alt+Enter, from a window
# and from a saved full screen; the session's end in play keeping the best;
# then the zip and the installer played and uninstalled.
step "Windows build and downloads" --after "host build" bash scripts/windows.sh bundle build
step "Windows under Wine" --after "Windows build and downloads" bash -c "bash tests/windows/test_game.sh build-windows build &&
  bash tests/windows/test_full_screen.sh build-windows build &&
  bash tests/windows/test_session.sh build-windows &&
  bash tests/windows/test_start_failure.sh build-windows &&
  bash tests/windows/test_downloads.sh build-windows build"

# The browser: the libraries built with Debian's emscripten from Debian's
# sources (cached, scripts/web-deps.sh; under a minute the first time), the
# game for the page (build-web/site), then the page in Debian's headless
# chromium driven through the DevTools protocol: the title, a level, the
# settings after a reload, the end page, a tapped key, a pad, the focus, the
# sound after the first key, and every kept recording and demo through
# ?play= with the Linux build's closing lines; then the site's zip and its
# notices (LICENCES/ against wasm-ld's link map). Its six minutes are mostly
# whole games in real time: it runs beside the steps after it (the notices,
# the sanitizers, the fuzz targets: builds and processor work of their own
# folders) and is waited for at the end.
step_start "browser" --after "host build" bash -c "bash scripts/web.sh build &&
  bash tests/web/test_title.sh build-web/site build &&
  zip=\$(bash scripts/web.sh bundle | tail -n 1) &&
  bash tests/package/test_notices.sh \"\$zip=build-web/skarvelin.map\""

# Every download's notices: each linked library's notice and licence text,
# the linked files the same as the link maps name, the relink kits of the
# static builds, and the .deb's shared libraries from the packages it
# depends on.
notices() {
  local v h=build-handheld w=build-windows
  v=$(project_version)
  bash tests/package/test_notices.sh "$h/skarvelin-$v-amd64-handheld.tar.gz=$h/amd64/skarvelin.map" \
    "$h/skarvelin-$v-arm64-handheld.tar.gz=$h/arm64/skarvelin.map" \
    "$h/skarvelin-$v-armhf-handheld.tar.gz=$h/armhf/skarvelin.map" \
    "$h/skarvelin-$v-handheld-launcher.zip" "$w/skarvelin-$v-win64.zip=$w/skarvelin.map" \
    build/skarvelin_"$v"_amd64.deb
}
step "notices" --after "handheld bundles" --after "Windows build and downloads" \
  --after "Debian package" notices

step "sanitizer build" bash -c "cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSKARVELIN_SANITIZE=ON >/dev/null &&
  cmake --build build-sanitize -j2 --target unit_tests soak"
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1
step "sanitizer unit tests" --after "sanitizer build" bash -c "cd build-sanitize && ctest -j2 --output-on-failure -L unit"

# A long soak under the same sanitizers (about two minutes): one game through
# the levels with random and piloted input, every rule checked each frame.
# Half a million frames of this seed reach every level; a change that leaves
# a level unreachable shows up here even when no rule breaks.
soak() {
  (cd build-sanitize && ./soak 1 500000) | tee build-sanitize/soak.txt || return 1
  grep -q '^levels visited: .*(21 of 21)$' build-sanitize/soak.txt ||
    { echo "the soak did not reach every level"; return 1; }
}
step "sanitizer soak" --after "sanitizer build" soak
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

# The music lock under ThreadSanitizer: the timer's poll races the volume,
# music off and music on against a real player. Only the music module is built
# with -fsanitize=thread; it plays data/ from the normal build.
step "ThreadSanitizer" --after "host build" bash tests/tsan/run.sh "$PWD/build" build-tsan

# Everything read from outside (settings file, checked values, control string,
# command line, recordings) under libFuzzer with the address and
# undefined-behaviour sanitizers, about half a minute per target.
step "fuzz" bash tests/fuzz/run.sh 25

step_finish "browser"

# The status: 0 only when every step passed.
failed_steps=$(step_failures)
if [ "$failed_steps" -gt 0 ]; then
  echo "=== $failed_steps steps failed or were skipped"
  exit 1
fi
