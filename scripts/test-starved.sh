#!/usr/bin/env bash
# Runs the drawing and printing tests (the ctest label "drawing": the
# layout tests, the editor's page and document tests, the catalog's
# print tests and the font list's names drawn by its workers) on starved
# cores: every core the tests may run on is shared
# with several busy loops, so each test gets a fraction of its core, as on a
# machine whose every core is busy. A test that passes idle but fails here
# depends on the wall clock.
#
#   scripts/test-starved.sh [ctest arguments...]
#
# Without arguments it runs the label "drawing", the catalog's print
# suites and the font list's drawing workers; with them, the tests they
# select.
#
# GN_TEST_BUILD_DIR sets the build folder (default build-tests, as
# scripts/test.sh builds it); GN_STARVED_CORES the cores (default: those
# this script may run on, as taskset gives them); GN_STARVED_LOOPS the busy
# loops beside the tests on each core (default 5, so a test gets about a
# sixth of its core, as on a machine loaded five or six times over). As
# many tests run at once as there are cores. The loops end with the
# script, however it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${GN_TEST_BUILD_DIR:-build-tests}"
loops="${GN_STARVED_LOOPS:-5}"
cores="${GN_STARVED_CORES:-$(taskset -pc $$ | sed 's/.*: *//')}"
# The cores one by one: "0-2,5" gives 0 1 2 5.
core_list=$(python3 -c '
import sys
for part in sys.argv[1].split(","):
    a, _, b = part.partition("-")
    print(*range(int(a), int(b or a) + 1))' "$cores" | tr '\n' ' ')
count=$(wc -w <<<"$core_list")

source scripts/busy-loops.sh
# shellcheck disable=SC2086 # the cores, one word each
start_busy_loops "$loops" $core_list

echo "Tests on cores $cores, $count at once, beside $loops busy loops on each core"
cd "$build"
starved() { taskset -c "$cores" ctest --output-on-failure -j "$count" "$@"; }
if [ $# -gt 0 ]; then
  starved "$@"
else
  status=0
  starved -L drawing || status=$?
  starved -R '^(PrintCommands|PrintToPdf|PrintScriptingDBus|FontListRowDrawing)\.' || status=$?
  exit "$status"
fi
