#!/usr/bin/env bash
# A private CUPS server with one raw queue whose device is a plain file, so
# that tests can print a PCL stream through "|lp -d QUEUE -o raw" and read
# back the bytes the queue delivered. The server has its own configuration,
# spool and logs in one temporary folder and listens only on a local socket
# in that folder: a system CUPS, if any, is never touched.
#
# CUPS's own file: device writes nothing for a raw queue (it needs a filter
# in front of it), so the queue's device is a small backend of this script,
# "plotfile://PATH", which copies each job's bytes unchanged into PATH.
#
#   tools/cups-test-queue.sh start [DIR]   start the server and add the queue;
#        prints the environment for the tests as shell lines, so
#        eval "$(tools/cups-test-queue.sh start)" sets:
#          CUPS_SERVER            the server's socket (the lp client needs it)
#          PLOT_TEST_CUPS_QUEUE   the queue name
#          PLOT_TEST_CUPS_OUTPUT  the file into which the queue writes each job
#          PLOT_TEST_CUPS_DIR     the server's folder (for wait, check, stop)
#        DIR (default: a new folder under $TMPDIR or /tmp) must be new or empty.
#   tools/cups-test-queue.sh wait [SECONDS]   wait (default 30 s) until the
#        queue has no job left to print; exit 1 on timeout.
#   tools/cups-test-queue.sh check   print bytes 0..255, escape sequences and
#        form feeds through the queue and compare what arrived with cmp.
#   tools/cups-test-queue.sh stop [DIR]   stop the server, remove its folder.
# wait, check and stop take the server from the variables that start printed.
#
# Each job replaces the whole output file at once (the old content stays
# until the new job is complete); tests that print through the queue must
# still not run at the same time (ctest RESOURCE_LOCK), and wait for the job
# to finish before they read the file.
set -euo pipefail

QUEUE=plot-raw-test
MARKER=.plot-cups-test-queue

die() { echo "cups-test-queue: $*" >&2; exit 1; }

socket_of() { echo "$1/cups.sock"; }

# The programs of the installed CUPS, with the backend folder replaced by one
# that holds only the plotfile backend.
write_server_bin() {
  local bin=$1/serverbin entry
  mkdir -p "$bin/backend"
  for entry in /usr/lib/cups/*; do
    [[ "$(basename "$entry")" == backend ]] || ln -s "$entry" "$bin/$(basename "$entry")"
  done
  cat >"$bin/backend/plotfile" <<'BACKEND'
#!/bin/sh
# CUPS backend: writes each job, byte for byte, into the file named by the
# device URI plotfile://PATH. Arguments: job user title copies options [file].
if [ $# -eq 0 ]; then
  echo 'direct plotfile "Unknown" "Raw bytes into a file"'
  exit 0
fi
target=${DEVICE_URI#plotfile://}
[ -n "$target" ] && [ "$target" != "$DEVICE_URI" ] || { echo "ERROR: bad device URI $DEVICE_URI" >&2; exit 1; }
if [ -n "$6" ]; then
  cat -- "$6" >"$target.part" || exit 1
else
  cat >"$target.part" || exit 1
fi
chmod 0644 "$target.part" && mv -f -- "$target.part" "$target" || exit 1
echo "INFO: job $1 written to $target" >&2
exit 0
BACKEND
  # A backend without permissions for others runs as the server's own user
  # (root in CI), which owns the output folder.
  chmod 0700 "$bin/backend/plotfile"
}

write_config() {
  local dir=$1 socket
  socket=$(socket_of "$dir")
  mkdir -p "$dir/spool/tmp" "$dir/state" "$dir/cache" "$dir/log" "$dir/ppd"
  write_server_bin "$dir"
  # The raw-queue pass-through filter runs as the unprivileged user and must
  # reach the spool files below this folder.
  chmod 0755 "$dir"
  local run_as=()
  if [[ $(id -u) -eq 0 ]]; then
    run_as=("User lp" "Group lp" "SystemGroup root")
  else
    run_as=("SystemGroup $(id -gn)")
  fi
  {
    echo "# Written by tools/cups-test-queue.sh"
    echo "ServerRoot $dir"
    echo "RequestRoot $dir/spool"
    echo "TempDir $dir/spool/tmp"
    echo "StateDir $dir/state"
    echo "CacheDir $dir/cache"
    echo "ServerBin $dir/serverbin"
    echo "DataDir /usr/share/cups"
    echo "DocumentRoot /usr/share/cups/doc-root"
    echo "ErrorLog $dir/log/error_log"
    echo "AccessLog $dir/log/access_log"
    echo "PageLog $dir/log/page_log"
    echo "Printcap $dir/printcap"
    echo "CreateSelfSignedCerts no"
    printf '%s\n' "${run_as[@]}"
  } >"$dir/cups-files.conf"
  cat >"$dir/cupsd.conf" <<CONF
# Written by tools/cups-test-queue.sh
LogLevel ${PLOT_TEST_CUPS_LOGLEVEL:-warn}
MaxLogSize 0
Listen $socket
Browsing No
BrowseLocalProtocols none
DefaultShared No
DefaultAuthType None
WebInterface No
# A failed job is dropped; the queue stays ready for the next test.
ErrorPolicy abort-job
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  : >"$dir/$MARKER"
}

# True while the scheduler answers on its socket.
scheduler_running() { CUPS_SERVER=$(socket_of "$1") lpstat -r 2>/dev/null | grep -q 'is running'; }

print_environment() {
  local dir=$1
  printf 'export CUPS_SERVER=%q\n' "$(socket_of "$dir")"
  printf 'export PLOT_TEST_CUPS_QUEUE=%q\n' "$QUEUE"
  printf 'export PLOT_TEST_CUPS_OUTPUT=%q\n' "$dir/out.prn"
  printf 'export PLOT_TEST_CUPS_DIR=%q\n' "$dir"
}

start() {
  local dir=${1:-}
  for tool in cupsd lpadmin lp lpstat; do
    command -v "$tool" >/dev/null || [[ -x /usr/sbin/$tool ]] ||
      die "$tool is missing: tools/install-packages.sh test"
  done
  export PATH=$PATH:/usr/sbin
  if [[ -z "$dir" ]]; then
    dir=$(mktemp -d "${TMPDIR:-/tmp}/plot-cups.XXXXXX")
  else
    mkdir -p "$dir"
    [[ -z "$(ls -A "$dir")" ]] || die "$dir is not empty"
    dir=$(cd "$dir" && pwd)
  fi
  (($(printf '%s' "$(socket_of "$dir")" | wc -c) < 100)) || die "folder name too long for a socket: $dir"
  write_config "$dir"
  : >"$dir/out.prn"

  cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid"
  local tries
  for tries in $(seq 1 100); do
    scheduler_running "$dir" && break
    if ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then
      cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
      stop "$dir"
      die "cupsd did not start"
    fi
    sleep 0.1
  done
  scheduler_running "$dir" || { stop "$dir"; die "cupsd does not answer on $(socket_of "$dir")"; }

  # A queue without a driver is a raw queue: the job's bytes reach the device
  # unchanged. CUPS 2 warns that raw queues are deprecated; they still work.
  if ! CUPS_SERVER=$(socket_of "$dir") lpadmin -p "$QUEUE" -E -v "plotfile://$dir/out.prn" -m raw \
    >"$dir/log/lpadmin.out" 2>&1; then
    cat "$dir/log/lpadmin.out" >&2
    stop "$dir"
    die "cannot add the queue"
  fi
  CUPS_SERVER=$(socket_of "$dir") cupsaccept "$QUEUE" 2>/dev/null || true
  CUPS_SERVER=$(socket_of "$dir") cupsenable "$QUEUE" 2>/dev/null || true
  echo "cups-test-queue: cupsd $(cat "$dir/cupsd.pid") on $(socket_of "$dir"), queue $QUEUE -> $dir/out.prn" >&2
  print_environment "$dir"
}

need_environment() {
  [[ -n "${CUPS_SERVER:-}" && -n "${PLOT_TEST_CUPS_QUEUE:-}" && -n "${PLOT_TEST_CUPS_OUTPUT:-}" ]] ||
    die 'no queue in the environment: eval "$(tools/cups-test-queue.sh start)" first'
}

# Waits until the queue holds no pending or printing job.
wait_idle() {
  local seconds=${1:-30}
  need_environment
  local deadline=$((SECONDS + seconds)) jobs
  while :; do
    jobs=$(lpstat -o "$PLOT_TEST_CUPS_QUEUE" 2>&1) || die "lpstat failed: $jobs"
    [[ -z "$jobs" ]] && return 0
    ((SECONDS < deadline)) || { echo "$jobs" >&2; die "jobs still queued after ${seconds}s"; }
    sleep 0.1
  done
}

check() {
  need_environment
  local sample
  sample=$(mktemp "${TMPDIR:-/tmp}/plot-cups-sample.XXXXXX")
  # Every byte value, a PCL reset and raster start, CR LF, form feeds, a run
  # of NULs and an end of file without a line end.
  {
    local i
    for i in $(seq 0 255); do printf "\\$(printf '%03o' "$i")"; done
    printf '\033E\033*t300R\033*r1A\033*b3W\377\000\201\r\n\f\f'
    head -c 4096 /dev/zero
    printf '\033*rC\033E\f%%-12345X'
  } >"$sample"
  local job
  job=$(lp -d "$PLOT_TEST_CUPS_QUEUE" -o raw "$sample" 2>&1) || { rm -f "$sample"; die "lp failed: $job"; }
  echo "cups-test-queue: $job" >&2
  wait_idle 30 || { rm -f "$sample"; exit 1; }
  if cmp "$sample" "$PLOT_TEST_CUPS_OUTPUT"; then
    echo "cups-test-queue: $(stat -c %s "$sample") bytes arrived unchanged in $PLOT_TEST_CUPS_OUTPUT" >&2
    rm -f "$sample"
  else
    rm -f "$sample"
    die "the queue changed the bytes"
  fi
}

stop() {
  local dir=${1:-${PLOT_TEST_CUPS_DIR:-}}
  [[ -n "$dir" ]] || die "stop: which folder? (give DIR or set PLOT_TEST_CUPS_DIR)"
  [[ -d "$dir" ]] || return 0
  [[ -e "$dir/$MARKER" ]] || die "stop: $dir was not made by this script; left alone"
  if [[ -s "$dir/cupsd.pid" ]]; then
    local pid tries
    pid=$(cat "$dir/cupsd.pid")
    if kill "$pid" 2>/dev/null; then
      for tries in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -KILL "$pid" 2>/dev/null || true
    fi
  fi
  rm -rf "$dir"
}

case "${1:-}" in
  start) start "${2:-}" ;;
  wait) wait_idle "${2:-30}" ;;
  check) check ;;
  stop) stop "${2:-}" ;;
  *) echo "usage: $0 start [DIR] | wait [SECONDS] | check | stop [DIR]" >&2; exit 2 ;;
esac
