#!/usr/bin/env bash
# The folders under src/ are layers; a file may include only from its own
# layer or the ones below it. Prints every include that reaches up and fails
# when there is one.
#   shell > ui > player, alien > state, display, audio > platform
# What differs between machines lives in src/platform/ and src/display/
# alone, one file per machine that CMake chooses: also fails on any #if,
# #ifdef, #ifndef or #elif that names a machine, a system or a build's
# machine flag anywhere else, and on a machine's own file
# (<name>_windows.cpp, <name>_handheld.cpp, <name>_x11.cpp, <name>_alsa.cpp,
# no_<name>.cpp) anywhere else.
set -u
src="${1:-$(dirname "$0")/../src}"

rank() {
    case "$1" in
        shell) echo 5 ;;
        ui) echo 4 ;;
        player | alien) echo 3 ;;
        state | display | audio) echo 2 ;;
        platform) echo 1 ;;
        *) echo 0 ;;
    esac
}

bad=0
while IFS=: read -r file _ line; do
    from=$(basename "$(dirname "$file")")
    to=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
    if [ "$(rank "$to")" -eq 0 ] || [ "$(rank "$from")" -eq 0 ]; then
        echo "unknown layer: $file: $line"
        bad=1
    elif [ "$(rank "$to")" -gt "$(rank "$from")" ]; then
        echo "reaches up: $file: $line"
        bad=1
    fi
done < <(grep -rnE '#include "[a-z_]+/' "$src")
[ "$bad" -eq 0 ] && echo "every include points down"

# The names a test of the machine goes by: the compilers' systems, Allegro's
# platforms and drivers, and our own build flags and libraries found.
MACHINE_NAMES='_WIN32|_WIN64|WIN32|__MINGW32__|__MINGW64__|__CYGWIN__|_MSC_VER'
MACHINE_NAMES+='|__linux__|__linux|linux|__unix__|__unix|unix|__gnu_linux__|_POSIX_VERSION'
MACHINE_NAMES+='|__APPLE__|__MACH__|__FreeBSD__|__ANDROID__|__EMSCRIPTEN__|__HAIKU__'
MACHINE_NAMES+='|ALLEGRO_(WINDOWS|LINUX|UNIX|WITH_XWINDOWS|XWINDOWS_WITH_[A-Z0-9_]+|MACOSX|MINGW32|MSVC|DOS|BEOS|QNX|HAIKU|PSP|GP2XWIZ|LINUX_[A-Z0-9_]+)'
MACHINE_NAMES+='|JOY_TYPE_LINUX_[A-Z0-9_]+|GFX_XWINDOWS[A-Z0-9_]*|GFX_FBCON|DIGI_ALSA|DIGI_DIRECTX[A-Z0-9_]*'
MACHINE_NAMES+='|SKARVELIN_(HANDHELD|WINDOWS|X11|DESKTOP|CONSOLE|HAVE_[A-Z0-9_]+)'
platform_if="^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif|elifdef|elifndef)([^A-Za-z0-9_].*)?[^A-Za-z0-9_]($MACHINE_NAMES)([^A-Za-z0-9_]|$)"
ifs=0
while IFS= read -r hit; do
    echo "machine #if outside platform/ and display/: $hit"
    ifs=1
done < <(grep -rnE --include='*.cpp' --include='*.h' --include='*.c' \
             --exclude-dir=platform --exclude-dir=display "$platform_if" "$src")
while IFS= read -r file; do
    echo "machine's own file outside platform/ and display/: $file"
    ifs=1
done < <(find "$src" \( -path "$src/platform" -o -path "$src/display" \) -prune -o -type f \
             \( -name '*_windows.*' -o -name '*_handheld.*' -o -name '*_x11.*' -o -name '*_alsa.*' \
             -o -name 'no_*' \) -print)
[ "$ifs" -eq 0 ] && echo "every machine's difference is in platform/ or display/"
[ "$ifs" -eq 0 ] || bad=1
exit "$bad"
