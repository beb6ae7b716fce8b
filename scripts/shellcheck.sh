#!/usr/bin/env bash
# Every shell script of scripts/ and tests/ under shellcheck at its warning
# level: prints each warning (file:line:column) and fails when there is one.
# Ends with status 77 (CTest's skip, see the shellcheck test in
# CMakeLists.txt) when shellcheck is not installed (scripts/setup.sh
# installs it).
#
#   bash scripts/shellcheck.sh [TOP_FOLDER]
set -euo pipefail
top=${1:-$(dirname "$0")/..}
command -v shellcheck >/dev/null || { echo "shellcheck is not installed: skipped"; exit 77; }
cd "$top"
files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(find scripts tests -name '*.sh' -print0 | sort -z)
if shellcheck -S warning -f gcc "${files[@]}"; then
  echo "shellcheck: ${#files[@]} scripts, no warning"
else
  echo "shellcheck: warnings in the scripts above"
  exit 1
fi
