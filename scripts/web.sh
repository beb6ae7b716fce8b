#!/usr/bin/env bash
# The game in a browser page, built with emscripten against the libraries of
# scripts/web-deps.sh.
#
#   bash scripts/web.sh build          the site in build-web/site/ (index.html,
#                                      skarvelin.js, .wasm, .data, LICENCES/),
#                                      the frame bench's page in build-web/bench/
#                                      (not in the zip), the check of the waits
#   bash scripts/web.sh serve [PORT]   serves the site on 127.0.0.1 (port 8080
#                                      by default) and prints its address
#   bash scripts/web.sh bundle         build-web/skarvelin-<version>-web.zip: the
#                                      site with index.html at its root, for a
#                                      static host or a game portal's upload
#
# The data comes from a host build in build/ (made first when missing, with
# what scripts/setup.sh installs): the generator is a program of the host.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
MODE="${1:-build}"
export NODE_PATH=/usr/share/nodejs

# build: the host build's data, the libraries, then the game for the page.
build() {
  if [ ! -f build/data/boss.png ]; then
    bash scripts/setup.sh >&2
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
    cmake --build build -j4 --target game_data >&2
  fi
  local prefix
  prefix=$(bash scripts/web-deps.sh | tail -n 1)
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
    -DSKARVELIN_WEB_PREFIX="$prefix" -DSKARVELIN_DATA_FROM="$root/build/data" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" >&2
  cmake --build build-web -j4 >&2
  licences
  echo "$root/build-web/site"
}

# The site's LICENCES/: the notice of every library the link took in, from
# wasm-ld's link map (build-web/skarvelin.map). emcc passes no map option on,
# so the link's own wasm-ld command (emcc -v names it) is run again with one;
# only when the game was linked again since.
licences() {
  local map=build-web/skarvelin.map link out
  if [ ! -s "$map" ] || [ build-web/site/skarvelin.wasm -nt "$map" ] ||
    [ ! -s build-web/site/LICENCES/linked.txt ]; then
    out=$(mktemp -d)
    link=$(cd build-web && sed "s| -o site/skarvelin.js | -o $out/skarvelin.js |" \
      CMakeFiles/skarvelin.dir/link.txt)
    (cd build-web && eval "$link -v" 2>&1) | grep '^ *"[^"]*wasm-ld' >"$out/wasm-ld" ||
      { echo "web.sh: no wasm-ld command in the link" >&2; rm -rf "$out"; return 1; }
    (cd build-web && eval "$(cat "$out/wasm-ld") -o $out/map.wasm --Map=$root/$map.tmp") >&2
    mv "$map.tmp" "$map"
    rm -rf "$out"
  fi
  rm -rf build-web/site/LICENCES
  bash scripts/notices.sh map "$map" build-web/site/LICENCES >&2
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
  (cd "$site" && zip -q -X -9 -r "$zip" ./*)
  echo "$zip"
}

case "$MODE" in
  build) build ;;
  serve) serve "${2:-8080}" ;;
  bundle) bundle ;;
  *) echo "usage: web.sh build | serve [PORT] | bundle" >&2; exit 2 ;;
esac
