#!/usr/bin/env bash
# Times zenkett against hp2xx's METAFONT output (hp2xx -m mf) end to end on
# the same plots, run after run in turn so that both see the same load, and
# prints the best and the median wall time and CPU time of each with their
# ratio. Then, with --metafont, compiles zenkett's output of each plot at
# \mode=ljfour in METAFONT's standard main memory and reports the memory
# used (a page too large for 600 dpi stops with its first error shown).
#
# Usage: tools/compare-hp2xx-mf.sh [options] [ZENKETT]
#   ZENKETT        default build-release/mfpic/zenkett
#   --plot FILE    a plot to time (may be given more than once; default: the
#                  gnuplot surface of tools/make_gnuplot_plot.sh with 500
#                  isolines and the label plot of tools/make_label_plot.sh,
#                  both kept in the work folder for later runs)
#   --scale P      zenkett's percentage of full size (default 80, at which
#                  the surface fits a 600 dpi page)
#   --runs N       runs of each program on each plot (default 9)
#   --work DIR     work folder (default out/compare-mf)
#   --metafont     compile zenkett's output with METAFONT afterwards
# Release build:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DPLOT_TESTS=OFF
#   cmake --build build-release -j"$(nproc)" --target zenkett
set -uo pipefail
export LC_ALL=C

cd "$(dirname "$0")/.."
ROOT=$PWD

plots=()
scale=80
runs=9
work=out/compare-mf
metafont=false
zenkett=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --plot) plots+=("$2"); shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --metafont) metafont=true; shift ;;
    -h | --help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) zenkett=$1; shift ;;
  esac
done
zenkett=${zenkett:-build-release/mfpic/zenkett}
[[ "$zenkett" == /* ]] || zenkett=$ROOT/$zenkett
[[ -x "$zenkett" ]] || { echo "zenkett is not built: $zenkett" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing: tools/install-packages.sh test" >&2; exit 1; }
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

# One run of COMMAND in the work folder with standard input from $2: its
# wall seconds (from the shell's clock) and CPU seconds (user + system).
run_once() {
  local stats=$1 input=$2
  shift 2
  local started=$EPOCHREALTIME
  (cd "$work" && /usr/bin/time -f "%U %S" -o "$stats" "$@" <"$input" >/dev/null 2>&1) || return 1
  awk -v a="$started" -v b="$EPOCHREALTIME" 'NR == 1 { printf "%.4f %.2f\n", b - a, $1 + $2 }' "$stats"
}

# best and median of a column of numbers
best_median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.3f %.3f", v[1], v[int((NR + 1) / 2)] }'; }

printf '%-14s %-8s %9s %9s %9s %9s\n' plot program "best s" "median s" "best cpu" "med cpu"
for plot in "${plots[@]}"; do
  [[ -s "$plot" ]] || { echo "no plot file: $plot" >&2; exit 1; }
  name=$(basename "${plot%.*}")
  # zenkett's dialog: output name, one file at the scale, no preview, MFPIC
  # output, pens 0.3 pt, no further page.
  [[ "$plot" -ef "$work/$name.plt" ]] || cp "$plot" "$work/$name.plt"
  answers=$work/$name.answers
  printf '%s\n1\n%s\ny\n%s\n0\n0 0\nn\ny\n' "$name" "$name.plt" "$scale" >"$answers"
  for _ in 1 2 3 4 5 6 7 8; do echo 0.3 >>"$answers"; done
  echo 0 >>"$answers"
  : >"$work/$name.zenkett.times"
  : >"$work/$name.hp2xx.times"
  for ((run = 1; run <= runs; run++)); do
    run_once "$work/time.txt" "$answers" "$zenkett" >>"$work/$name.zenkett.times" ||
      { echo "zenkett failed on $plot" >&2; exit 1; }
    run_once "$work/time.txt" /dev/null hp2xx -q -m mf -f "$name.hp2xx.mf" "$name.plt" >>"$work/$name.hp2xx.times" ||
      { echo "hp2xx failed on $plot" >&2; exit 1; }
  done
  for program in zenkett hp2xx; do
    read -r wall_best wall_median < <(cut -d' ' -f1 "$work/$name.$program.times" | best_median)
    read -r cpu_best cpu_median < <(cut -d' ' -f2 "$work/$name.$program.times" | best_median)
    printf '%-14s %-8s %9s %9s %9s %9s\n' "$name" "$program" "$wall_best" "$wall_median" "$cpu_best" "$cpu_median"
    eval "${program}_best=$wall_best ${program}_median=$wall_median"
  done
  awk -v zb="$zenkett_best" -v zm="$zenkett_median" -v hb="$hp2xx_best" -v hm="$hp2xx_median" -v n="$name" \
    'BEGIN { printf "%-14s zenkett / hp2xx: %.2f (best), %.2f (median)\n", n, zb / hb, zm / hm }'
done

if $metafont; then
  command -v mf >/dev/null || { echo "mf is missing: tools/install-packages.sh test" >&2; exit 1; }
  echo
  for plot in "${plots[@]}"; do
    name=$(basename "${plot%.*}")
    (cd "$work" && MFINPUTS="$ROOT/mfpic:" /usr/bin/time -f "%e" -o mf.time \
      mf "\\mode=ljfour; batchmode; tracingstats:=1; input $name.MF" >/dev/null 2>&1)
    status=$?
    errors=$(grep -c '^! ' "$work/$name.log")
    used=$(awk '/ words of memory out of / { print $1, "of", $7 }' "$work/$name.log")
    echo "METAFONT ljfour $name.MF: exit code $status, $errors errors, $(tail -n1 "$work/mf.time") s, memory $used words"
    grep -m1 '^! ' "$work/$name.log"
  done
fi
