#!/usr/bin/env bash
# Builds the programs and runs them on the bundled sample plots:
#   - mirtan shows each sample in a window when a display is present (press a
#     key in the window to go on); without a display it still draws each file
#     on its in-memory screen, and hpgl-to-png saves that screen as a PNG;
#   - zenkett converts two samples into one METAFONT character, answering its
#     dialog from samples/zenkett-answers.txt, and METAFONT compiles it where
#     it is installed;
#   - trindlex composes lines.plt and pic.plt (smaller, turned a quarter) on
#     one DeskJet page in colour, as PCL and as a new HP-GL file, answering
#     from samples/trindlex-answers.txt; hpgl-to-png draws the new HP-GL file;
#   - strelkos and strelko print usmap.plt as LaserJet PCL (their answers in
#     samples/strelkos-answers.txt and samples/strelko-answers.txt), and the
#     two pages are compared byte for byte;
#   - hpgl-convert (where cairo was found) writes lines.plt and pic.plt on
#     one A4 PDF page, and usmap.plt as SVG and as a PNG at 150 dpi.
# Only the programs are built (in build-demo/, without the tests and the
# benchmarks); output files go to out/demo/.
set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$PWD

tools/install-packages.sh programs
BUILD=build-demo
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOT_TESTS=OFF -DPLOT_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
mirtan=$BUILD/viewer/mirtan
render=$BUILD/viewer/hpgl-to-png
zenkett=$BUILD/mfpic/zenkett
trindlex=$BUILD/deskjet/trindlex
strelkos=$BUILD/laserjet/strelkos
strelko=$BUILD/laserjet/strelko
convert=$BUILD/convert/hpgl-convert

OUT=$ROOT/out/demo
mkdir -p "$OUT"
cp samples/*.plt samples/*-answers.txt "$OUT/"

echo
echo "=== mirtan ==="
"$mirtan" </dev/null || true
for sample in samples/*.plt; do
  plot=$(basename "$sample" .plt)
  if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && -t 0 ]]; then
    echo "Showing $sample -- press a key in the window to go on"
    (cd "$OUT" && "$ROOT/$mirtan" "$plot.plt")
  else
    # No display or no keyboard: the in-memory screen gets the plot, and
    # a key arrives on standard input a second later.
    status=0
    (cd "$OUT" && { sleep 1; printf ' '; } | env -u DISPLAY -u WAYLAND_DISPLAY "$ROOT/$mirtan" "$plot.plt") || status=$?
    echo "mirtan $plot.plt: exit code $status (no display: drawn off-screen)"
  fi
  "$render" "$sample" "$OUT/$plot.png" && echo "  the screen as a picture: out/demo/$plot.png"
done

echo
echo "=== zenkett ==="
status=0
(cd "$OUT" && env -u DISPLAY -u WAYLAND_DISPLAY "$ROOT/$zenkett" <zenkett-answers.txt) || status=$?
echo "zenkett: exit code $status"
echo
echo "--- out/demo/demo.MF (first lines) ---"
head -n 20 "$OUT/demo.MF"
echo "--- out/demo/demo.LOG ---"
tr -d '\r' <"$OUT/demo.LOG"
if command -v mf >/dev/null 2>&1; then
  if (cd "$OUT" && MFINPUTS="$ROOT/mfpic:" mf '\mode=cx; batchmode; input demo.MF' </dev/null >/dev/null 2>&1); then
    echo "METAFONT accepted demo.MF: $(cd "$OUT" && ls demo.tfm demo.*gf 2>/dev/null | tr '\n' ' ')"
  else
    echo "METAFONT did not accept demo.MF; see out/demo/demo.log"
  fi
else
  echo "METAFONT is not installed (Debian: texlive-binaries texlive-base): demo.MF not compiled"
fi

echo
echo "=== trindlex ==="
status=0
(cd "$OUT" && env -u DISPLAY -u WAYLAND_DISPLAY "$ROOT/$trindlex" <trindlex-answers.txt >trindlex.console) || status=$?
echo "trindlex: exit code $status; its console: out/demo/trindlex.console"
grep -E "pens used|Plot \(|Sorting|Done|Output in|output in" "$OUT/trindlex.console" | tr -d '\r'
echo "--- out/demo/Trindle.LOG ---"
tr -d '\r' <"$OUT/Trindle.LOG"
ls -l "$OUT/demo-page.pcl" "$OUT/demo-page.PLT"
"$render" "$OUT/demo-page.PLT" "$OUT/demo-page.png" && echo "  the composed page as a picture: out/demo/demo-page.png"

echo
echo "=== strelkos and strelko ==="
for program in strelkos strelko; do
  status=0
  binary=$strelkos
  [[ $program == strelko ]] && binary=$strelko
  (cd "$OUT" && env -u DISPLAY -u WAYLAND_DISPLAY "$ROOT/$binary" <"$program-answers.txt" >"$program.console") || status=$?
  echo "$program: exit code $status; its console: out/demo/$program.console"
  grep -E "Pass No|vectors|Bitmap Output" "$OUT/$program.console" | tr -d '\r'
done
if cmp -s "$OUT/usmap-strelkos.pcl" "$OUT/usmap-strelko.pcl"; then
  echo "strelkos and strelko printed the same page: $(wc -c <"$OUT/usmap-strelko.pcl") bytes"
else
  echo "strelkos and strelko printed different pages"
fi

echo
echo "=== hpgl-convert ==="
if [[ -x $convert ]]; then
  "$convert" --paper a4 --landscape --margin 10mm "$OUT/lines.plt@60" "$OUT/pic.plt@60,0,16,0" "$OUT/demo-page.pdf" &&
    echo "  lines.plt and pic.plt on one A4 page: out/demo/demo-page.pdf"
  "$convert" --fit 800x600px "$OUT/usmap.plt" "$OUT/usmap.svg" && echo "  usmap.plt as SVG: out/demo/usmap.svg"
  "$convert" --dpi 150 "$OUT/usmap.plt" "$OUT/usmap-150dpi.png" && echo "  usmap.plt at 150 dpi: out/demo/usmap-150dpi.png"
else
  echo "hpgl-convert is not built (cairo was not found: apt-get install libcairo2-dev libpng-dev)"
fi
