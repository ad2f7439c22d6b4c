#!/usr/bin/env bash
# Times hpgl-convert against hp2xx on the same plots and sizes, runs of the
# two alternated (through bench/timed_run), and prints for every plot and
# kind the median wall time of each, the median of the pairs' ratios of
# wall and of CPU time (hpgl-convert's time over hp2xx's: 0.33 is a third)
# and the largest resident set of each.
#
# Usage: tools/compare-hp2xx-convert.sh [options] [HPGL_CONVERT]
#   HPGL_CONVERT   default build-release/convert/hpgl-convert
#   --runs N       runs of each program per plot and kind (default 5)
#   --work DIR     work folder for the plots and pictures (default out/compare-convert)
#   --samples N    isolines of the gnuplot surface (default 500)
#   --labels N     grid of the label plot, N x N labels (default 200)
# Release build:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DPLOT_TESTS=OFF
#   cmake --build build-release -j"$(nproc)" --target hpgl-convert timed_run
#
# The plots: the gnuplot surface (tools/make_gnuplot_plot.sh), the
# label-heavy plot (tools/make_label_plot.sh) and the real plots of
# tests/data. The kinds:
#   png  300 dpi at true size: hpgl-convert --dpi 300, hp2xx -m png -d 300
#   svg  true size: hpgl-convert --true-size, hp2xx -m svg
#   pdf  true size: hpgl-convert's PDF against hp2xx's EPS, its page format
#        (hp2xx writes no PDF)
#   eps  true size, both EPS
# hp2xx maps SC user units onto its own hardware range, so -t -W 10000
# -H 7200 give it 40 units a mm over the default P1..P2 span, the page
# hpgl-convert makes of gnuplot's plots.
set -uo pipefail
LC_ALL=C

cd "$(dirname "$0")/.." || exit 1
ROOT=$PWD
runs=5
work=out/compare-convert
samples=500
labels=200
convert=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --samples) samples=$2; shift 2 ;;
    --labels) labels=$2; shift 2 ;;
    -h | --help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) convert=$1; shift ;;
  esac
done
convert=${convert:-build-release/convert/hpgl-convert}
[[ "$convert" == /* ]] || convert=$ROOT/$convert
[[ -x "$convert" ]] || { echo "$convert is not built (see the usage above)" >&2; exit 1; }
command -v hp2xx >/dev/null || { echo "hp2xx is missing: tools/install-packages.sh test" >&2; exit 1; }

# shellcheck source=tools/compare-lib.sh
source "$ROOT/tools/compare-lib.sh"
find_timed_run "$(dirname "$(dirname "$convert")")" || exit 1

mkdir -p "$work"
work=$(cd "$work" && pwd)
surface=$work/surface-$samples.plt
[[ -s "$surface" ]] || tools/make_gnuplot_plot.sh "$surface" "$samples" >/dev/null || { echo "cannot make the surface" >&2; exit 1; }
label_plot=$work/labels-$labels.plt
[[ -s "$label_plot" ]] || tools/make_label_plot.sh "$label_plot" "$labels" >/dev/null || { echo "cannot make the label plot" >&2; exit 1; }
plots=("$surface" "$label_plot" "$ROOT"/tests/data/*.hpgl)

ours_command() {
  local kind=$1 plot=$2
  local out=$work/ours.$kind
  case $kind in
    png) echo "$convert" --dpi 300 "$plot" "$out" ;;
    *) echo "$convert" --true-size "$plot" "$out" ;;
  esac
}
theirs_command() {
  local kind=$1 plot=$2
  case $kind in
    png) echo hp2xx -q -m png -d 300 -t -W 10000 -H 7200 -f "$work/hp2xx.png" "$plot" ;;
    svg) echo hp2xx -q -m svg -t -W 10000 -H 7200 -f "$work/hp2xx.svg" "$plot" ;;
    pdf | eps) echo hp2xx -q -m eps -t -W 10000 -H 7200 -f "$work/hp2xx.eps" "$plot" ;;
  esac
}

# The medians of a plot's and kind's pairs: our wall, the peer's wall, the
# wall ratio, the CPU ratio, our largest resident set and the peer's (MB).
summarise() {
  paste -d' ' "$1" "$2" | awk '
    function median(v, n,   i, j, t) {
      for (i = 2; i <= n; i++) { t = v[i]; for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    {
      n++
      ow[n] = $1; pw[n] = $6; rw[n] = $1 / $6; rc[n] = ($7 + $8) > 0 ? ($2 + $3) / ($7 + $8) : 0
      if ($4 > om) om = $4
      if ($9 > pm) pm = $9
    }
    END { printf "%10.4f %10.4f %7.2f %7.2f %7.1f %7.1f\n", median(ow, n), median(pw, n), median(rw, n), median(rc, n), om / 1024, pm / 1024 }'
}

printf '%-24s %-4s %10s %10s %7s %7s %7s %7s\n' plot kind "ours s" "hp2xx s" wall cpu "ours MB" "hp2xx MB"
for plot in "${plots[@]}"; do
  for kind in png svg pdf eps; do
    read -r -a ours <<<"$(ours_command "$kind" "$plot")"
    read -r -a theirs <<<"$(theirs_command "$kind" "$plot")"
    : >"$work/ours.times"
    : >"$work/theirs.times"
    failed=false
    for ((run = 1; run <= runs; run++)); do
      # Alternated, and each takes the first place every other run.
      if ((run % 2)); then
        timed_once "$work/ours.times" /dev/null "$work/last.err" "$work" -- "${ours[@]}" &&
          timed_once "$work/theirs.times" /dev/null "$work/last.err" "$work" -- "${theirs[@]}" || failed=true
      else
        timed_once "$work/theirs.times" /dev/null "$work/last.err" "$work" -- "${theirs[@]}" &&
          timed_once "$work/ours.times" /dev/null "$work/last.err" "$work" -- "${ours[@]}" || failed=true
      fi
      $failed && break
    done
    if $failed; then
      printf '%-24s %-4s %10s\n' "$(basename "$plot")" "$kind" failed
      continue
    fi
    printf '%-24s %-4s %s\n' "$(basename "$plot")" "$kind" "$(summarise "$work/ours.times" "$work/theirs.times")"
  done
done
