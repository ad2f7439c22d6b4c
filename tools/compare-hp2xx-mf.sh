#!/usr/bin/env bash
# Times zenkett against hp2xx's METAFONT output (hp2xx -m mf) end to end,
# like for like: the same plot at the same size (zenkett at 100 %, hp2xx at
# true size over the plotter's default P1..P2 span, as tools/compare-hp2xx.sh
# gives it) and about the same pen (zenkett's 0.3 pt, hp2xx's default
# 0.1 mm), run after run in turn (zenkett, hp2xx, zenkett, ...) so that
# both see the same load. Prints each pair's ratio (zenkett's time over
# hp2xx's, wall and CPU from bench/timed_run: a steady clock and wait4) and
# the median ratio of each plot. Then, with --metafont, compiles zenkett's
# output of each plot at the scale of --scale at \mode=ljfour in METAFONT's
# standard main memory and reports the memory used (a page too large for
# 600 dpi stops with its first error shown).
#
# Usage: tools/compare-hp2xx-mf.sh [options] [ZENKETT]
#   ZENKETT        default build-release/mfpic/zenkett
#   --plot FILE    a plot to time (may be given more than once; default: the
#                  gnuplot surface of tools/make_gnuplot_plot.sh with 500
#                  isolines and the label plot of tools/make_label_plot.sh,
#                  both kept in the work folder for later runs)
#   --scale P      zenkett's percentage of full size for the METAFONT
#                  compile (default 80, at which the surface fits a 600 dpi
#                  page); the timed runs are at 100 %
#   --runs N       pairs of runs on each plot (default 9)
#   --cpus LIST    run both sides on these processors (taskset -c LIST)
#   --work DIR     work folder (default out/compare-mf)
#   --metafont     compile zenkett's output with METAFONT afterwards
# Release build:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DPLOT_TESTS=OFF
#   cmake --build build-release -j"$(nproc)" --target zenkett timed_run
set -uo pipefail
export LC_ALL=C

cd "$(dirname "$0")/.."
ROOT=$PWD
source tools/compare-lib.sh

plots=()
scale=80
runs=9
work=out/compare-mf
metafont=false
zenkett=
cpus=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --plot) plots+=("$2"); shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --metafont) metafont=true; shift ;;
    -h | --help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) zenkett=$1; shift ;;
  esac
done
zenkett=${zenkett:-build-release/mfpic/zenkett}
[[ "$zenkett" == /* ]] || zenkett=$ROOT/$zenkett
[[ -x "$zenkett" ]] || { echo "zenkett is not built: $zenkett" >&2; exit 1; }
find_timed_run "$(dirname "$(dirname "$zenkett")")" || exit 1
pin=()
[[ -n "$cpus" ]] && pin=(taskset -c "$cpus")
command -v hp2xx >/dev/null || { echo "hp2xx is missing: tools/install-packages.sh test" >&2; exit 1; }

mkdir -p "$work"
work=$(cd "$work" && pwd)
if ((${#plots[@]} == 0)); then
  [[ -s "$work/surface.plt" ]] || tools/make_gnuplot_plot.sh "$work/surface.plt" 500 >/dev/null ||
    { echo "cannot make the surface plot" >&2; exit 1; }
  [[ -s "$work/labels.plt" ]] || tools/make_label_plot.sh "$work/labels.plt" 200 >/dev/null ||
    { echo "cannot make the label plot" >&2; exit 1; }
  plots=("$work/surface.plt" "$work/labels.plt")
fi

# zenkett's dialog for NAME at scale P: output name, one file at the
# scale, no preview, MFPIC output, pens 0.3 pt, no further page.
write_answers() {
  local name=$1 scale=$2 answers=$3
  printf '%s\n1\n%s\ny\n%s\n0\n0 0\nn\ny\n' "$name" "$name.plt" "$scale" >"$answers"
  for _ in 1 2 3 4 5 6 7 8; do echo 0.3 >>"$answers"; done
  echo 0 >>"$answers"
}

summary=()
for plot in "${plots[@]}"; do
  [[ -s "$plot" ]] || { echo "no plot file: $plot" >&2; exit 1; }
  name=$(basename "${plot%.*}")
  [[ "$plot" -ef "$work/$name.plt" ]] || cp "$plot" "$work/$name.plt"
  answers=$work/$name.answers
  write_answers "$name" 100 "$answers"
  : >"$work/$name.zenkett.times"
  : >"$work/$name.hp2xx.times"
  for ((run = 1; run <= runs; run++)); do
    timed_once "$work/$name.zenkett.times" "$answers" "$work/zenkett.console" "$work" -- "${pin[@]}" "$zenkett" ||
      { echo "zenkett failed on $plot" >&2; tail -n 15 "$work/zenkett.console" >&2; exit 1; }
    timed_once "$work/$name.hp2xx.times" /dev/null "$work/hp2xx.console" "$work" -- \
      "${pin[@]}" hp2xx -q -m mf -t -W 10000 -H 7200 -f "$name.hp2xx.mf" "$name.plt" ||
      { echo "hp2xx failed on $plot" >&2; cat "$work/hp2xx.console" >&2; exit 1; }
  done
  echo "$name: zenkett against hp2xx -m mf ($(stat -c %s "$plot") bytes of plot; METAFONT $(stat -c %s "$work/$name.MF") and $(stat -c %s "$work/$name.hp2xx.mf") bytes):"
  result=$(pair_ratios "$work/$name.zenkett.times" "$work/$name.hp2xx.times")
  echo "$result"
  summary+=("$(printf '%-14s %s' "$name" "$(tail -n1 <<<"$result")")")
done
echo
echo "zenkett's time over hp2xx's, median of the pairs (processors: ${cpus:-all}):"
for line in "${summary[@]}"; do echo "$line"; done

if $metafont; then
  command -v mf >/dev/null || { echo "mf is missing: tools/install-packages.sh test" >&2; exit 1; }
  echo
  for plot in "${plots[@]}"; do
    name=$(basename "${plot%.*}")
    write_answers "$name" "$scale" "$work/$name.mf-answers"
    (cd "$work" && "$zenkett" <"$name.mf-answers" >/dev/null 2>&1) || { echo "zenkett failed on $plot" >&2; exit 1; }
    (cd "$work" && MFINPUTS="$ROOT/mfpic:" /usr/bin/time -f "%e" -o mf.time \
      mf "\\mode=ljfour; batchmode; tracingstats:=1; input $name.MF" >/dev/null 2>&1)
    status=$?
    errors=$(grep -c '^! ' "$work/$name.log")
    used=$(awk '/ words of memory out of / { print $1, "of", $7 }' "$work/$name.log")
    echo "METAFONT ljfour $name.MF: exit code $status, $errors errors, $(tail -n1 "$work/mf.time") s, memory $used words"
    grep -m1 '^! ' "$work/$name.log"
  done
fi
