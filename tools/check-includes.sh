#!/usr/bin/env bash
# Checks which rooms of the tree each room may reach into. Every project
# include names its path from the repository root; the interpreter shows the
# programs only "hpgl/hpgl.h" (tests, benchmarks and the fuzzers reach its
# internals on purpose, to test them one by one); the two printer families
# share only print/, which knows neither of them; the platform layer and the
# interpreter stand on nothing above them. A file's project includes stand
# in one block, sorted by path (after the header the file implements).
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

# The project includes of a file stand in one block sorted by path; the
# header the file implements or tests may come first, on its own or leading
# the block.
while IFS= read -r -d '' file; do
  while IFS= read -r fault; do
    [[ -n $fault ]] && complain "$file" "$fault"
  done < <(LC_ALL=C awk -v own="${file%.cpp}.h" '
    /^#include "/ {
      path = $0; sub(/^#include "/, "", path); sub(/".*/, "", path)
      if (!inRun) { inRun = 1; runs++; size[runs] = 0 }
      at[runs, ++size[runs]] = path
      next
    }
    { inRun = 0 }
    END {
      first = 1; blocks = runs
      # The header the file implements or tests may lead on its own.
      if (runs > 0 && size[1] == 1) { first = 2; blocks-- }
      if (blocks > 1) print "project includes in more than one block"
      for (r = first; r <= runs; r++)
        for (i = 2; i <= size[r]; i++) {
          if (r == 1 && i == 2 && at[1, 1] == own) continue
          if (at[r, i] <= at[r, i - 1])
            print "\"" at[r, i] "\" out of order after \"" at[r, i - 1] "\""
        }
    }' "$file")
done < <(sources)

if ((broken > 0)); then
  echo "$broken include(s) break the layout"
  exit 1
fi
echo "every include keeps to the layout"
