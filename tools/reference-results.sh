#!/usr/bin/env bash
# The reference results: for every sample and test plot, and every program's
# output of it (the interpreter's sink calls, trindlex's PCL page and HP-GL
# file, strelkos's and strelko's PCL pages, zenkett's METAFONT character,
# hpgl-to-png's picture, the consoles and logs), the SHA-256 of its bytes,
# kept in tests/data/reference-results.txt. A change that should not touch
# what the programs write is checked against it; a change that means to is
# followed by writing the table anew, so that the diff of the table shows in
# one place which outputs moved.
#
#   tools/reference-results.sh BUILD            checks BUILD against the table
#   tools/reference-results.sh --write BUILD    writes the table from BUILD
#
# BUILD needs its tests built (hpgl_sink_dump). Prints one line for each
# output that differs, is missing or is new; exits 1 when any does.
set -uo pipefail

write=false
if [[ ${1:-} == --write ]]; then
  write=true
  shift
fi
if [[ $# -ne 1 ]]; then
  echo "usage: $0 [--write] BUILD" >&2
  exit 2
fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd) || exit 2
table=$ROOT/tests/data/reference-results.txt
# shellcheck source=tools/program-outputs.sh
source "$ROOT/tools/program-outputs.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/reference-results.XXXXXX")
trap 'rm -rf "$work"' EXIT

plots=("$ROOT"/samples/*.plt "$ROOT"/tests/data/*.hpgl "$ROOT"/tests/data/*.pcl)
for plot in "${plots[@]}"; do
  name=$(basename "$plot")
  run_all "$build" "$plot" "$work/$name"
  (
    cd "$work/$name" || exit 1
    for output in *; do
      [[ $output == A.PLT ]] && continue
      printf '%s %s %s\n' "$name" "$output" "$(sha256sum <"$output" | cut -d' ' -f1)"
    done
  )
done | LC_ALL=C sort >"$work/results.txt"

if $write; then
  {
    echo "# plot output sha256: written by tools/reference-results.sh --write"
    cat "$work/results.txt"
  } >"$table"
  echo "$(wc -l <"$work/results.txt") outputs of ${#plots[@]} plots written to $table"
  exit 0
fi

grep -v '^#' "$table" | LC_ALL=C sort >"$work/table.txt"
differences=$(LC_ALL=C join -a1 -a2 -e missing -o 0,1.2,2.2 \
  <(awk '{print $1 "/" $2, $3}' "$work/table.txt") \
  <(awk '{print $1 "/" $2, $3}' "$work/results.txt") |
  awk '$2 != $3 { if ($2 == "missing") print "new: " $1; else if ($3 == "missing") print "missing: " $1;
                  else print "differs: " $1 }')
if [[ -n $differences ]]; then
  echo "$differences"
  echo "$(wc -l <<<"$differences") of $(wc -l <"$work/table.txt") reference results differ"
  exit 1
fi
echo "all $(wc -l <"$work/table.txt") reference results of ${#plots[@]} plots agree"
