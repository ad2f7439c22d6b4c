# shellcheck shell=bash
# Shared by the compare-*.sh scripts (sourced, not run): runs taken in turn
# through timed_run, and the ratio of each pair of runs with their median.
#
# Each timed run appends one line to a times file:
#   WALL_S USER_S SYSTEM_S MAX_RSS_KB EXIT_CODE
# (wall from a steady clock around the command, CPU from wait4, both to the
# microsecond).

# The timed_run of the build folder $1, built when it is missing.
find_timed_run() {
  local build=$1
  if [[ ! -x "$build/bench/timed_run" ]]; then
    cmake --build "$build" --target timed_run >/dev/null ||
      { echo "cannot build timed_run in $build" >&2; return 1; }
  fi
  TIMED_RUN=$build/bench/timed_run
}

# timed_once TIMES INPUT OUTPUT DIR -- COMMAND...: runs COMMAND in DIR with
# standard input from INPUT and its output into OUTPUT, and appends its
# times to TIMES. Fails when the command fails.
timed_once() {
  local times=$1 input=$2 output=$3 dir=$4
  shift 5
  local line
  line=$("$TIMED_RUN" --in "$input" --out "$output" --cwd "$dir" --timeout "${RUN_TIMEOUT:-900}" -- "$@") || return 1
  echo "$line" >>"$times"
  [[ "${line##* }" == 0 ]]
}

# pair_ratios OURS PEER: for every pair of runs (line n of each times
# file), our wall and CPU seconds over the peer's; then the medians.
# Prints "pair N: ..." lines and a last line
#   "median: wall W (ours A s, peer B s), cpu C (ours D s, peer E s)".
pair_ratios() {
  paste -d' ' "$1" "$2" | awk '
    function median(v, n,   i, j, t) {
      for (i = 2; i <= n; i++) { t = v[i]; for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    {
      n++
      ow[n] = $1; oc[n] = $2 + $3; pw[n] = $6; pc[n] = $7 + $8
      rw[n] = ow[n] / pw[n]; rc[n] = pc[n] > 0 ? oc[n] / pc[n] : 0
      printf "  pair %d: ours %.4f s (cpu %.4f), peer %.4f s (cpu %.4f): wall %.3f, cpu %.3f\n", n, ow[n], oc[n], pw[n], pc[n], rw[n], rc[n]
    }
    END {
      if (n == 0) exit 1
      printf "median: wall %.3f (ours %.4f s, peer %.4f s), cpu %.3f (ours %.4f s, peer %.4f s)\n",
        median(rw, n), median(ow, n), median(pw, n), median(rc, n), median(oc, n), median(pc, n)
    }'
}
