#!/usr/bin/env bash
# Fetches the upstream tarball of a Debian source package and checks it
# against the checksum its .dsc gives, then prints the tarball's path.
#
#   bash scripts/debian-source.sh PACKAGE [VERSION]
#
# The .dsc comes through apt (whose signed indexes vouch for it); the tarball
# must match the .dsc's SHA-256 or nothing is printed and the status is 1.
# Only the upstream tarball is used: the archive may no longer hold a
# package's Debian patch tarball, and our builds do not need it. Files are kept
# in ${XDG_CACHE_HOME:-~/.cache}/skarvelin/sources, so a second run (or
# another clone on the machine) fetches nothing. Adds a deb-src entry for
# Debian's main archive when apt has none.
set -euo pipefail
# shellcheck source=SCRIPTDIR/lib.sh
. "$(dirname "$0")/lib.sh"

PACKAGE="${1:?usage: debian-source.sh PACKAGE [VERSION]}"
VERSION="${2:-}"
CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/skarvelin/sources"
mkdir -p "$CACHE"

SRC_LIST=/etc/apt/sources.list.d/skarvelin-src.sources

# A .dsc already here for the package (the newest, or the version asked for).
cached_dsc() {
  local pattern="${PACKAGE}_${VERSION:-*}.dsc"
  # shellcheck disable=SC2086
  { ls -1 "$CACHE"/$pattern 2>/dev/null || true; } | sort -V | tail -n 1
}

# The .dsc's "Checksums-Sha256" line for a file name ending in .orig.tar.*.
orig_line() {
  awk '/^Checksums-Sha256:/ {on = 1; next} /^[^ ]/ {on = 0} on && $3 ~ /\.orig\.tar\./ {print $1, $3; exit}' "$1"
}

dsc=$(cached_dsc)
if [ -z "$dsc" ] || [ ! -f "$CACHE/$(orig_line "$dsc" | cut -d' ' -f2)" ]; then
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    # shellcheck disable=SC1091
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$codename" | as_root tee "$SRC_LIST" >/dev/null
    as_root apt-get -o DPkg::Lock::Timeout=900 update -qq
  fi
  # apt-get source fails when the Debian patch tarball is gone from the
  # archive; what it did fetch is checked below.
  (cd "$CACHE" && apt-get source --download-only -qq "${PACKAGE}${VERSION:+=$VERSION}" >/dev/null 2>&1) || true
  dsc=$(cached_dsc)
fi
if [ -z "$dsc" ]; then
  echo "debian-source: no .dsc for $PACKAGE (is a deb-src entry reachable?)" >&2
  exit 1
fi
read -r sum name < <(orig_line "$dsc")
tarball="$CACHE/$name"
if [ ! -f "$tarball" ]; then
  echo "debian-source: $name was not fetched" >&2
  exit 1
fi
if [ "$(sha256sum "$tarball" | cut -d' ' -f1)" != "$sum" ]; then
  echo "debian-source: $name does not match the SHA-256 of $(basename "$dsc"); removed" >&2
  rm -f "$tarball"
  exit 1
fi
echo "$tarball"
