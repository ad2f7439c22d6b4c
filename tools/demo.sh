#!/usr/bin/env bash
# Builds the programs and runs them on the bundled sample plots:
#   - mirtan shows each sample in a window when a display is present (press a
#     key in the window to go on); without a display it still interprets each
#     file onto its in-memory screen and ends at once;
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
if [[ -z "$mirtan" ]]; then
  echo "mirtan is not built yet: skipped"
else
  "$mirtan" </dev/null || true
  for plot in lines pic usmap; do
    if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && -t 0 ]]; then
      echo "Showing samples/$plot.plt -- press a key in the window to go on"
      (cd "$OUT" && "$ROOT/$mirtan" "$plot")
    else
      # Without a display (or without a keyboard) the view ends at once:
      # the end of standard input counts as the closing key.
      status=0
      (cd "$OUT" && env -u DISPLAY -u WAYLAND_DISPLAY "$ROOT/$mirtan" "$plot" </dev/null) || status=$?
      echo "mirtan $plot: exit code $status (no display: drawn off-screen)"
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
    if (cd "$OUT" && MFINPUTS="$ROOT/mfpic:" mf '\mode=localfont; batchmode; input demo.MF' >/dev/null 2>&1); then
      echo "METAFONT accepted demo.MF: $(cd "$OUT" && ls demo.tfm demo.*gf 2>/dev/null | tr '\n' ' ')"
    else
      echo "METAFONT did not accept demo.MF; see out/demo/demo.log"
    fi
  fi
fi
