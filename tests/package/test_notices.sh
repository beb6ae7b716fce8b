#!/usr/bin/env bash
# The notices of the project's downloads: each carries the notice and licence
# text of every library linked into it, and a static build with the GNU C
# library carries what the LGPL asks of a static link.
#
#   bash tests/package/test_notices.sh DOWNLOAD[=LINKMAP]...
#
# A DOWNLOAD is a handheld bundle (*-handheld.tar.gz), the launcher
# (*-handheld-launcher.zip), the Windows zip (*-win64.zip), the browser's
# site (*-web.zip) or the Debian package (*.deb). With =LINKMAP (the build's
# skarvelin.map) the files the download names as linked must be the ones the
# linker took in. In a bundle,
# a zip: every linked file has its notice in LICENCES/, each notice file is
# there and holds the licence text itself (the LGPL 2.1 for the C library,
# the FreeType License, Brotli's MIT terms, GPL 3 with GCC's runtime
# exception); a static C library comes with relink/ whose relink.sh names
# only archives that are there. In the .deb, every shared library the game
# needs comes from a package its Depends names, which carries that library's
# copyright file.
# shellcheck disable=SC2317 # the checks below are called through e2e_check
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../e2e/lib.sh
source "$here/../e2e/lib.sh"
[ "$#" -ge 1 ] || { echo "usage: test_notices.sh DOWNLOAD[=LINKMAP]..." >&2; exit 2; }
work=$(mktemp -d /tmp/skarvelin-notices.XXXXXX)
trap 'rm -rf "$work"' EXIT

# What each notice must hold besides its copyright file: the licence itself.
declare -A MUST_HOLD=(
    [glibc]="GNU LESSER GENERAL PUBLIC LICENSE|Version 2.1, February 1999"
    [gcc-runtime]="GCC RUNTIME LIBRARY EXCEPTION|GNU GENERAL PUBLIC LICENSE|Version 3, 29 June 2007"
    [freetype]="The FreeType Project LICENSE"
    [brotli]="Permission is hereby granted, free of charge"
    [zlib]="This software is provided 'as-is'"
    [libpng]="COPYRIGHT NOTICE, DISCLAIMER, and LICENSE"
    [allegro]="Allegro is gift-ware"
    [sdl2]="This software is provided 'as-is'"
    [emscripten]="system/lib/libc/musl|Apache License|Version 2.0, January 2004"
)

# Whether LICENCES/ (folder $1) gives every file listed in $2 (linked.txt's
# "file notice" lines) a notice file that holds its licence.
notices_complete() {
    local licences=$1 list=$2 file notice phrase
    [ -s "$list" ] || { echo "    no $list" >&2; return 1; }
    [ -s "$licences/skarvelin.txt" ] || { echo "    no skarvelin.txt" >&2; return 1; }
    while read -r file notice; do
        [ -s "$licences/$notice.txt" ] || { echo "    $file: no $notice.txt" >&2; return 1; }
        [ -n "${MUST_HOLD[$notice]:-}" ] || continue
        while IFS= read -r phrase; do
            grep -q -i -F -- "$phrase" "$licences/$notice.txt" ||
                { echo "    $notice.txt lacks \"$phrase\"" >&2; return 1; }
        done <<<"${MUST_HOLD[$notice]//|/$'\n'}"
    done <"$list"
}

# Whether linked.txt ($1) names the files the link map ($2) says were taken in.
same_as_map() {
    local listed taken
    listed=$(awk '{ print $1 }' "$1" | sort -u)
    taken=$(bash "$here/../../scripts/notices.sh" linked "$2" | sed 's|.*/||' | sort -u)
    [ "$listed" = "$taken" ] || { diff <(echo "$listed") <(echo "$taken") >&2; return 1; }
}

# Whether a static C library is answered by relink/ ($2): relink.sh there,
# naming only archives and objects that are beside it. The C library is
# static when the list ($1) names the GNU C library's libc.a (the browser's
# C library, musl, asks no such thing) or the game ($3) is an ELF program
# with no dynamic loader.
relink_kit() {
    local list=$1 kit=$2 game=$3 word
    if ! grep -q '^libc\.a glibc$' "$list" 2>/dev/null; then
        [ "$(head -c 4 "$game" | od -An -c | tr -d ' ')" = 177ELF ] || return 0
        ! readelf -l "$game" | grep -q INTERP || return 0
    fi
    [ -x "$kit/relink.sh" ] && [ -s "$kit/main.cpp.o" ] || { echo "    no relink kit in $kit" >&2; return 1; }
    for word in $(tail -n 1 "$kit/relink.sh"); do
        case $word in *.a | *.o) [ -s "$kit/$word" ] || { echo "    $kit lacks $word" >&2; return 1; } ;; esac
    done
}

# Checks of one folder's LICENCES/ against one linked list.
check_folder() {
    local what=$1 licences=$2 list=$3 kit=$4 map=$5 game=$6
    e2e_check "$what: every linked library has its notice and licence text in LICENCES/" \
        notices_complete "$licences" "$list"
    if [ -n "$map" ]; then
        e2e_check "$what: the linked files listed are the ones the link map names" same_as_map "$list" "$map"
    fi
    e2e_check "$what: the static C library comes with a relink kit" relink_kit "$list" "$kit" "$game"
}

# Whether every shared library the .deb's game needs is the file of a
# package the .deb depends on (its copyright file travels with it).
deb_depends_cover() {
    local deb=$1 root=$work/deb lib path real package depends
    dpkg-deb -x "$deb" "$root"
    depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/^ *//; s/[ :(].*//')
    for lib in $(readelf -d "$root/usr/games/skarvelin" | sed -n 's/.*NEEDED.*\[\(.*\)\]/\1/p'); do
        path=$(ldconfig -p | awk -v l="$lib" '$1 == l && /x86-64/ { print $NF; exit }')
        # dpkg knows a file by the name its package gave it: with /usr merged
        # into /, the link's own path or the real file's, with or without /usr.
        real=$(readlink -f "$path")
        package=$( (dpkg -S "$path" || dpkg -S "$real" || dpkg -S "${real#/usr}") 2>/dev/null |
            head -n 1 | cut -d: -f1)
        [ -n "$package" ] || { echo "    $lib: no package" >&2; return 1; }
        grep -q -x -F "$package" <<<"$depends" || { echo "    $lib ($package) not in Depends" >&2; return 1; }
        [ -s "/usr/share/doc/$package/copyright" ] || { echo "    $package has no copyright" >&2; return 1; }
    done
    [ -s "$root/usr/share/doc/skarvelin/copyright" ]
}

n=0
for arg in "$@"; do
    download=${arg%%=*}
    map=""
    [ "$arg" = "$download" ] || map=${arg#*=}
    n=$((n + 1))
    into=$work/$n
    mkdir -p "$into"
    name=$(basename "$download")
    echo "  $name"
    case $name in
    *-handheld.tar.gz)
        tar -xzf "$download" -C "$into"
        folder=$(echo "$into"/*/)
        check_folder "$name" "$folder/LICENCES" "$folder/LICENCES/linked.txt" "$folder/relink" "$map" \
            "$folder/skarvelin"
        ;;
    *-handheld-launcher.zip)
        unzip -q "$download" -d "$into"
        folder=$into/skarvelin
        e2e_check "$name: Skarvelin.sh beside skarvelin/" [ -f "$into/Skarvelin.sh" ]
        for game in "$folder"/skarvelin-*; do
            arch=${game##*/skarvelin-}
            list=$folder/LICENCES/linked-$arch.txt
            check_folder "$name ($arch)" "$folder/LICENCES" "$list" "$folder/relink/$arch" "" \
                "$folder/skarvelin-$arch"
        done
        e2e_check "$name: a notice list for each game" \
            [ "$(ls "$folder"/LICENCES/linked-*.txt | wc -l)" = "$(ls "$folder"/skarvelin-* | wc -l)" ]
        ;;
    *-win64.zip)
        unzip -q "$download" -d "$into"
        folder=$(echo "$into"/*/)
        check_folder "$name" "$folder/LICENCES" "$folder/LICENCES/linked.txt" "$folder/relink" "$map" \
            "$folder/skarvelin.exe"
        ;;
    *-web.zip)
        unzip -q "$download" -d "$into"
        e2e_check "$name: index.html at the zip's root" [ -f "$into/index.html" ]
        check_folder "$name" "$into/LICENCES" "$into/LICENCES/linked.txt" "" "$map" "$into/skarvelin.wasm"
        ;;
    *.deb)
        e2e_check "$name: each shared library comes from a package it depends on, with its copyright" \
            deb_depends_cover "$download"
        ;;
    *)
        echo "test_notices: what download is $name?" >&2
        exit 2
        ;;
    esac
done
e2e_done
