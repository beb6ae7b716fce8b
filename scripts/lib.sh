# shellcheck shell=bash
# Helpers the project's shell scripts share, sourced by each by its own path:
#
#   . "$(dirname "$0")/lib.sh"                      (a script in scripts/)
#   . "$(dirname "$0")/../../scripts/lib.sh"        (a script in tests/<folder>/)
#
# as_root runs a command as root, install_missing installs the Debian
# packages a script needs, step runs one step of a longer job and says how
# long it took, and project_version reads the game's version. Nothing here
# runs on its own when sourced but the declarations of the step's records
# and of the clone's top folder.

# The clone's top folder, as found when this file was sourced.
SKARVELIN_TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# project_version: the game's version, from the project() line of the
# clone's CMakeLists.txt (the one place that gives it), as in the names of
# the downloads. Called by scripts/test.sh, handheld.sh and windows.sh, and
# by the handheld and Wine tests (through machine_lib.sh and wine_lib.sh).
project_version() {
  sed -n 's/^project(skarvelin VERSION \([0-9.]*\).*/\1/p' "$SKARVELIN_TOP/CMakeLists.txt"
}

# as_root COMMAND...: runs COMMAND as root: as it is when this is root (CI's
# machine, a container), through sudo otherwise. Called wherever a script
# installs packages or writes apt's files: install_missing,
# scripts/debian-source.sh, scripts/machines.sh, tests/package/test_package.sh.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# missing_packages PACKAGE...: prints, one a line, the packages (NAME or
# NAME:ARCH) that dpkg does not have installed. Called by install_missing and
# scripts/setup.sh (which says when nothing is missing).
missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

# install_missing [--arch ARCH]... PACKAGE...: installs those of the Debian
# packages that are not installed yet, without their recommendations, after
# an apt-get update. Each ARCH (other than the machine's own) is first added
# to dpkg's architectures when it is not among them, and apt's lists are then
# updated even when nothing is missing, so that a later apt-get download of
# that architecture finds its packages. Says what it installs; everything goes
# to standard error, where a script whose standard output is its answer wants
# it. Waits up to a quarter of an hour for another install's lock (a second
# clone's setup). Called by scripts/setup.sh, setup-cross.sh,
# allegro-console.sh (through console_build_setup), sdl-console.sh (the
# same), windows-deps.sh, web-deps.sh, handheld.sh, machines.sh and the
# browser test (tests/web/test_title.sh).
install_missing() {
  local arches=() foreign native a need_update=0 missing=()
  while [ "${1:-}" = --arch ]; do
    arches+=("$2")
    shift 2
  done
  if [ "${#arches[@]}" -gt 0 ]; then
    native=$(dpkg --print-architecture)
    # Read whole before it is searched: grep -q leaving at the first line
    # would cut dpkg off (SIGPIPE), and pipefail would take that for a miss.
    foreign=$(dpkg --print-foreign-architectures)
    for a in "${arches[@]}"; do
      [ "$a" != "$native" ] || continue
      if ! grep -qx -- "$a" <<<"$foreign"; then
        as_root dpkg --add-architecture "$a"
        need_update=1
      fi
    done
  fi
  mapfile -t missing < <(missing_packages "$@")
  [ "${#missing[@]}" -gt 0 ] || [ "$need_update" = 1 ] || return 0
  export DEBIAN_FRONTEND=noninteractive
  [ "${#missing[@]}" -eq 0 ] || echo "Installing: ${missing[*]}" >&2
  as_root apt-get -o DPkg::Lock::Timeout=900 update -qq >&2
  [ "${#missing[@]}" -eq 0 ] ||
    as_root apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
      "${missing[@]}" >&2
}

# What step keeps of the steps run so far: each step's verdict (passed,
# FAILED or skipped) by name, a line of time and verdict each for
# step_summary, and the logs of those that failed.
declare -A STEP_VERDICT=()
STEP_TIMES=()
STEP_FAILED_LOGS=()

# step NAME [--after STEP]... COMMAND...: runs one step of a longer job
# between a line "== NAME" and a line "== NAME: <seconds> s, passed" (or
# FAILED), keeps its verdict and time for step_summary, and returns the
# command's status. A step that needs a step before it (--after) which did not
# pass is skipped, saying which, with status 0. The command runs in a
# subshell, with set -e as the caller has it: a function's failed command
# ends the step as it would have ended the script. Settings, read at each call:
#   STEP_MARK       the lines' mark instead of "==" (scripts/test.sh's "===",
#                   whose steps hold other scripts' steps)
#   STEP_LOGS       a folder: the step's output (standard output and error) is
#                   also kept whole in STEP_LOGS/NAME.log, and a failed
#                   step's log is listed for step_summary
#   STEP_QUIET=1    with STEP_LOGS: the output goes to the log alone (its last
#                   40 lines are shown when the step fails); descriptor 3
#                   still reaches the caller's standard error
#   STEP_GO_ON=1    the status is 0 even when the step failed: the job goes
#                   on, and its summary and end tell
# Called by scripts/test.sh (every step of the test command), cross.sh and
# handheld.sh (their builds and runs) and windows-deps.sh (each library).
step() {
  local name=$1 start=$SECONDS status=0 need log errexit=+e
  local mark=${STEP_MARK:-==}
  shift
  while [ "${1:-}" = --after ]; do
    need=$2
    shift 2
    if [ "${STEP_VERDICT[$need]:-not run}" != passed ]; then
      STEP_VERDICT[$name]=skipped
      STEP_TIMES+=("$(printf '%5s    %s: skipped (needs "%s", %s)' - "$name" "$need" \
        "${STEP_VERDICT[$need]:-not run}")")
      echo "$mark $name: skipped, it needs \"$need\" (${STEP_VERDICT[$need]:-not run})"
      return 0
    fi
  done
  echo "$mark $name"
  # The status is taken with set -e off around the subshell (an "||" would
  # turn it off inside the command as well), then set back.
  case $- in *e*) errexit=-e ;; esac
  set +e
  if [ -z "${STEP_LOGS:-}" ]; then
    (set "$errexit"; "$@")
    status=$?
  else
    mkdir -p "$STEP_LOGS"
    log="$STEP_LOGS/${name// /-}.log"
    if [ "${STEP_QUIET:-0}" = 1 ]; then
      (set "$errexit"; "$@") 3>&2 >"$log" 2>&1
      status=$?
    else
      (set "$errexit"; "$@") 2>&1 | tee "$log"
      status=${PIPESTATUS[0]}
    fi
  fi
  set "$errexit"
  if [ "$status" = 0 ]; then
    STEP_VERDICT[$name]=passed
  else
    STEP_VERDICT[$name]=FAILED
    if [ -n "${STEP_LOGS:-}" ]; then
      STEP_FAILED_LOGS+=("$log")
      if [ "${STEP_QUIET:-0}" = 1 ]; then
        tail -n 40 "$log"
        echo "$mark $name: the whole log is $log"
      fi
    fi
  fi
  STEP_TIMES+=("$(printf '%5d s  %s: %s' $((SECONDS - start)) "$name" "${STEP_VERDICT[$name]}")")
  echo "$mark $name: $((SECONDS - start)) s, ${STEP_VERDICT[$name]}"
  if [ "${STEP_GO_ON:-0}" = 1 ]; then return 0; fi
  return "$status"
}

# step_summary [SINCE]: the last 40 lines of each failed step's log (a reader
# who sees only the end of a long run still sees why a step failed), then
# every step's time and verdict, and the whole time since SECONDS was SINCE.
# Called by scripts/test.sh on its way out.
step_summary() {
  local log mark=${STEP_MARK:-==}
  for log in "${STEP_FAILED_LOGS[@]}"; do
    echo "$mark the last lines of $log"
    tail -n 40 "$log"
  done
  echo "$mark times and verdicts"
  printf '%s\n' "${STEP_TIMES[@]}"
  [ -z "${1:-}" ] || printf '%5d s  %s\n' $((SECONDS - $1)) "in all"
}

# step_start NAME [--after STEP]... COMMAND...: the step NAME as step runs it,
# but in the background while the steps after it run; its output goes to its
# log alone (STEP_LOGS must be set) and to the screen when step_finish NAME
# waits for it and takes its verdict and time into the summary. For a long
# step that shares nothing with the steps it overlaps. Called by
# scripts/test.sh.
declare -A STEP_BACKGROUND=()
step_start() {
  local name=$1 dir=$STEP_LOGS/.background
  mkdir -p "$dir"
  (
    STEP_QUIET=1 STEP_GO_ON=1
    STEP_TIMES=() STEP_FAILED_LOGS=()
    step "$@"
    echo "${STEP_VERDICT[$name]}" >"$dir/${name// /-}.verdict"
    printf '%s\n' "${STEP_TIMES[@]}" >"$dir/${name// /-}.times"
    printf '%s\n' "${STEP_FAILED_LOGS[@]}" >"$dir/${name// /-}.failed"
  ) >"$dir/${name// /-}.out" 2>&1 &
  STEP_BACKGROUND[$name]=$!
  echo "${STEP_MARK:-==} $name: started beside the steps below"
}

# step_finish NAME: waits for the step step_start began, prints what it
# printed, and keeps its verdict, time and failed log as step would.
step_finish() {
  local name=$1 dir=$STEP_LOGS/.background file line
  file=$dir/${name// /-}
  wait "${STEP_BACKGROUND[$name]}" || true
  cat "$file.out"
  STEP_VERDICT[$name]=$(cat "$file.verdict" 2>/dev/null || echo FAILED)
  while IFS= read -r line; do
    if [ -n "$line" ]; then STEP_TIMES+=("$line"); fi
  done <"$file.times"
  while IFS= read -r line; do
    if [ -n "$line" ]; then STEP_FAILED_LOGS+=("$line"); fi
  done <"$file.failed"
  if [ ! -s "$file.times" ]; then STEP_TIMES+=("$(printf '%5s    %s: %s' - "$name" "${STEP_VERDICT[$name]}")"); fi
}

# step_failures: how many steps failed or were skipped. Called by
# scripts/test.sh for its status.
step_failures() {
  local name count=0
  for name in "${!STEP_VERDICT[@]}"; do
    [ "${STEP_VERDICT[$name]}" = passed ] || count=$((count + 1))
  done
  echo "$count"
}

# source_tarball PACKAGE UPSTREAM_VERSION: the path of Debian's source tarball
# of PACKAGE (scripts/debian-source.sh), refused when Debian's upstream
# version is not the one the calling script was written for (a new one may
# need other flags or mends). Called by windows-deps.sh and web-deps.sh.
source_tarball() {
  local tarball
  tarball=$(bash "$SKARVELIN_TOP/scripts/debian-source.sh" "$1")
  case "$(basename "$tarball")" in
    "${1}_$2"[.+]*) echo "$tarball" ;;
    *) echo "$(basename "$0"): $tarball is not $1 $2" >&2; return 1 ;;
  esac
}

# make_prefix_once FOLDER PREFIX WHAT BUILD: makes the cached libraries'
# prefix PREFIX (FOLDER/<key>) with the function BUILD unless a whole one is
# there (its .complete mark), saying so as WHAT. One build at a time on the
# machine: a second clone waits on FOLDER/.lock, then finds the prefix made.
# Prefixes of other keys unused for a week go (another clone may be at
# another version of the script); each run marks the one it uses. BUILD's
# output goes to standard error. Called by windows-deps.sh and web-deps.sh.
make_prefix_once() {
  local folder=$1 prefix=$2 what=$3 maker=$4 start
  mkdir -p "$folder"
  if [ ! -f "$prefix/.complete" ]; then
    exec 9>"$folder/.lock"
    flock 9
    if [ ! -f "$prefix/.complete" ]; then
      echo "Building $what into $prefix" >&2
      start=$SECONDS
      "$maker" >&2
      echo "== all libraries: $((SECONDS - start)) s" >&2
      find "$folder" -mindepth 2 -maxdepth 2 -name .complete -mtime +7 -printf '%h\0' |
        xargs -0 -r rm -rf
    fi
    flock -u 9
  fi
  touch "$prefix/.complete"
}

# finish_prefix STAGE PREFIX: moves a finished stage to its prefix, the
# stage's path rewritten in the files that name it (.pc files, -config
# scripts, CMake files), marked whole. Called by the BUILD functions of
# make_prefix_once in windows-deps.sh and web-deps.sh, last.
finish_prefix() {
  local stage=$1 prefix=$2
  grep -rlIF --null "$stage" "$stage" | xargs -0 -r sed -i "s|$stage|$prefix|g"
  touch "$stage/.complete"
  mv -T "$stage" "$prefix"
}
