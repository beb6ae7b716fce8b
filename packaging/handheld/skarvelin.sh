#!/bin/sh
# Starts Skarvelin from the folder this script lies in, with the options given
# to it (./skarvelin.sh -V 4), so that the game finds data/ and keeps its
# settings file, skarvelin.ini, beside it, from a shell or a launcher entry
# alike; a link to this script, as some launchers want, leads back here too.
# Plain sh: a handheld's Linux may have no bash, only BusyBox's shell.
#
# The folder holds one game (skarvelin, a single machine's archive) or one per
# processor (skarvelin-<arch>, the launcher's folder): the processor and the
# Linux version are checked first, so that a handheld the game cannot run on
# hears why in one line instead of dying on an illegal instruction.
set -eu
here=$(dirname "$(readlink -f "$0" 2>/dev/null || echo "$0")")
cd "$here"

# Filled in when the folder is made: the games it holds, and the Linux
# version each needs (the ABI note the C library put in it).
GAMES="@GAMES@"
LINUX_NEEDED="@LINUX_NEEDED@"

# Says one line to the owner and ends with status 1.
refuse() {
    echo "skarvelin.sh: $*" >&2
    exit 1
}

# The game's processor family for this machine's, or a refusal naming the
# processor: 32-bit ARM games are built for ARMv7-A with VFPv3 and Thumb-2.
machine=$(uname -m)
case $machine in
aarch64 | arm64) arch=arm64 ;;
x86_64 | amd64) arch=amd64 ;;
armv7* | armv8*) arch=armhf ;;
arm*) refuse "this processor ($machine) is too old: the 32-bit ARM game needs ARMv7-A with VFPv3" ;;
*) refuse "no game for this processor ($machine): the games here are for $GAMES" ;;
esac
if [ "$arch" = armhf ] && grep -q '^Features' /proc/cpuinfo 2>/dev/null &&
    ! grep -q '^Features.*vfpv3' /proc/cpuinfo; then
    refuse "this processor ($machine) has no VFPv3: the 32-bit ARM game needs ARMv7-A with VFPv3"
fi
case " $GAMES " in
*" $arch "*) ;;
*) refuse "this folder holds the game for $GAMES, not for this $arch machine: take the $arch archive" ;;
esac

# True when Linux version $1 (5.10.0-18-arm64) is $2's major.minor or later.
at_least() {
    have_major=${1%%.*} have_rest=${1#*.} need_major=${2%%.*} need_rest=${2#*.}
    have_minor=${have_rest%%[!0-9]*} need_minor=${need_rest%%[!0-9]*}
    [ "$have_major" -gt "$need_major" ] 2>/dev/null ||
        { [ "$have_major" -eq "$need_major" ] && [ "${have_minor:-0}" -ge "${need_minor:-0}" ]; } 2>/dev/null
}
needed=$(echo "$LINUX_NEEDED" | tr ' ' '\n' | sed -n "s/^$arch://p")
running=$(uname -r)
if [ -n "$needed" ] && ! at_least "$running" "$needed"; then
    refuse "this Linux ($running) is too old: the game needs Linux $needed or later"
fi

if [ -x "./skarvelin-$arch" ]; then
    exec "./skarvelin-$arch" "$@"
fi
exec ./skarvelin "$@"
