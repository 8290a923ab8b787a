# shellcheck shell=bash
# Sourced by the scripts that run work on starved cores (test-starved.sh,
# benchmark-costly-layouts.sh, benchmark-print.sh): start_busy_loops LOOPS CORE... puts LOOPS
# loops that only spin on each core given, so whatever else runs there gets
# a fraction of it, as on a machine whose every core is busy. The loops end
# with the script, however it ends.
busy_loops=()
stop_busy_loops() {
  for pid in "${busy_loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy_loops[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_busy_loops EXIT
trap 'exit 130' INT TERM

start_busy_loops() {
  local loops=$1 core
  shift
  for core in "$@"; do
    for _ in $(seq 1 "$loops"); do
      taskset -c "$core" bash -c 'while :; do :; done' &
      busy_loops+=($!)
    done
  done
}

# starve_one_core LOOPS: with LOOPS above 0, puts that many busy loops on one
# core (GN_BENCH_CORE, default the last this script may run on) and sets
# pin to the command that runs a program on that core; pin stays empty
# otherwise.
pin=()
starve_one_core() {
  [ "${1:-0}" -gt 0 ] || return 0
  local core=${GN_BENCH_CORE:-$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')}
  start_busy_loops "$1" "$core"
  pin=(taskset -c "$core")
  echo "On core $core beside $1 busy loop(s)" >&2
}
