#!/usr/bin/env bash
# The Debian package, as a player meets it: built from the build folder, its
# desktop entry and AppStream metadata validated, lintian without errors,
# installed with apt-get, the installed game reaching its title in a real
# window under Xvfb from the application menu's command, then removed and
# purged leaving no file behind but the player's own settings.
# Usage: test_package.sh <build folder>. Installs system-wide: run as root or
# with sudo (CI), never on a machine where skarvelin is installed by hand.
set -u
BUILD_DIR=$(readlink -f "$1")
source "$(dirname "$0")/../e2e/lib.sh"
# shellcheck source=SCRIPTDIR/../../scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh" # as_root
SCRATCH=$(mktemp -d /tmp/skarvelin-package.XXXXXX)
E2E_DESKTOP_PID=""
trap '[ -n "$E2E_DESKTOP_PID" ] && kill $E2E_DESKTOP_PID 2>/dev/null; rm -rf "$SCRATCH"' EXIT
export E2E_ARTIFACTS=${E2E_ARTIFACTS:-$BUILD_DIR/e2e-artifacts}
mkdir -p "$E2E_ARTIFACTS"

# --- build and check the package -----------------------------------------------------
rm -f "$BUILD_DIR"/skarvelin_*.deb
(cd "$BUILD_DIR" && cpack -G DEB >"$SCRATCH/cpack.log" 2>&1)
deb=$(ls "$BUILD_DIR"/skarvelin_*_amd64.deb 2>/dev/null | head -n 1)
e2e_check "cpack builds skarvelin_<version>_amd64.deb" [ -n "$deb" ]
[ -n "$deb" ] || { cat "$SCRATCH/cpack.log"; e2e_done; }
echo "    $(basename "$deb")"
e2e_check "its dependencies come from the libraries the binary links" bash -c \
    "dpkg-deb -f '$deb' Depends | grep -q 'liballegro4.4' && dpkg-deb -f '$deb' Depends | grep -q 'libc6'"
dpkg-deb -x "$deb" "$SCRATCH/root"
e2e_check "desktop-file-validate on the packaged entry" \
    desktop-file-validate "$SCRATCH"/root/usr/share/applications/*.desktop
e2e_check "appstreamcli validate --no-net on the packaged metadata" \
    bash -c "appstreamcli validate --no-net '$SCRATCH'/root/usr/share/metainfo/*.metainfo.xml >'$SCRATCH/appstream' 2>&1 || { cat '$SCRATCH/appstream'; exit 1; }"
lintian --fail-on error "$deb" >"$SCRATCH/lintian.txt" 2>&1
lintian_status=$?
grep -E '^[EWI]: ' "$SCRATCH/lintian.txt" | sed 's/^/    lintian: /'
e2e_check "lintian reports no errors" bash -c \
    "[ $lintian_status = 0 ] && ! grep -q '^E: ' '$SCRATCH/lintian.txt'"

# --- install, play, remove -------------------------------------------------------------
export DEBIAN_FRONTEND=noninteractive
as_root apt-get -o DPkg::Lock::Timeout=900 install -y -qq "$deb" >"$SCRATCH/install.log" 2>&1
e2e_check "apt-get install ./skarvelin_<version>_amd64.deb" \
    bash -c "dpkg-query -W -f='\${Status}' skarvelin | grep -q 'install ok installed'"
dpkg -L skarvelin | sort >"$SCRATCH/files"
desktop=$(grep '^/usr/share/applications/.*\.desktop$' "$SCRATCH/files")
# A desktop session's PATH holds /usr/games (root's does not: the game is
# started by its full path below).
e2e_check "the menu entry is installed and starts the installed game" bash -c \
    "[ -n '$desktop' ] && grep -q -x 'Exec=skarvelin' '$desktop' && [ -x /usr/games/skarvelin ] &&
     grep -q '^ENV_PATH.*/usr/games' /etc/login.defs"

e2e_own_desktop 320x240
mkdir -p "$SCRATCH/work" "$SCRATCH/home/.config/skarvelin"
SETTINGS=$SCRATCH/home/.config/skarvelin/skarvelin.ini
printf '[user]\nmus = 30\n' >"$SETTINGS"  # the player's own settings
# shellcheck disable=SC2034 # no window before this one, for e2e_wait_window (tests/e2e/lib.sh)
E2E_OLD_WINDOWS=" "
( cd "$SCRATCH/work" && HOME=$SCRATCH/home XDG_CONFIG_HOME='' exec /usr/games/skarvelin \
    >"$SCRATCH/out" 2>"$SCRATCH/err" ) &
# shellcheck disable=SC2034 # the game e2e_stop_game ends (tests/e2e/lib.sh)
GAME_PID=$!
e2e_check "the installed game loads its data from /usr/share/skarvelin" \
    e2e_wait_for_line "$SCRATCH/err" '^Loading /usr/share/skarvelin/boss.png$' 30
e2e_check "the installed game opens its window" e2e_wait_window
sleep 2
e2e_screenshot "$E2E_ARTIFACTS/package_title.png"
title=$(e2e_brightness "$E2E_ARTIFACTS/package_title.png")
e2e_check "the installed game reaches its title (a bright picture)" awk "BEGIN { exit !($title > 0.12) }"
e2e_check "it read the player's settings from the config folder" grep -q -x 'musvol=30' "$SCRATCH/out"
e2e_stop_game

as_root apt-get -o DPkg::Lock::Timeout=900 remove -y -qq skarvelin >"$SCRATCH/remove.log" 2>&1
left=""
while read -r f; do
    [ -f "$f" ] || [ -L "$f" ] && left="$left $f"
done <"$SCRATCH/files"
e2e_check "apt-get remove leaves none of the package's files${left:+ (left:$left)}" [ -z "$left" ]
e2e_check "not even its folders" bash -c \
    "[ ! -e /usr/share/skarvelin ] && [ ! -e /usr/share/doc/skarvelin ]"
as_root apt-get -o DPkg::Lock::Timeout=900 purge -y -qq skarvelin >>"$SCRATCH/remove.log" 2>&1
e2e_check "apt-get purge forgets the package" bash -c \
    "! dpkg-query -W -f='\${Status}' skarvelin 2>/dev/null | grep -q 'installed'"
e2e_check "the player's settings stay" grep -q -x 'mus = 30' "$SETTINGS"
e2e_check "nothing written to the working directory" bash -c "[ -z \"\$(ls -A '$SCRATCH/work')\" ]"

e2e_done
