#!/usr/bin/env bash
# Checks which rooms of the tree each room may reach into. Every project
# include names its path from the repository root; the interpreter shows the
# programs only "hpgl/hpgl.h" (tests, benchmarks and the fuzzers reach its
# internals on purpose, to test them one by one); the two printer families
# share only print/, which knows neither of them; the platform layer and the
# interpreter stand on nothing above them.
#
#   tools/check-includes.sh [ROOT]
#
# Prints one line for each include that breaks a rule; exits 1 if any does.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

broken=0
complain() {
  echo "$1: $2"
  broken=$((broken + 1))
}

# May FILE include the project header HEADER?
allowed() {
  local file=$1 header=$2 room=${1%%/*} target=${2%%/*}
  case $room in
    platform) [[ $target == platform ]] ;;
    hpgl) [[ $target == hpgl || $target == platform ]] ;;
    print) [[ $target != deskjet && $target != laserjet && $target != viewer && $target != mfpic &&
              $target != convert && $target != tests ]] ;;
    deskjet) [[ $target != laserjet && $target != tests ]] ;;
    laserjet) [[ $target != deskjet && $target != tests ]] ;;
    tests | bench | fuzz) true ;;
    *) [[ $target != tests ]] ;;
  esac || return 1
  case $room in
    hpgl | tests | bench | fuzz) return 0 ;;
  esac
  [[ $target != hpgl || $header == hpgl/hpgl.h ]]
}

# The tree's C++ files: those git keeps, or every one outside build folders
# when the tree is not a git checkout (an unpacked source package).
sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h'
  else
    find . \( -name 'build*' -prune \) -o \( -name '*.cpp' -o -name '*.h' \) -type f -printf '%P\0'
  fi
}

while IFS= read -r line; do
  file=${line%%:*}
  rest=${line#*:}
  header=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"$rest")
  [[ -z $header ]] && continue
  if [[ ! -f $header ]]; then
    complain "$file" "\"$header\" is not a path from the repository root"
  elif ! allowed "$file" "$header"; then
    complain "$file" "may not include \"$header\""
  fi
done < <(sources | xargs -0 -r grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"')

if ((broken > 0)); then
  echo "$broken include(s) break the layout"
  exit 1
fi
echo "every include keeps to the layout"
