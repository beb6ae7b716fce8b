#!/bin/sh
# Links Skarvelin for @ARCH@ again from the object files and archives in this
# folder, with the C library and C++ runtime of the compiler you give it: the
# game is linked statically with the GNU C library (LGPL 2.1), and this is
# how to make it with a C library of your own, changed or newer.
#
#   ./relink.sh [OUTPUT]              (default ./skarvelin)
#   CXX=/path/to/g++ ./relink.sh      another compiler or C library
#
# CXX defaults to Debian's cross compiler for @ARCH@ (@TRIPLET@-g++, in the
# package g++-@TRIPLET@; natively g++ when that is absent). With the compiler
# the game was built with the result is the game in the folder above, byte
# for byte once stripped (@TRIPLET@-strip).
set -eu
here=$(dirname "$(readlink -f "$0" 2>/dev/null || echo "$0")")
out=$(readlink -f "${1:-skarvelin}" 2>/dev/null || echo "${1:-skarvelin}")
if [ -z "${CXX:-}" ]; then
    if command -v @TRIPLET@-g++ >/dev/null; then CXX=@TRIPLET@-g++; else CXX=g++; fi
fi
cd "$here"
# The link line the game was built with, its archives taken from here.
# shellcheck disable=SC2086 # CXX may carry options
exec $CXX -O2 -static main.cpp.o -o "$out" @LINK@
