# shellcheck shell=bash
# Sourced by the scripts that run work on starved cores (test-starved.sh,
# benchmark-costly-layouts.sh): start_busy_loops LOOPS CORE... puts LOOPS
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
