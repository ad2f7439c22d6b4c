#!/usr/bin/env bash
# The CPU time of mirtan without a display and of hpgl-to-png against hp2xx -m png on the same plot, like for like: hp2xx
# draws the plot at true size over the plotter's default P1..P2 span at 63
# by 64 dpi, the scale of the viewer's 640 x 480 screen (10300 x 7650
# plotter units), with pens of 0.4 mm, one pixel at that scale, as the
# viewer's lines are. Runs are taken in turn (mirtan, hp2xx, hpgl-to-png,
# hp2xx, ...) and each of ours is set against the hp2xx run after it:
# prints each pair's ratio and the median. Mirtan gets its key on a pipe
# after the plot has been drawn (as the demo gives it), so its wall time is
# mostly the wait and only its CPU time counts; its CPU time is the drawing
# and the key tests. Times come from bench/timed_run (wait4, to the
# microsecond).
#
# Usage: tools/compare-viewer-cpu.sh [options] [BUILD]
#   BUILD          build folder with viewer/mirtan, viewer/hpgl-to-png and
#                  bench/timed_run (default build-release)
#   --plot FILE    the plot (default: the gnuplot surface of
#                  tools/make_gnuplot_plot.sh with 500 isolines in the work
#                  folder)
#   --runs N       rounds (default 9)
#   --wait S       seconds before mirtan's key (default 2)
#   --cpus LIST    run every side on these processors (taskset -c LIST)
#   --work DIR     work folder (default out/compare-viewer)
set -uo pipefail
export LC_ALL=C

cd "$(dirname "$0")/.."
ROOT=$PWD
source tools/compare-lib.sh

plot=
runs=9
wait=2
work=out/compare-viewer
build=
cpus=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --plot) plot=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --wait) wait=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    -h | --help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
build=${build:-build-release}
[[ "$build" == /* ]] || build=$ROOT/$build
mirtan=$build/viewer/mirtan
render=$build/viewer/hpgl-to-png
for program in "$mirtan" "$render"; do
  [[ -x "$program" ]] || { echo "not built: $program" >&2; exit 1; }
done
find_timed_run "$build" || exit 1
command -v hp2xx >/dev/null || { echo "hp2xx is missing: tools/install-packages.sh test" >&2; exit 1; }
pin=()
[[ -n "$cpus" ]] && pin=(taskset -c "$cpus")

mkdir -p "$work"
work=$(cd "$work" && pwd)
if [[ -z "$plot" ]]; then
  plot=$work/surface.plt
  [[ -s "$plot" ]] || tools/make_gnuplot_plot.sh "$plot" 500 >/dev/null || { echo "cannot make the plot" >&2; exit 1; }
fi
[[ -s "$plot" ]] || { echo "no plot file: $plot" >&2; exit 1; }

plot=$(cd "$(dirname "$plot")" && pwd)/$(basename "$plot")
key=$work/key.fifo
rm -f "$key"
mkfifo "$key" || exit 1
hp2xx_png() {
  timed_once "$work/$1" /dev/null "$work/hp2xx.console" "$work" -- "${pin[@]}" \
    hp2xx -q -m png -t -W 10000 -H 7200 -d 63 -D 64 -p 44444444 -f "$work/hp2xx.png" "$plot" ||
    { echo "hp2xx failed" >&2; cat "$work/hp2xx.console" >&2; exit 1; }
}
for file in mirtan.times hpgl-to-png.times hp2xx-mirtan.times hp2xx-hpgl-to-png.times; do : >"$work/$file"; done
for ((run = 1; run <= runs; run++)); do
  (sleep "$wait"; echo) >"$key" &
  env -u DISPLAY -u WAYLAND_DISPLAY "$TIMED_RUN" --in "$key" --out "$work/mirtan.console" --cwd "$work" -- \
    "${pin[@]}" "$mirtan" "$plot" >>"$work/mirtan.times" || { echo "mirtan failed" >&2; exit 1; }
  wait
  [[ "$(tail -n1 "$work/mirtan.times")" == *" 0" ]] || { echo "mirtan failed" >&2; cat "$work/mirtan.console" >&2; exit 1; }
  hp2xx_png hp2xx-mirtan.times
  timed_once "$work/hpgl-to-png.times" /dev/null "$work/hpgl-to-png.console" "$work" -- \
    "${pin[@]}" "$render" "$plot" "$work/plot.png" || { echo "hpgl-to-png failed" >&2; exit 1; }
  hp2xx_png hp2xx-hpgl-to-png.times
done
rm -f "$key"

echo "Plot: $plot ($(stat -c %s "$plot") bytes), $runs rounds, processors: ${cpus:-all}"
echo "hp2xx's picture: $(file -b "$work/hp2xx.png" | cut -d, -f2); ours: 640 x 480"
summary=()
for program in mirtan hpgl-to-png; do
  echo "$program against hp2xx -m png$([[ $program == mirtan ]] && echo " (mirtan's wall time is mostly the wait for its key)"):"
  result=$(pair_ratios "$work/$program.times" "$work/hp2xx-$program.times")
  echo "$result"
  summary+=("$(printf '%-12s %s' "$program" "$(tail -n1 <<<"$result")")")
done
echo
echo "Our CPU time over hp2xx's, median of the pairs:"
for line in "${summary[@]}"; do echo "$line"; done
