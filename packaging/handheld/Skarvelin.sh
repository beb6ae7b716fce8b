#!/bin/sh
# Skarvelin for a handheld's menu of ports: this script lies in the menu's
# folder beside skarvelin/, which holds a game for each processor, data/, the
# settings (skarvelin.ini), log.txt, the licences and README.txt.
#
# A menu starts it from a folder of its own, with standard input not a
# terminal and often no controlling terminal. The script works from its own
# folder, keeps every line the game says in skarvelin/log.txt, passes
# SDL_GAMECONTROLLERCONFIG on (from skarvelin/gamecontrollerdb.txt when the
# menu set none), runs the game on the console the handheld shows when nothing
# holds it, and otherwise on a free one shown while the game runs; afterwards
# the console shown before is shown again. Plain sh for BusyBox.
here=$(dirname "$(readlink -f "$0" 2>/dev/null || echo "$0")")
folder=$here/skarvelin
[ -d "$folder" ] || { echo "Skarvelin.sh: no folder skarvelin/ beside $0" >&2; exit 1; }
log=$folder/log.txt
# A card mounted read-only keeps no log; the game still runs.
if ! : >"$log" 2>/dev/null; then log=/dev/null; fi

# The virtual console shown now ("tty1"), empty when the kernel will not say.
shown_console() {
    cat /sys/class/tty/tty0/active 2>/dev/null || true
}
before=$(shown_console)

if [ -z "${SDL_GAMECONTROLLERCONFIG:-}" ] && [ -f "$folder/gamecontrollerdb.txt" ]; then
    SDL_GAMECONTROLLERCONFIG=$(grep -v '^#' "$folder/gamecontrollerdb.txt")
fi
if [ -n "${SDL_GAMECONTROLLERCONFIG:-}" ]; then export SDL_GAMECONTROLLERCONFIG; fi
export TERM="${TERM:-linux}"

# Whether a session of its own can make console $1 (tty2) its controlling
# terminal: no other program holds it as theirs.
free_console() {
    # shellcheck disable=SC2016 # expanded by the inner shell
    [ -e "/dev/$1" ] && setsid sh -c 'exec <"/dev/$1" && exec 3</dev/tty' sh "$1" 2>/dev/null
}

# The game takes its keyboard and screen from its controlling terminal when
# that is a console. Started from a console, it keeps that one. Otherwise it
# gets the shown console when nothing holds it, or else the first free one
# of tty2..tty12, which is shown while it runs (the menu usually holds the
# shown one). With none, the game looks for a free console itself, which is
# root's.
way=game console=""
case $(tty 2>/dev/null) in
/dev/tty[0-9]*) way=own ;;
*)
    if command -v setsid >/dev/null; then
        for candidate in $before tty2 tty3 tty4 tty5 tty6 tty7 tty8 tty9 tty10 tty11 tty12; do
            if free_console "$candidate"; then
                way=console console=$candidate
                break
            fi
        done
    fi
    ;;
esac
echo "Skarvelin.sh: $(uname -m), Linux $(uname -r), console ${before:-unknown}," \
    "the game's ${console:-$way}" >>"$log"
status=0
case $way in
own) sh "$folder/skarvelin.sh" "$@" >>"$log" 2>&1 || status=$? ;;
console)
    if [ "$console" != "$before" ]; then chvt "${console#tty}" 2>>"$log" || true; fi
    # shellcheck disable=SC2016 # expanded by the inner shell
    setsid sh -c 'console=$1; shift; exec sh "$0" "$@" <"/dev/$console"' \
        "$folder/skarvelin.sh" "$console" "$@" >>"$log" 2>&1 || status=$?
    ;;
game) sh "$folder/skarvelin.sh" "$@" </dev/null >>"$log" 2>&1 || status=$? ;;
esac
after=$(shown_console)
if [ -n "$before" ] && [ "$after" != "$before" ] && command -v chvt >/dev/null; then
    chvt "${before#tty}" 2>/dev/null || true
fi
echo "Skarvelin.sh: the game ended with status $status" >>"$log"
# A game that could not start says why in its last line: the menu shows it.
if [ "$status" -ne 0 ] && [ "$log" != /dev/null ]; then
    grep -v '^Skarvelin.sh: ' "$log" | tail -n 1 >&2
fi
exit "$status"
