#!/usr/bin/env bash
# The licence notices of what is linked into a download, from what the linker
# actually took in:
#
#   bash scripts/notices.sh map MAPFILE OUTDIR        from a link map: GNU ld's (-Wl,-Map)
#                                                     or wasm-ld's (--Map)
#   bash scripts/notices.sh files OUTDIR FILE...      from the files themselves (a
#                                                     Windows folder's DLLs, archives)
#   bash scripts/notices.sh linked MAPFILE            prints the files a link map
#                                                     names as taken in, one a line
#
# Each linked file (an archive member's archive, a loaded object, a DLL) is
# looked up by its name in packaging/notices/libraries.txt. OUTDIR gets
# skarvelin.txt (the game's own copyright), one <notice>.txt per library (its
# Debian copyright file and the full text of each common licence it cites)
# and linked.txt, the list of linked files and their notice. A linked file
# with no row in the table, or a copyright file that is not installed, ends
# the script with status 1 and names it: a download without its notices is
# never made.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
TABLE=$root/packaging/notices/libraries.txt
DOCS=${NOTICES_DOCS:-/usr/share/doc}
LICENCES=${NOTICES_COMMON_LICENCES:-/usr/share/common-licenses}

usage() {
  echo "usage: notices.sh map MAPFILE OUTDIR | notices.sh files OUTDIR FILE... | notices.sh linked MAPFILE" >&2
  exit 2
}

# The files a link map says the link took: the archives whose members were
# included and the objects loaded whole, one path a line. GNU ld lists them
# at the top; wasm-ld's map names each input section's file as
# "path/lib.a(member.o):(symbol)" or "path/object.o:(symbol)".
linked_from_map() {
  local map=$1
  if head -n 1 "$map" | grep -q '^ *Addr  *Off  *Size  *Out  *In  *Symbol'; then
    sed -n 's/^ *[-0-9a-f]\+ \+[0-9a-f]\+ \+[0-9a-f]\+ \+\([^ :(][^:(]*\.[ao]\)[(:].*/\1/p' "$map" | sort -u
    return
  fi
  {
    sed -n '/^Archive member included/,/^Discarded input sections/p' "$map" |
      sed -n 's/^\([^ (][^(]*\.a\)(.*/\1/p'
    sed -n 's/^LOAD \(.*\.o\)$/\1/p' "$map"
  } | sort -u
}

# The table's row for a linked file's path: a row whose first column has a
# folder in it when the path ends so (the MinGW threads library is named as
# the C library's is), else the row of its base name.
row_of() {
  awk -v p="$1" '
    /^#/ || NF < 4 { next }
    index($1, "/") {
      if (length(p) >= length($1) && substr(p, length(p) - length($1) + 1) == $1) { print $2, $3, $4; exit }
      next
    }
    { n = split(p, parts, "/"); if ($1 == parts[n] && !plain) plain = $2 " " $3 " " $4 }
    END { if (plain) print plain }
  ' "$TABLE" | head -n 1
}

[ "$#" -ge 2 ] || usage
case $1 in
linked)
  [ "$#" -eq 2 ] || usage
  linked_from_map "$2"
  exit 0
  ;;
map)
  [ "$#" -eq 3 ] || usage
  [ -s "$2" ] || { echo "notices: no link map $2" >&2; exit 1; }
  linked=$(linked_from_map "$2")
  out=$3
  ;;
files)
  out=$2
  shift 2
  linked=$(printf '%s\n' "$@" | sort -u)
  ;;
*) usage ;;
esac
[ -n "$linked" ] || { echo "notices: nothing linked?" >&2; exit 1; }

mkdir -p "$out"
cp "$root/packaging/copyright" "$out/skarvelin.txt"
: >"$out/linked.txt.tmp"
missing=0
declare -A written=()
while read -r path; do
  file=${path##*/}
  row=$(row_of "$path")
  if [ -z "$row" ]; then
    echo "notices: $file is linked but has no notice in packaging/notices/libraries.txt" >&2
    missing=$((missing + 1))
    continue
  fi
  read -r notice package cited <<<"$row"
  if [ "$notice" = - ]; then
    echo "$file skarvelin" >>"$out/linked.txt.tmp"
    continue
  fi
  echo "$file $notice" >>"$out/linked.txt.tmp"
  [ -z "${written[$notice]:-}" ] || continue
  if [ ! -s "$DOCS/$package/copyright" ]; then
    echo "notices: $file: $DOCS/$package/copyright is not installed" >&2
    missing=$((missing + 1))
    continue
  fi
  {
    echo "The notice of $package (Debian 12), as its copyright file gives it:"
    echo
    cat "$DOCS/$package/copyright"
    if [ "$cited" != - ]; then
      echo
      echo "---- $cited, the licence the notice above names ----"
      echo
      cat "$LICENCES/$cited"
    fi
  } >"$out/$notice.txt"
  written[$notice]=1
done <<<"$linked"
if [ "$missing" -gt 0 ]; then
  rm -f "$out/linked.txt.tmp"
  exit 1
fi
sort -u "$out/linked.txt.tmp" >"$out/linked.txt"
rm "$out/linked.txt.tmp"
echo "notices: $(wc -l <"$out/linked.txt") linked files, $((${#written[@]})) notices in $out"
