#!/usr/bin/env bash
# Builds the benchmarks' qemu plugin (tests/bench/count_instructions.c)
# against the plugin header of Debian's qemu source, once per plugin source
# and qemu version, and prints the plugin's path. The header and the plugin
# are kept in ${XDG_CACHE_HOME:-~/.cache}/skarvelin/qemu-plugin/<key>, for
# every clone on the machine. Called by startup_instructions.sh and
# console_present.sh for the ARM builds.
#
#   plugin=$(bash tests/bench/qemu_plugin.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tarball=$(bash "$here/../../scripts/debian-source.sh" qemu)
key=$({ cat "$here/count_instructions.c"; basename "$tarball"; } | sha256sum | cut -c1-12)
dir=${XDG_CACHE_HOME:-$HOME/.cache}/skarvelin/qemu-plugin/$key
if [ ! -f "$dir/count_instructions.so" ]; then
  mkdir -p "$dir"
  tar -xJf "$tarball" -C "$dir" --wildcards --strip-components=3 '*/include/qemu/qemu-plugin.h'
  gcc -O2 -Wall -Wextra -shared -fPIC -I "$dir" -o "$dir/count_instructions.so.tmp" \
    "$here/count_instructions.c"
  mv "$dir/count_instructions.so.tmp" "$dir/count_instructions.so"
fi
echo "$dir/count_instructions.so"
