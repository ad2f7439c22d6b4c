#!/usr/bin/env bash
# The CPU time of mirtan without a display against render_plot's on the same
# plot, run after run in turn: mirtan tests for a key before every
# instruction, render_plot draws the same screen without any key test. Mirtan
# gets its key on a pipe after the plot has been drawn (as the demo gives
# it), so its wall time is mostly the wait; its CPU time is the drawing and
# the key tests. Prints the best and the median CPU seconds (user + system)
# of each and their ratio.
#
# Usage: tools/compare-viewer-cpu.sh [options] [BUILD]
#   BUILD          build folder with viewer/mirtan and tools/render_plot
#                  (default build-release)
#   --plot FILE    the plot (default: the gnuplot surface of
#                  tools/make_gnuplot_plot.sh with 500 isolines in the work
#                  folder)
#   --runs N       runs of each (default 9)
#   --wait S       seconds before mirtan's key (default 2)
#   --work DIR     work folder (default out/compare-viewer)
set -uo pipefail
export LC_ALL=C

cd "$(dirname "$0")/.."
ROOT=$PWD

plot=
runs=9
wait=2
work=out/compare-viewer
build=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --plot) plot=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --wait) wait=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    -h | --help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
build=${build:-build-release}
[[ "$build" == /* ]] || build=$ROOT/$build
mirtan=$build/viewer/mirtan
render=$build/tools/render_plot
for program in "$mirtan" "$render"; do
  [[ -x "$program" ]] || { echo "not built: $program" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing: tools/install-packages.sh test" >&2; exit 1; }

mkdir -p "$work"
work=$(cd "$work" && pwd)
if [[ -z "$plot" ]]; then
  plot=$work/surface.plt
  [[ -s "$plot" ]] || tools/make_gnuplot_plot.sh "$plot" 500 >/dev/null || { echo "cannot make the plot" >&2; exit 1; }
fi
[[ -s "$plot" ]] || { echo "no plot file: $plot" >&2; exit 1; }

cpu_seconds() { awk 'NR == 1 { printf "%.2f\n", $1 + $2 }' "$1"; }
best_median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.3f %.3f", v[1], v[int((NR + 1) / 2)] }'; }

: >"$work/mirtan.cpu"
: >"$work/render_plot.cpu"
for ((run = 1; run <= runs; run++)); do
  (sleep "$wait"; echo) | env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/time -f "%U %S" -o "$work/time.txt" \
    "$mirtan" "$plot" >/dev/null 2>&1 || { echo "mirtan failed" >&2; exit 1; }
  cpu_seconds "$work/time.txt" >>"$work/mirtan.cpu"
  env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/time -f "%U %S" -o "$work/time.txt" \
    "$render" "$plot" "$work/plot.png" >/dev/null 2>&1 || { echo "render_plot failed" >&2; exit 1; }
  cpu_seconds "$work/time.txt" >>"$work/render_plot.cpu"
done

echo "Plot: $plot ($(stat -c %s "$plot") bytes), $runs runs each"
printf '%-12s %12s %12s\n' program "best cpu s" "median cpu s"
for program in mirtan render_plot; do
  read -r best median < <(best_median <"$work/$program.cpu")
  printf '%-12s %12s %12s\n' "$program" "$best" "$median"
  eval "${program}_best=$best ${program}_median=$median"
done
awk -v mb="$mirtan_best" -v mm="$mirtan_median" -v rb="$render_plot_best" -v rm="$render_plot_median" \
  'BEGIN { printf "mirtan / render_plot: %.2f (best), %.2f (median)\n", mb / rb, mm / rm }'
