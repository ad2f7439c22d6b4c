# shellcheck shell=bash
# Shared by compare-builds.sh and reference-results.sh (sourced, not run):
# every program of a build run on one plot, each output in one file.
#
# Needs ROOT, the repository's root. A build needs its tests built
# (hpgl_sink_dump).

# The hpgl-to-png program of BUILD, wherever that build keeps it.
hpgl_to_png_of() {
  local build=$1 candidate
  for candidate in "$build/viewer/hpgl-to-png" "$build/tools/render_plot"; do
    [[ -x $candidate ]] && { echo "$candidate"; return; }
  done
  echo "$build/viewer/hpgl-to-png"
}

# Runs every program of BUILD on PLOT in the folder DIR.
run_all() {
  local build=$1 plot=$2 dir=$3
  mkdir -p "$dir"
  cp "$plot" "$dir/A.PLT"
  (
    cd "$dir" || exit 1
    export -n DISPLAY WAYLAND_DISPLAY
    timeout 120 "$build/tests/hpgl/hpgl_sink_dump" --variants A.PLT >sinks.txt 2>&1
    "$ROOT/tools/print-answers.sh" trindlex A.PLT dj.pcl | timeout 120 "$build/deskjet/trindlex" >trindlex.txt 2>&1
    printf '1\nA\nn\nn\nn\ny\nout\n0\n' | timeout 120 "$build/deskjet/trindlex" >trindlex-hpgl.txt 2>&1
    "$ROOT/tools/print-answers.sh" strelkos A.PLT ljs.pcl | timeout 120 "$build/laserjet/strelkos" >strelkos.txt 2>&1
    "$ROOT/tools/print-answers.sh" strelko A.PLT lj.pcl | timeout 120 "$build/laserjet/strelko" >strelko.txt 2>&1
    printf 'zout\n1\nA\nn\nn\ny\n0.3\n0.3\n0.3\n0.3\n0.3\n0.3\n0.3\n0.3\n0\n' |
      timeout 120 "$build/mfpic/zenkett" >zenkett.txt 2>&1
    timeout 120 "$(hpgl_to_png_of "$build")" A.PLT screen.png >render.txt 2>&1
    # The elapsed time and the log's clock lines differ from run to run.
    sed -i -E '/^Elapsed time|^Time/d' ./*.txt ./*.LOG 2>/dev/null
    true
  )
}
