#!/usr/bin/env bash
# The game in a browser page, built with emscripten against the libraries of
# scripts/web-deps.sh.
#
#   bash scripts/web.sh build          the site in build-web/site/ (index.html,
#                                      skarvelin.js, .wasm, .data), the frame
#                                      bench's page in build-web/bench/ (not
#                                      in the zip), the check of the waits
#   bash scripts/web.sh serve [PORT]   serves the site on 127.0.0.1 (port 8080
#                                      by default) and prints its address
#   bash scripts/web.sh bundle         build-web/skarvelin-<version>-web.zip: the
#                                      site with index.html at its root, for a
#                                      static host or a game portal's upload
#
# The data comes from a host build in build/ (made first when missing): the
# generator is a program of the host.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
MODE="${1:-build}"
export NODE_PATH=/usr/share/nodejs

# build: the host build's data, the libraries, then the game for the page.
build() {
  if [ ! -f build/data/boss.png ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
    cmake --build build -j4 --target game_data >&2
  fi
  local prefix
  prefix=$(bash scripts/web-deps.sh | tail -n 1)
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
    -DSKARVELIN_WEB_PREFIX="$prefix" -DSKARVELIN_DATA_FROM="$root/build/data" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" >&2
  cmake --build build-web -j4 >&2
  echo "$root/build-web/site"
}

# serve PORT: a static server for the site, until stopped.
serve() {
  local port=${1:-8080}
  [ -f build-web/site/index.html ] || build >/dev/null
  echo "Play in your browser: http://127.0.0.1:$port/"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
}

# bundle: the zip of the site, its files at the root; prints its path.
bundle() {
  local site version zip
  site=$(build | tail -n 1)
  version=$(sed -n 's/^project(skarvelin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  zip="$root/build-web/skarvelin-$version-web.zip"
  rm -f "$zip"
  (cd "$site" && zip -q -X -9 "$zip" ./*)
  echo "$zip"
}

case "$MODE" in
  build) build ;;
  serve) serve "${2:-8080}" ;;
  bundle) bundle ;;
  *) echo "usage: web.sh build | serve [PORT] | bundle" >&2; exit 2 ;;
esac
