#!/usr/bin/env bash
# Writes a large, realistic HP-GL plot with gnuplot (Debian package
# gnuplot-nox): a surface of N x N isolines, about 7 MB of PA coordinates
# for N = 500. Usage: tools/make_gnuplot_plot.sh [OUTPUT] [N]
# Time it with: time build/viewer/hpgl-to-png OUTPUT /tmp/surface.png
set -euo pipefail
output=${1:-out/surface.plt}
samples=${2:-500}
command -v gnuplot >/dev/null || { echo "gnuplot is missing: apt-get install -y gnuplot-nox" >&2; exit 1; }
mkdir -p "$(dirname "$output")"
gnuplot <<GNUPLOT
set terminal hpgl 8
set output "$output"
set isosamples $samples, $samples
set samples $samples, $samples
set title "sin(x) cos(y) exp(-(x*x + y*y) / 20)"
splot [-6:6] [-6:6] sin(x) * cos(y) * exp(-(x*x + y*y) / 20) notitle
GNUPLOT
ls -l "$output"
