#!/usr/bin/env bash
# The whole test suite: installs what is missing, then builds with every
# warning an error (PLOT_WERROR):
#   1. a normal build in build/ and its tests,
#   2. an address/undefined-behaviour sanitizer build in build-asan/ and its tests,
#   3. the libFuzzer targets built with clang in build-fuzz/, each run briefly
#      on its seed corpus,
#   4. the Debian package, built with CPack in build-deb/, installed into a
#      clean Debian 12 root made with debootstrap and run there
#      (tools/package-test.sh; needs root and Debian's archive).
# The window tests of the viewer run against an Xvfb server that this script
# starts on a free display and names in PLOT_TEST_DISPLAY; every other test
# runs with no display at all. The printing tests that go through a CUPS queue
# use a private CUPS server (tools/cups-test-queue.sh) with one raw queue,
# named in PLOT_TEST_CUPS_QUEUE, whose jobs land in the file
# PLOT_TEST_CUPS_OUTPUT; CUPS_SERVER points lp at that server. Exits non-zero
# when any step fails.
#
# Environment: FUZZ_SECONDS (default 60), PCL_FUZZ_SECONDS (default 30),
# PE_FUZZ_SECONDS (default 20), FILL_FUZZ_SECONDS (default 30),
# JOBS (default: number of cores).
set -uo pipefail

cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-$(nproc)}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
PCL_FUZZ_SECONDS=${PCL_FUZZ_SECONDS:-30}
PE_FUZZ_SECONDS=${PE_FUZZ_SECONDS:-20}
FILL_FUZZ_SECONDS=${FILL_FUZZ_SECONDS:-30}
LOG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/plot-tests.XXXXXX")
failures=()
summaries=()

step() { printf '\n==== %s ====\n' "$*"; }
fail() { failures+=("$1"); echo "FAILED: $1"; }

tools/install-packages.sh test || { echo "package installation failed" >&2; exit 1; }

# --- X server for the window tests -----------------------------------------
xvfb_pid=
cups_dir=
cleanup() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  if [[ -n "$cups_dir" ]]; then
    tools/cups-test-queue.sh stop "$cups_dir"
  fi
  rm -rf "$LOG_DIR"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_xvfb() {
  local display_file=$LOG_DIR/xvfb-display
  : >"$display_file"
  # -displayfd makes the server pick a free display number and report it.
  # -noreset keeps the server from starting afresh each time its last client
  # leaves: that closes every connection still being set up, so a program
  # starting just as one test's last window or tool goes would be refused.
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$display_file" \
    >"$LOG_DIR/xvfb.log" 2>&1 </dev/null &
  xvfb_pid=$!
  local tries
  for tries in $(seq 1 300); do
    if [[ -s "$display_file" ]] && xdpyinfo -display ":$(head -n1 "$display_file")" >/dev/null 2>&1; then
      PLOT_TEST_DISPLAY=":$(head -n1 "$display_file")"
      export PLOT_TEST_DISPLAY
      echo "Xvfb running on $PLOT_TEST_DISPLAY (pid $xvfb_pid)"
      return 0
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$LOG_DIR/xvfb.log" >&2
  return 1
}

step "Starting Xvfb"
start_xvfb || { echo "cannot start Xvfb" >&2; exit 1; }

# --- CUPS queue for the printing tests ---------------------------------------
# One private server for all builds; its queue must pass every byte through
# unchanged before any test relies on it. Without it the tests that print
# through CUPS skip, and this step counts as failed.
start_cups_queue() {
  local environment
  cups_dir=$LOG_DIR/cups
  environment=$(tools/cups-test-queue.sh start "$cups_dir") || return 1
  eval "$environment"
  if ! tools/cups-test-queue.sh check; then
    unset CUPS_SERVER PLOT_TEST_CUPS_QUEUE PLOT_TEST_CUPS_OUTPUT PLOT_TEST_CUPS_DIR
    return 1
  fi
  echo "$environment"
}

step "Starting the CUPS test queue"
start_cups_queue || fail "CUPS test queue"

# Tests see no display except through PLOT_TEST_DISPLAY.
run_ctest() {
  local build_dir=$1 log=$LOG_DIR/ctest-$1.log
  env -u DISPLAY -u WAYLAND_DISPLAY \
    ctest --test-dir "$build_dir" --output-on-failure -j "$JOBS" --timeout 600 </dev/null 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  local summary
  summary=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$log" | tail -n1)
  summaries+=("$build_dir: ${summary:-no test summary}")
  if ! grep -qE 'out of [1-9]' "$log"; then
    echo "no tests ran in $build_dir"
    return 1
  fi
  return "$status"
}

# build DIR [TARGET] -- CMAKE_OPTIONS...
build() {
  local build_dir=$1 target=()
  shift
  if [[ "$1" != "--" ]]; then target=(--target "$1"); shift; fi
  shift
  cmake -S . -B "$build_dir" "$@" && cmake --build "$build_dir" -j "$JOBS" "${target[@]}"
}

# --- 1. normal build ---------------------------------------------------------
step "Normal build (build/)"
if build build -- -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOT_SANITIZE=OFF -DPLOT_FUZZ=OFF -DPLOT_WERROR=ON; then
  step "Tests (build/)"
  run_ctest build || fail "tests in build/"
else
  fail "normal build"
fi

# --- 2. sanitizer build ------------------------------------------------------
step "Sanitizer build (build-asan/)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Leaks inside the X11 and SDL client libraries are theirs, not ours.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/tools/lsan.supp:print_suppressions=0}
if build build-asan -- -DCMAKE_BUILD_TYPE=Debug -DPLOT_SANITIZE=ON -DPLOT_BENCH=OFF -DPLOT_FUZZ=OFF -DPLOT_WERROR=ON; then
  step "Tests (build-asan/)"
  run_ctest build-asan || fail "tests in build-asan/"
else
  fail "sanitizer build"
fi

# --- 3. fuzzing --------------------------------------------------------------
# fuzz_interpreter on every kind of plot for FUZZ_SECONDS, then fuzz_pcl on
# the PCL around HP-GL/2 for PCL_FUZZ_SECONDS, fuzz_encoded_polyline on
# PE's data for PE_FUZZ_SECONDS, fuzz_fill on polygons and fills for
# FILL_FUZZ_SECONDS, and fuzz_page (the vector store, the band loop on one
# and on several processors, both encoders) for FUZZ_SECONDS.
# run_fuzzer NAME SECONDS CORPUS [DICT]
run_fuzzer() {
  local name=$1 seconds=$2 seeds=$3 dict=${4:-}
  local dict_option=()
  [[ -n "$dict" ]] && dict_option=(-dict="$dict")
  local fuzzer=build-fuzz/fuzz/$name work_corpus=$LOG_DIR/corpus-$name log=$LOG_DIR/$name.log
  mkdir -p "$work_corpus" build-fuzz/artifacts
  step "Fuzzing $name for ${seconds}s"
  if env -u DISPLAY -u WAYLAND_DISPLAY "$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len=65536 "${dict_option[@]}" -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/ \
    "$work_corpus" "$seeds" </dev/null >"$log" 2>&1; then
    tail -n 25 "$log"
    summaries+=("$name: $(grep -E 'stat::number_of_executed_units' "$log" | awk '{print $2}') runs, no crash")
  else
    tail -n 80 "$log"
    echo "crashing inputs are kept in build-fuzz/artifacts/"
    summaries+=("$name: crash found")
    fail "fuzzing $name"
  fi
}

step "Fuzz targets (build-fuzz/)"
if cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DPLOT_FUZZ=ON -DPLOT_SANITIZE=ON -DPLOT_TESTS=OFF -DPLOT_BENCH=OFF -DPLOT_WERROR=ON &&
  cmake --build build-fuzz -j "$JOBS" --target fuzz_interpreter fuzz_pcl fuzz_encoded_polyline fuzz_fill fuzz_page; then
  run_fuzzer fuzz_interpreter "$FUZZ_SECONDS" fuzz/corpus fuzz/hpgl.dict
  run_fuzzer fuzz_pcl "$PCL_FUZZ_SECONDS" fuzz/corpus-pcl fuzz/pcl.dict
  run_fuzzer fuzz_encoded_polyline "$PE_FUZZ_SECONDS" fuzz/corpus-pe fuzz/pe.dict
  run_fuzzer fuzz_fill "$FILL_FUZZ_SECONDS" fuzz/corpus-fill fuzz/fill.dict
  run_fuzzer fuzz_page "$FUZZ_SECONDS" fuzz/corpus-page
else
  fail "fuzz build"
fi

# --- 4. Debian package in a clean root ----------------------------------------
step "Debian package in a clean Debian 12 root (build-deb/)"
if JOBS=$JOBS tools/package-test.sh build-deb </dev/null >"$LOG_DIR/package.log" 2>&1; then
  grep -E '^(ok:|package-test:)' "$LOG_DIR/package.log"
  summaries+=("package: $(grep -c '^ok:' "$LOG_DIR/package.log") checks passed in a clean Debian 12 root")
else
  tail -n 60 "$LOG_DIR/package.log"
  summaries+=("package: failed")
  fail "Debian package"
fi

# --- summary -----------------------------------------------------------------
step "Summary"
for line in "${summaries[@]}"; do echo "$line"; done
if ((${#failures[@]})); then
  echo "Failed steps: ${failures[*]}"
  exit 1
fi
echo "All steps passed."
# The normal build's ctest summary closes the output.
grep -E 'tests passed, [0-9]+ tests failed out of' "$LOG_DIR/ctest-build.log" | tail -n1
