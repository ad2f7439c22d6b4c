#!/usr/bin/env bash
# Times our three printing programs against hp2xx, end to end, on one large
# gnuplot surface plot, and prints a table of the best wall time of RUNS runs
# (with that run's maximum resident set size from /usr/bin/time -v) and the
# size of the PCL output.
#
# Usage: tools/compare-hp2xx.sh [options] [TRINDLEX [STRELKOS [STRELKO]]]
#   TRINDLEX  default build-release/deskjet/trindlex
#   STRELKOS  default build-release/laserjet/strelkos
#   STRELKO   default build-release/laserjet/strelko
#   --plot FILE    the plot (default: tools/make_gnuplot_plot.sh with
#                  --samples N, kept in the work folder for later runs)
#   --samples N    isolines of the generated surface (default 500)
#   --runs N       runs of each program (default 3)
#   --work DIR     work folder for the outputs and run logs (default out/compare)
#   --timeout S    seconds before one run counts as hung (default 900)
# A program that is not built is named and skipped. Release builds:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DPLOT_TESTS=OFF
#   cmake --build build-release -j"$(nproc)" --target trindlex strelkos strelko
#
# hp2xx draws at 300 dpi, once with the DeskJet's CMY colour planes (-S 3)
# and once in black and white. It maps SC user units onto its own hardware
# range (47520 x 33600 by default, which stretches gnuplot's plot), so -W and
# -H set that range to the span of the plotter's default P1..P2 (10000 x 7200
# plotter units), and -t keeps 40 units a mm: both sides then print the plot
# at the same size. Our programs get their dialog from tools/print-answers.sh
# (plot at 100 %, no preview, PCL only, absolute placement, default pens).
set -uo pipefail
LC_ALL=C  # a point in the shell's clock readings

cd "$(dirname "$0")/.."
ROOT=$PWD

plot=
samples=500
runs=3
work=out/compare
run_timeout=900
programs=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --plot) plot=$2; shift 2 ;;
    --samples) samples=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --timeout) run_timeout=$2; shift 2 ;;
    -h | --help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) programs+=("$1"); shift ;;
  esac
done
trindlex=${programs[0]:-build-release/deskjet/trindlex}
strelkos=${programs[1]:-build-release/laserjet/strelkos}
strelko=${programs[2]:-build-release/laserjet/strelko}

[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing: tools/install-packages.sh test" >&2; exit 1; }
have_hp2xx=true
command -v hp2xx >/dev/null || { echo "hp2xx is missing (tools/install-packages.sh test); its rows are skipped" >&2; have_hp2xx=false; }

mkdir -p "$work"
work=$(cd "$work" && pwd)
if [[ -z "$plot" ]]; then
  plot=$work/surface-$samples.plt
  if [[ ! -s "$plot" ]]; then
    echo "Writing the gnuplot surface ($samples isolines) to $plot ..."
    tools/make_gnuplot_plot.sh "$plot" "$samples" >/dev/null || { echo "cannot make the plot" >&2; exit 1; }
  fi
fi
[[ -s "$plot" ]] || { echo "no plot file: $plot" >&2; exit 1; }
if (($(stat -c %s "$plot") < 1000000)); then
  echo "warning: the plot has only $(stat -c %s "$plot") bytes; gnuplot's hidden3d may have removed" \
    "most lines of a dense surface (give a larger plot with --plot)" >&2
fi
plot=$(cd "$(dirname "$plot")" && pwd)/$(basename "$plot")

# Seconds of /usr/bin/time -v's "h:mm:ss" or "m:ss.ss" wall clock.
wall_seconds() {
  awk -F': ' '/Elapsed \(wall clock\)/ {
    n = split($2, part, ":"); s = 0
    for (i = 1; i <= n; i++) s = s * 60 + part[i]
    printf "%.2f", s }' "$1"
}
max_rss_kb() { awk -F': ' '/Maximum resident set size/ { print $2 }' "$1"; }

rows=()
add_row() { rows+=("$(printf '%-22s %9s %10s %12s  %s' "$@")"); }

# time_runs NAME OUTPUT ANSWERS -- COMMAND...: runs COMMAND RUNS times in the
# work folder (run logs such as Trindle.LOG land there), standard input from
# ANSWERS (or nothing), and adds the best run to the table.
time_runs() {
  local name=$1 output=$2 answers=$3
  shift 4
  local run best= best_rss= seconds status started stats=$work/$name.time console=$work/$name.console
  for ((run = 1; run <= runs; run++)); do
    rm -f "$output"
    started=$EPOCHREALTIME
    (cd "$work" && timeout -k 10 "$run_timeout" /usr/bin/time -v -o "$stats" "$@" \
      <"${answers:-/dev/null}" >"$console" 2>&1)
    status=$?
    # The shell's clock has microseconds; time -v gives hundredths only.
    seconds=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')
    if ((status != 0)) || [[ ! -s "$output" ]]; then
      echo "$name: run $run failed (exit code $status$([[ -s "$output" ]] || echo ", no output")); its console ends:" >&2
      tail -n 15 "$console" >&2
      add_row "$name" failed - - "exit code $status, see $console"
      return
    fi
    echo "$name: run $run: ${seconds} s (time -v: $(wall_seconds "$stats") s), $(max_rss_kb "$stats") KB"
    if [[ -z "$best" ]] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$seconds
      best_rss=$(max_rss_kb "$stats")
    fi
  done
  add_row "$name" "$best" "$(awk -v k="$best_rss" 'BEGIN { printf "%.1f", k / 1024 }')" "$(stat -c %s "$output")" \
    "$(basename "$output")"
}

echo "Plot: $plot ($(stat -c %s "$plot") bytes), $runs runs each"

if $have_hp2xx; then
  time_runs hp2xx-colour "$work/hp2xx-colour.pcl" "" -- \
    hp2xx -q -m pcl -d 300 -S 3 -t -W 10000 -H 7200 -f "$work/hp2xx-colour.pcl" "$plot"
  time_runs hp2xx-mono "$work/hp2xx-mono.pcl" "" -- \
    hp2xx -q -m pcl -d 300 -t -W 10000 -H 7200 -f "$work/hp2xx-mono.pcl" "$plot"
else
  add_row hp2xx-colour skipped - - "hp2xx is not installed"
  add_row hp2xx-mono skipped - - "hp2xx is not installed"
fi

for entry in "trindlex:$trindlex" "strelkos:$strelkos" "strelko:$strelko"; do
  name=${entry%%:*} binary=${entry#*:}
  [[ "$binary" == /* ]] || binary=$ROOT/$binary
  if [[ ! -x "$binary" ]]; then
    echo "$name: $binary is not built; skipped"
    add_row "$name" skipped - - "not built: $binary"
    continue
  fi
  output=$work/$name.pcl
  answers=$work/$name.answers
  tools/print-answers.sh "$name" "$plot" "$output" >"$answers"
  time_runs "$name" "$output" "$answers" -- "$binary"
done

echo
printf '%-22s %9s %10s %12s  %s\n' program "best s" "max RSS MB" "PCL bytes" notes
for row in "${rows[@]}"; do echo "$row"; done
