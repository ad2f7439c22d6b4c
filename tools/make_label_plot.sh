#!/usr/bin/env bash
# Writes a label-heavy HP-GL plot with gnuplot (Debian package gnuplot-nox):
# the value of sin(x) cos(y) as a label at every point of an N x N grid,
# about 350 KB and 40000 labels for N = 200.
# Usage: tools/make_label_plot.sh [OUTPUT] [N]
set -euo pipefail
output=${1:-out/labels.plt}
samples=${2:-200}
command -v gnuplot >/dev/null || { echo "gnuplot is missing: apt-get install -y gnuplot-nox" >&2; exit 1; }
mkdir -p "$(dirname "$output")"
gnuplot <<GNUPLOT
set terminal hpgl 8
set output "$output"
set samples $samples, $samples
set isosamples $samples, $samples
set xrange [-3:3]
set yrange [-3:3]
set key off
set title "Values of sin(x) cos(y) at every point of the grid"
plot '++' using 1:2:(sprintf("%.2f", sin(\$1) * cos(\$2))) with labels
GNUPLOT
ls -l "$output"
