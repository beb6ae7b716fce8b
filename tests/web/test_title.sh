#!/usr/bin/env bash
# The game in Debian's headless chromium: the page's files within 2 MB
# gzipped, the title comes up and is drawn within a second,
# Enter starts a level, the settings saved survive a reload, Q+W ends the
# game on a page that says so, a tapped key, a pad, sound after the first
# key, and every kept recording and demo given as ?play=URL plays back with
# the Linux build's closing line (side by side, a page each); then the
# check_*.js modules beside browser.js: a game to the hall of fame kept
# across reloads, two tabs, a recording downloaded and replayed here, a
# hidden tab, full screen, the pause menu, the title pixel for pixel, the
# frame bench against the native one, and gaps in the sound.
#
#   bash tests/web/test_title.sh [SITE [HOST_BUILD]]
#
# SITE is the site of scripts/web.sh build (build-web/site), HOST_BUILD the
# Linux build whose replay program gives the expected line (build).
# puppeteer-core 24 (the last for node 20) is installed from npm into
# ${XDG_CACHE_HOME:-~/.cache}/skarvelin/web-test once; it drives the
# system's chromium, and downloads no browser. Screenshots go to
# build-web/artifacts/.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh"
cd "$(dirname "$0")/../.."
SITE=$(realpath "${1:-build-web/site}")
HOST=$(realpath "${2:-build}")
ARTIFACTS=$PWD/build-web/artifacts
CACHE="${XDG_CACHE_HOME:-${HOME:?}/.cache}/skarvelin/web-test"
PUPPETEER=24.43.1

install_missing chromium
# A node from outside Debian brings its own npm, which Debian's package would
# clash with.
command -v npm >/dev/null || install_missing npm
if [ ! -f "$CACHE/node_modules/puppeteer-core/package.json" ] ||
  ! grep -q "\"version\": \"$PUPPETEER\"" "$CACHE/node_modules/puppeteer-core/package.json"; then
  mkdir -p "$CACHE"
  (cd "$CACHE" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent \
    "puppeteer-core@$PUPPETEER" >&2)
fi


# The site with the recording beside it, served on a free port.
root=$(mktemp -d)
profile=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$root" "$profile"
}
trap cleanup EXIT
for f in "$SITE"/*; do ln -s "$f" "$root/"; done
# Every kept recording and demo, with the Linux build's closing line for it.
expected="$root/expected.txt"
for f in tests/replay/*.skrec data-src/demos/*.skrec; do
  cp "$f" "$root/"
  line=$(cd "$HOST" && ./replay "$OLDPWD/$f" 2>/dev/null | grep "^played back ")
  echo "$(basename "$f")|$line" >>"$expected"
done
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root" >/dev/null 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  if python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null; then break; fi
  sleep 0.1
done

# The whole download, every file the page fetches as a server sends it
# gzipped (LICENCES/ only travels in the zip): at most 2,000,000 bytes.
download=0
for f in "$SITE"/*; do
  if [ -f "$f" ]; then download=$((download + $(gzip -9c "$f" | wc -c))); fi
done
size_ok=0
if [ "$download" -le 2000000 ]; then
  echo "ok   the page's files come to $download bytes gzipped (at most 2000000)"
else
  echo "FAIL the page's files come to $download bytes gzipped (at most 2000000)"
  size_ok=1
fi

mkdir -p "$ARTIFACTS"
NODE_PATH="$CACHE/node_modules" node tests/web/browser.js "http://127.0.0.1:$port/" "$ARTIFACTS" "$expected" "$profile" "$HOST"
exit "$size_ok"
