#!/usr/bin/env bash
# Runs the drawing and printing tests (the ctest label "drawing": the
# layout tests, the editor's page and document tests and the catalog's
# print tests) on a starved core: the tests and several busy loops share
# one core, so each test gets a fraction of it, as on a machine whose every
# core is busy. A test that passes idle but fails here depends on the wall
# clock.
#
#   scripts/test-starved.sh [ctest arguments...]
#
# Without arguments it runs the label "drawing" and the catalog's print
# suites; with them, the tests they select.
#
# GN_TEST_BUILD_DIR sets the build folder (default build-tests, as
# scripts/test.sh builds it); GN_STARVED_CORE the core (default: the first
# this script may run on); GN_STARVED_LOOPS the busy loops beside the tests
# (default 3, so the tests get about a quarter of the core). The loops end
# with the script, however it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${GN_TEST_BUILD_DIR:-build-tests}"
loops="${GN_STARVED_LOOPS:-3}"
core="${GN_STARVED_CORE:-$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')}"

busy=()
stop_loops() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_loops EXIT
trap 'exit 130' INT TERM
for _ in $(seq 1 "$loops"); do
  taskset -c "$core" bash -c 'while :; do :; done' &
  busy+=($!)
done

echo "Tests on core $core beside $loops busy loops"
cd "$build"
starved() { taskset -c "$core" ctest --output-on-failure -j 1 "$@"; }
if [ $# -gt 0 ]; then
  starved "$@"
else
  status=0
  starved -L drawing || status=$?
  starved -R '^(PrintCommands|PrintToPdf|PrintScriptingDBus)\.' || status=$?
  exit "$status"
fi
