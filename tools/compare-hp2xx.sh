#!/usr/bin/env bash
# Times our three printing programs against hp2xx end to end, like for like:
# the same plot at the same size and line width, our run and hp2xx's taken
# in turn (ours, hp2xx, ours, hp2xx, ...) so that both see the same load.
# Prints each pair's ratio (our time over hp2xx's, wall and CPU) and the
# median ratio of each program, with the PCL sizes.
#
# Usage: tools/compare-hp2xx.sh [options] [TRINDLEX [STRELKOS [STRELKO]]]
#   TRINDLEX  default build-release/deskjet/trindlex
#   STRELKOS  default build-release/laserjet/strelkos
#   STRELKO   default build-release/laserjet/strelko
#   --plot FILE    a plot (may be given more than once; default: the gnuplot
#                  surface of tools/make_gnuplot_plot.sh with --samples N,
#                  kept in the work folder for later runs)
#   --labels       also the label plot of tools/make_label_plot.sh (200)
#   --samples N    isolines of the generated surface (default 500)
#   --runs N       pairs of runs of each program (default 5)
#   --cpus LIST    run both sides on these processors (taskset -c LIST,
#                  e.g. 0 for one processor; default all)
#   --work DIR     work folder for the outputs and run logs (default out/compare)
#   --timeout S    seconds before one run counts as hung (default 900)
# A program that is not built is named and skipped. Release builds:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DPLOT_TESTS=OFF
#   cmake --build build-release -j"$(nproc)" --target trindlex strelkos strelko timed_run
#
# hp2xx draws at 300 dpi, with the DeskJet's CMY colour planes (-S 3) against
# trindlex and in black and white against the LaserJet programs. It maps SC
# user units onto its own hardware range (47520 x 33600 by default, which
# stretches gnuplot's plot), so -W and -H set that range to the span of the
# plotter's default P1..P2 (10000 x 7200 plotter units), and -t keeps 40
# units a mm: both sides then print the plot at the same size. hp2xx's
# default pen draws 3 dots wide, so our programs get thickness 3 for every
# pen. Their dialog comes from tools/print-answers.sh (plot at 100 %, no
# preview, PCL only, absolute placement). Times come from bench/timed_run
# (wall from a steady clock, CPU from wait4, to the microsecond).
set -uo pipefail
export LC_ALL=C

cd "$(dirname "$0")/.."
ROOT=$PWD
source tools/compare-lib.sh

plots=()
labels=false
samples=500
runs=5
cpus=
work=out/compare
RUN_TIMEOUT=900
programs=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --plot) plots+=("$2"); shift 2 ;;
    --labels) labels=true; shift ;;
    --samples) samples=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --timeout) RUN_TIMEOUT=$2; shift 2 ;;
    -h | --help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) programs+=("$1"); shift ;;
  esac
done
trindlex=${programs[0]:-build-release/deskjet/trindlex}
strelkos=${programs[1]:-build-release/laserjet/strelkos}
strelko=${programs[2]:-build-release/laserjet/strelko}

command -v hp2xx >/dev/null || { echo "hp2xx is missing: tools/install-packages.sh test" >&2; exit 1; }
build=$(dirname "$(dirname "$trindlex")")
[[ "$build" == /* ]] || build=$ROOT/$build
find_timed_run "$build" || exit 1
pin=()
[[ -n "$cpus" ]] && pin=(taskset -c "$cpus")

mkdir -p "$work"
work=$(cd "$work" && pwd)
if ((${#plots[@]} == 0)); then
  plot=$work/surface-$samples.plt
  if [[ ! -s "$plot" ]]; then
    echo "Writing the gnuplot surface ($samples isolines) to $plot ..."
    tools/make_gnuplot_plot.sh "$plot" "$samples" >/dev/null || { echo "cannot make the plot" >&2; exit 1; }
  fi
  plots=("$plot")
fi
if $labels; then
  [[ -s "$work/labels.plt" ]] || tools/make_label_plot.sh "$work/labels.plt" 200 >/dev/null ||
    { echo "cannot make the label plot" >&2; exit 1; }
  plots+=("$work/labels.plt")
fi

summary=()
for plot in "${plots[@]}"; do
  [[ -s "$plot" ]] || { echo "no plot file: $plot" >&2; exit 1; }
  plot=$(cd "$(dirname "$plot")" && pwd)/$(basename "$plot")
  name=$(basename "${plot%.*}")
  echo "Plot: $plot ($(stat -c %s "$plot") bytes), $runs pairs a program, processors: ${cpus:-all}"
  for entry in "trindlex:$trindlex:-S 3" "strelkos:$strelkos:" "strelko:$strelko:"; do
    IFS=: read -r program binary colour <<<"$entry"
    [[ "$binary" == /* ]] || binary=$ROOT/$binary
    if [[ ! -x "$binary" ]]; then
      echo "$program: not built ($binary); skipped"
      continue
    fi
    ours=$work/$name.$program.pcl peer=$work/$name.$program.hp2xx.pcl
    answers=$work/$name.$program.answers
    tools/print-answers.sh --thickness 3 "$program" "$plot" "$ours" >"$answers"
    : >"$work/$name.$program.times"
    : >"$work/$name.$program.hp2xx.times"
    failed=false
    for ((run = 1; run <= runs; run++)); do
      rm -f "$ours" "$peer"
      { timed_once "$work/$name.$program.times" "$answers" "$work/$name.$program.console" "$work" -- \
        "${pin[@]}" "$binary" && [[ -s "$ours" ]]; } ||
        { echo "$program failed on $plot; its console ends:" >&2; tail -n 15 "$work/$name.$program.console" >&2; failed=true; break; }
      # shellcheck disable=SC2086  # the colour option is one word or none
      timed_once "$work/$name.$program.hp2xx.times" /dev/null "$work/hp2xx.console" "$work" -- \
        "${pin[@]}" hp2xx -q -m pcl -d 300 $colour -t -W 10000 -H 7200 -f "$peer" "$plot" ||
        { echo "hp2xx failed on $plot" >&2; cat "$work/hp2xx.console" >&2; failed=true; break; }
    done
    $failed && continue
    echo "$program against hp2xx -m pcl -d 300 ${colour:+$colour }(PCL $(stat -c %s "$ours") and $(stat -c %s "$peer") bytes):"
    result=$(pair_ratios "$work/$name.$program.times" "$work/$name.$program.hp2xx.times")
    echo "$result"
    summary+=("$(printf '%-14s %-9s %s' "$name" "$program" "$(tail -n1 <<<"$result")")")
  done
done
echo
echo "Our time over hp2xx's, median of the pairs (processors: ${cpus:-all}):"
for line in "${summary[@]}"; do echo "$line"; done
