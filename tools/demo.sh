#!/usr/bin/env bash
# Builds the programs and runs them on the bundled sample plots:
#   - mirtan shows each sample in a window when a display is present (press a
#     key in the window to go on); without a display it still draws each file
#     on its in-memory screen, and render_plot saves that screen as a PNG;
#   - zenkett converts two samples into one METAFONT character, answering its
#     dialog from samples/zenkett-answers.txt (skipped while it is not built).
# Output files go to out/demo/.
set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$PWD

tools/install-packages.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

find_program() {
  find build -type f -name "$1" -perm -u+x -print -quit
}

OUT=$ROOT/out/demo
mkdir -p "$OUT"
cp samples/*.plt samples/zenkett-answers.txt "$OUT/"

echo
echo "=== mirtan ==="
mirtan=$(find_program mirtan)
render=$(find_program render_plot)
if [[ -z "$mirtan" ]]; then
  echo "mirtan is not built yet: skipped"
else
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
    if [[ -n "$render" ]]; then
      "$render" "$sample" "$OUT/$plot.png" && echo "  the screen as a picture: out/demo/$plot.png"
    fi
  done
fi

echo
echo "=== zenkett ==="
zenkett=$(find_program zenkett)
if [[ -z "$zenkett" ]]; then
  echo "zenkett is not built yet: skipped"
else
  status=0
  (cd "$OUT" && env -u DISPLAY -u WAYLAND_DISPLAY "$ROOT/$zenkett" <zenkett-answers.txt) || status=$?
  echo "zenkett: exit code $status"
  echo
  echo "--- out/demo/demo.MF (first lines) ---"
  head -n 20 "$OUT/demo.MF"
  echo "--- out/demo/demo.LOG ---"
  tr -d '\r' <"$OUT/demo.LOG"
  if command -v mf >/dev/null 2>&1 && [[ -f mfpic/graphbase.mf ]]; then
    if (cd "$OUT" && MFINPUTS="$ROOT/mfpic:" mf '\mode=cx; batchmode; input demo.MF' </dev/null >/dev/null 2>&1); then
      echo "METAFONT accepted demo.MF: $(cd "$OUT" && ls demo.tfm demo.*gf 2>/dev/null | tr '\n' ' ')"
    else
      echo "METAFONT did not accept demo.MF; see out/demo/demo.log"
    fi
  fi
fi
