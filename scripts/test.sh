#!/usr/bin/env bash
# Installs what is missing, builds the game and its data, and runs every test:
# unit and end-to-end tests on the normal build, the same tests and recordings
# on ARM builds under qemu-user, then the unit tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer with a long soak, then
# the music lock under ThreadSanitizer, then the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2
(cd build && ctest --output-on-failure)

# The Debian package: built from this build, validated (desktop-file-validate,
# appstreamcli, lintian), installed with apt-get, played to its title under
# Xvfb, then removed and purged. It installs system-wide, as CI's machine allows.
bash tests/package/test_package.sh build

# The handheld builds: the game, the unit tests and the replay tool cross-built
# for arm64 and armhf and run under qemu-user; every kept recording must play
# with the same digests as above, and a recording made on each ARM
# architecture must play the same on the others (about 8 minutes of processor
# time, nearly all of it the two builds; the first run also installs the cross
# packages).
bash scripts/cross.sh build arm64 armhf

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSKARVELIN_SANITIZE=ON
cmake --build build-sanitize -j2 --target unit_tests soak
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS=suppressions=$PWD/../tests/lsan.supp \
    UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -L unit)

# A long soak under the same sanitizers (about two minutes): one game through
# the levels with random and piloted input, every rule checked each frame.
# Half a million frames of this seed reach every level; a change that leaves
# a level unreachable shows up here even when no rule breaks.
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS=suppressions=$PWD/../tests/lsan.supp \
    UBSAN_OPTIONS=print_stacktrace=1 ./soak 1 500000) | tee build-sanitize/soak.txt
grep -q '^levels visited: .*(21 of 21)$' build-sanitize/soak.txt ||
    { echo "the soak did not reach every level"; exit 1; }

# The music lock under ThreadSanitizer: the timer's poll races the volume,
# music off and music on against a real player. Only the music module is built
# with -fsanitize=thread; it plays data/ from the normal build.
bash tests/tsan/run.sh "$PWD/build" build-tsan

# Everything read from outside (settings file, checked values, control string,
# command line) under libFuzzer with the address and undefined-behaviour
# sanitizers, about half a minute per target.
bash tests/fuzz/run.sh 25
