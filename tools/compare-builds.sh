#!/usr/bin/env bash
# Compares what two builds of the programs write for the same plots, byte
# for byte: every sink call of the interpreter (hpgl_sink_dump, with the
# programs' variants), trindlex's DeskJet page and transformed HP-GL file,
# strelkos's and strelko's LaserJet pages, zenkett's METAFONT character,
# hpgl-to-png's picture, and each program's console less its elapsed time.
#
#   tools/compare-builds.sh OLD_BUILD NEW_BUILD [PLOT...]
#
# Without plots it takes the sample plots and the test plots. Prints one
# line for each output that differs and ends with a count; exits 1 when any
# differs. Both builds need the tests built (hpgl_sink_dump).
set -uo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 OLD_BUILD NEW_BUILD [PLOT...]" >&2
  exit 2
fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
old=$(cd "$1" && pwd) new=$(cd "$2" && pwd)
shift 2
plots=("$@")
if ((${#plots[@]} == 0)); then
  plots=("$ROOT"/samples/*.plt "$ROOT"/tests/data/*.hpgl)
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/compare-builds.XXXXXX")
[[ -n "${KEEP_WORK:-}" ]] && echo "outputs kept in $work" || trap 'rm -rf "$work"' EXIT

# shellcheck source=tools/program-outputs.sh
source "$ROOT/tools/program-outputs.sh"

differences=0
compared=0
for plot in "${plots[@]}"; do
  name=$(basename "$plot")
  run_all "$old" "$plot" "$work/old/$name"
  run_all "$new" "$plot" "$work/new/$name"
  for file in "$work/old/$name"/* "$work/new/$name"/*; do
    base=$(basename "$file")
    [[ "$base" == A.PLT ]] && continue
    [[ -e "$work/old/$name/$base" && -e "$work/new/$name/$base" ]] || {
      echo "only in one build: $name: $base"
      ((differences++))
      continue
    }
    [[ "$file" == "$work/new/"* ]] && continue
    ((compared++))
    if ! cmp -s "$work/old/$name/$base" "$work/new/$name/$base"; then
      echo "differs: $name: $base"
      ((differences++))
    fi
  done
done
echo "$compared outputs of ${#plots[@]} plots compared, $differences differ"
((differences == 0))
