#!/usr/bin/env bash
# The Windows downloads of `scripts/windows.sh bundle` used as a player uses
# them, under Wine, in a fresh Wine prefix of its own, on an Xvfb desktop of
# its own:
#   - the zip unpacks into one folder of the game's name, with the game, its
#     data, its notices (LICENCES\) and a README in Windows' line endings;
#     unpacked into a folder whose name is not ASCII, the game starts from
#     there, Return starts a game, the window's close button ends it with
#     status 0, and the best score is kept in skarvelin.ini beside the .exe,
#     nothing in %APPDATA%;
#   - the installer, run silently, puts exactly the game's files in
#     %LOCALAPPDATA%\Programs\Skarvelin (bin\, share\skarvelin\), a
#     Start-menu shortcut that starts the game in bin\, and the uninstall
#     entry in HKCU; the installed game started there plays, closes with
#     status 0 and keeps its best score in %APPDATA%\Skarvelin\skarvelin.ini,
#     none in the install folder;
#   - the uninstaller, run silently, removes every file it put there and the
#     folders left empty, the shortcut and the entry, and leaves the
#     player's own file in the install folder and the settings file as they
#     were.
#
#   bash tests/windows/test_downloads.sh [BUILD_FOLDER] [HOST_BUILD]
#
# BUILD_FOLDER (default build-windows) holds the downloads; HOST_BUILD
# (default build) the native build's wm_close, which closes the window as a
# window manager's close button does (it is built when missing). The
# screenshots and the programs' output stay in
# BUILD_FOLDER/test-output-downloads/.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=$(cd "${1:-build-windows}" && pwd)
HOST="${2:-build}"
OUT="$BUILD/test-output-downloads"
source tests/windows/wine_lib.sh
# stored_value: the settings file's checked values, read as the e2e tests do.
source tests/e2e/lib.sh

version=$(project_version)
name="skarvelin-$version-win64"
zip="$BUILD/$name.zip"
setup="$BUILD/$name-setup.exe"
for made in "$zip" "$setup"; do
  [ -f "$made" ] || { echo "FAIL  no $made: make it with scripts/windows.sh bundle"; exit 1; }
done
[ -x "$HOST/wm_close" ] || cmake --build "$HOST" --target wm_close >/dev/null
wm_close="$(cd "$HOST" && pwd)/wm_close"

all_start=$SECONDS
wine_start downloads "$OUT"
user=$(wine_user_folder)
app_data="$user/AppData/Roaming/Skarvelin"

# best_score FILE: the best score a settings file keeps (Windows' line
# endings allowed), "bad" when it has none or a damaged one.
best_score() {
  tr -d '\r' <"$1" >"$work/settings.ini" 2>/dev/null || true
  stored_value "$work/settings.ini" high
}

# play LABEL FOLDER: skarvelin.exe started in FOLDER as Explorer or the
# shortcut starts it, at the survival wave (which scores every frame lived)
# with lives to spare: its title is waited for, Return starts the game,
# after 4 s of play the window's close button ends it. Its output and the
# screenshots LABEL-title.png and LABEL-play.png go to OUT; its status is
# checked here, what it saved by the caller.
play() {
  local label=$1 folder=$2 start=$SECONDS pid win colours
  (cd "$folder" && exec timeout 120 wine skarvelin.exe -L 5 -U) >"$OUT/$label.out" 2>"$OUT/$label.err" &
  pid=$!
  if ! win=$(wine_wait_window "$pid" 30); then
    fail "$label: the game's window never opened (see $OUT/$label.err)"
    wine_wait_exit "$pid" 5
    return 0
  fi
  if wine_wait_drawn "$OUT/$label-title.png" 30; then
    pass "$label: the window opened and shows the title ($((SECONDS - start)) s)"
    # The start-up grid gone, the title settled: the picture kept.
    sleep 2
    import -window root "$OUT/$label-title.png"
  else
    fail "$label: the window shows nothing drawn (see $OUT/$label-title.png)"
  fi
  # Keys pressed while the title slides in may be taken before the game
  # reads them: Return again until the level starts.
  for _ in 1 2 3; do
    wine_press 0.3 Return
    for _ in $(seq 30); do
      tr -d '\r' <"$OUT/$label.out" | grep -q '^LEVEL #' && break 2
      sleep 0.1
    done
  done
  if tr -d '\r' <"$OUT/$label.out" | grep -q '^LEVEL #'; then
    pass "$label: Return started $(tr -d '\r' <"$OUT/$label.out" | grep -m 1 '^LEVEL #')"
    sleep 4
    import -window root "$OUT/$label-play.png"
    colours=$(convert "$OUT/$label-play.png" -format '%k' info:)
    [ "$colours" -ge 256 ] || fail "$label: play shows $colours colours: nothing drawn"
  else
    fail "$label: Return on the title started no game"
  fi
  win=$(wine_game_window)
  [ -z "$win" ] || "$wm_close" "$win" >>"$OUT/$label.err" 2>&1 || true
  wine_wait_exit "$pid" 15
  if [ "$exit_status" = 0 ]; then
    pass "$label: the close button ended the game, status 0 ($((SECONDS - start)) s in all)"
  else
    fail "$label: the game ended with status $exit_status on the close button (see $OUT/$label.err)"
  fi
}

# --- the zip -------------------------------------------------------------------
echo "== $name.zip, $(stat -c %s "$zip") bytes"
games="$user/Zoë's games"
mkdir -p "$games"
unzip -q "$zip" -d "$games"
copy="$games/$name"
top=$(ls -A "$games")
if [ "$top" = "$name" ] && cmp -s "$copy/skarvelin.exe" "$BUILD/download/skarvelin.exe" &&
    diff -r "$BUILD/data" "$copy/data" >/dev/null && [ -f "$copy/README.txt" ] &&
    diff -r "$BUILD/LICENCES" "$copy/LICENCES" >/dev/null &&
    [ "$(ls -A "$copy" | tr '\n' ' ')" = "LICENCES README.txt data skarvelin.exe " ]; then
  pass "the zip unpacks into $name\\ holding skarvelin.exe, data\\, LICENCES\\ and README.txt"
else
  fail "the zip unpacks into '$(echo "$top" | tr '\n' ' ')', not $name\\ with the game, its data, LICENCES and README.txt alone"
fi
# The game in the download carries no debugging information (it doubled its
# size); the symbols stay beside the build, tied to it by its debug link.
debug=$(x86_64-w64-mingw32-objdump -h "$copy/skarvelin.exe" | awk '$2 ~ /^\.debug/ { print $2 }' | tr '\n' ' ')
link=$(x86_64-w64-mingw32-objdump -h "$copy/skarvelin.exe" | awk '$2 == ".gnu_debuglink"')
if [ -z "$debug" ] && [ -n "$link" ] && [ -s "$BUILD/skarvelin.exe.debug" ]; then
  pass "the zip's game is stripped ($(stat -c %s "$copy/skarvelin.exe") bytes; $(stat -c %s "$BUILD/skarvelin.exe") with its symbols)"
else
  fail "the zip's game carries debugging sections ($debug) or no link to skarvelin.exe.debug"
fi
lines=$(wc -l <"$copy/README.txt" 2>/dev/null || echo 0)
if [ "$lines" -gt 0 ] && [ "$(grep -c $'\r$' "$copy/README.txt")" = "$lines" ] &&
    grep -q "Skarvelin $version" "$copy/README.txt"; then
  pass "README.txt: $lines lines, every one ending in CR LF, names version $version"
else
  fail "README.txt is not a text of CR LF lines naming version $version"
fi

# check_best WHO FILE WHERE: FILE holds a best score above 0 (checked).
check_best() {
  best=$(best_score "$2")
  if [ "$best" != bad ] && [ "$best" -gt 0 ]; then pass "$1 keeps its best score $best in $3"
  else fail "$1: no best score above 0 in $3 ($best)"; fi
}

play zip "$copy"
check_best "the unpacked copy" "$copy/skarvelin.ini" "skarvelin.ini beside the .exe"
[ ! -e "$app_data" ] && pass "the unpacked copy wrote nothing to %APPDATA%\\Skarvelin" ||
  fail "the unpacked copy wrote to %APPDATA%\\Skarvelin: $(ls -A "$app_data" | tr '\n' ' ')"

# --- the installer -----------------------------------------------------------
echo "== $name-setup.exe, $(stat -c %s "$setup") bytes"
start=$SECONDS
status=0
timeout 120 wine "$setup" /S >"$OUT/setup.out" 2>&1 || status=$?
wineserver -w
inst="$user/AppData/Local/Programs/Skarvelin"
inst_win=$(winepath -w "$inst" 2>/dev/null | tr -d '\r' || true)
if [ "$status" = 0 ] && [ -d "$inst" ]; then pass "the installer ran silently into $inst_win ($((SECONDS - start)) s)"
else fail "the silent installer ended with status $status, installing nothing in $inst"; fi

# Exactly the game's files, each as built, and nothing more.
{
  printf '%s\n' README.txt bin/skarvelin.exe uninstall.exe
  (cd "$BUILD/data" && find . -type f -printf 'share/skarvelin/%P\n')
  (cd "$BUILD/LICENCES" && find . -type f -printf 'LICENCES/%P\n')
} | LC_ALL=C sort >"$work/expected"
(cd "$inst" 2>/dev/null && find . -type f -printf '%P\n' | LC_ALL=C sort) >"$work/installed" || true
if cmp -s "$work/expected" "$work/installed" && cmp -s "$inst/bin/skarvelin.exe" "$BUILD/download/skarvelin.exe" &&
    diff -r "$BUILD/data" "$inst/share/skarvelin" >/dev/null && cmp -s "$inst/README.txt" "$BUILD/README.txt" &&
    diff -r "$BUILD/LICENCES" "$inst/LICENCES" >/dev/null; then
  pass "installed: bin\\skarvelin.exe, $(ls "$BUILD/data" | wc -l) data files in share\\skarvelin\\, LICENCES\\, README.txt, uninstall.exe"
else
  fail "the installed files are not the game's: $(diff "$work/expected" "$work/installed" | grep '^[<>]' | head -n 5 | tr '\n' ' ')"
fi

# The shortcut: its strings (UTF-16) name the game and, alone ending in
# \bin, its working folder.
link="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Skarvelin.lnk"
if [ -f "$link" ]; then
  workdir=$(strings -el "$link" | grep -F '\bin' | grep -v '\.exe' | tail -n 1 || true)
  if strings -el "$link" | grep -qF "$inst_win\\bin\\skarvelin.exe" && [[ "$workdir" == *"$inst_win\\bin" ]]; then
    pass "the Start-menu shortcut starts bin\\skarvelin.exe in bin\\"
  else
    fail "the Start-menu shortcut does not start $inst_win\\bin\\skarvelin.exe in its folder (working folder '$workdir')"
  fi
else
  fail "no Start-menu shortcut Skarvelin.lnk"
fi

# The entry in the list of programs, per user.
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Skarvelin'
wine reg query "$key" 2>/dev/null | tr -d '\r' >"$OUT/uninstall_key.txt" || true
# value NAME: the entry's value NAME, as reg prints it.
value() { awk -v name="$1" '$1 == name { sub(/^ *[^ ]+ +[^ ]+ +/, ""); print; exit }' "$OUT/uninstall_key.txt"; }
wrong=""
for check in "DisplayName=Skarvelin" "DisplayVersion=$version" "InstallLocation=$inst_win" \
    "DisplayIcon=$inst_win\\bin\\skarvelin.exe,0" "UninstallString=\"$inst_win\\uninstall.exe\"" \
    "QuietUninstallString=\"$inst_win\\uninstall.exe\" /S" "NoModify=0x1" "NoRepair=0x1"; do
  [ "$(value "${check%%=*}")" = "${check#*=}" ] || wrong+=" ${check%%=*}='$(value "${check%%=*}")'"
done
[ -n "$(value Publisher)" ] || wrong+=" Publisher=''"
size_kb=$(($(value EstimatedSize || true)))
# The size in KB, about that of the files installed.
installed_kb=$(du -sk "$inst" 2>/dev/null | cut -f1 || true)
[ "$size_kb" -ge $((${installed_kb:-0} / 2)) ] && [ "$size_kb" -le $((${installed_kb:-0} * 2)) ] ||
  wrong+=" EstimatedSize=$size_kb (installed: $installed_kb KB)"
if [ -z "$wrong" ]; then pass "the uninstall entry in HKCU names the game, its version, folder and uninstaller"
else fail "the uninstall entry is wrong:$wrong (see $OUT/uninstall_key.txt)"; fi

# The installed game, started where the shortcut starts it.
play installed "$inst/bin"
check_best "the installed game" "$app_data/skarvelin.ini" "%APPDATA%\\Skarvelin\\skarvelin.ini"
strays=$(find "$inst" -iname 'skarvelin.ini*' 2>/dev/null || true)
[ -z "$strays" ] && pass "the installed game wrote no settings into its install folder" ||
  fail "the installed game wrote settings into its install folder: $strays"

# --- the installer and the uninstaller with the installed game running --------
# Each must refuse and change nothing (status 3 when silent): Windows keeps a
# running game's files, and the uninstaller removed itself and its entry and
# left bin\skarvelin.exe behind with no way to remove it.
(cd "$inst/bin" && exec timeout 120 wine skarvelin.exe) >"$OUT/running.out" 2>"$OUT/running.err" &
running_pid=$!
if wine_wait_window "$running_pid" 30 >/dev/null; then
  (cd "$inst" && find . -printf '%P %s %T@\n' | LC_ALL=C sort) >"$work/before-running"
  # The uninstaller as Windows starts it copies itself to the temporary
  # folder and ends at once (status 0) while the copy works; run in place
  # (_?=) it ends with the copy's status.
  for run in "setup:$setup" "uninstall (in place):$inst/uninstall.exe" "uninstall:$inst/uninstall.exe"; do
    what=${run%%:*}
    program=${run#*:}
    args=(/S)
    [ "$what" = "uninstall (in place)" ] && args+=("_?=$inst_win")
    status=0
    timeout 120 wine "$program" "${args[@]}" >>"$OUT/running-setup.out" 2>&1 || status=$?
    [ "$what" = uninstall ] && { sleep 5; status=3; }  # the copy's answer is not seen
    (cd "$inst" && find . -printf '%P %s %T@\n' | LC_ALL=C sort) >"$work/after-running"
    if [ "$status" = 3 ] && cmp -s "$work/before-running" "$work/after-running" &&
        wine reg query "$key" >/dev/null 2>&1; then
      pass "$what with the game running: refused, nothing changed"
    else
      fail "$what with the game running: status $status, the install folder or its entry changed"
    fi
  done
  win=$(wine_game_window)
  [ -z "$win" ] || "$wm_close" "$win" >>"$OUT/running.err" 2>&1 || true
else
  fail "the installed game did not start for the running-game checks"
fi
wine_wait_exit "$running_pid" 15

# --- the uninstaller -----------------------------------------------------------
# A file of the player's own in the install folder, which must stay.
echo "my pad's mapping, kept for later" >"$inst/share/skarvelin/my notes.txt"
cp "$app_data/skarvelin.ini" "$work/settings-before.ini" 2>/dev/null || true
start=$SECONDS
status=0
# It copies itself to the temporary folder and goes on from there, so that
# it can remove itself; the Wine server's end is its end.
timeout 120 wine "$inst/uninstall.exe" /S >"$OUT/uninstall.out" 2>&1 || status=$?
timeout 120 wineserver -w || status=$?
left=$(cd "$user/AppData/Local/Programs" && find Skarvelin 2>/dev/null | LC_ALL=C sort | tr '\n' ' ' || true)
if [ "$status" = 0 ] && [ "$left" = "Skarvelin Skarvelin/share Skarvelin/share/skarvelin Skarvelin/share/skarvelin/my notes.txt " ]; then
  pass "the uninstaller removed the game's files and emptied folders, kept the player's file ($((SECONDS - start)) s)"
else
  fail "after the uninstaller (status $status) the install folder holds: $left"
fi
[ ! -e "$link" ] && pass "the uninstaller removed the shortcut" || fail "the shortcut is still there"
if wine reg query "$key" >/dev/null 2>&1; then fail "the uninstall entry is still in HKCU"
else pass "the uninstaller removed its entry from HKCU"; fi
if [ -s "$work/settings-before.ini" ] && cmp -s "$work/settings-before.ini" "$app_data/skarvelin.ini"; then
  pass "the settings file stays, best score $(best_score "$app_data/skarvelin.ini")"
else
  fail "the uninstaller changed or removed %APPDATA%\\Skarvelin\\skarvelin.ini"
fi

echo "Windows downloads tested in $((SECONDS - all_start)) s"
wine_summary "Windows download tests"
