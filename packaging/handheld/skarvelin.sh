#!/bin/sh
# Starts Skarvelin from the folder this script lies in, with the options given
# to it (./skarvelin.sh -V 4), so that the game finds data/ and keeps its
# settings file, skarvelin.ini, beside it, from a shell or a launcher entry
# alike; a link to this script, as some launchers want, leads back here too.
# Plain sh: a handheld's Linux may have no bash, only BusyBox's shell.
set -eu
here=$(dirname "$(readlink -f "$0" 2>/dev/null || echo "$0")")
cd "$here"
exec ./skarvelin "$@"
