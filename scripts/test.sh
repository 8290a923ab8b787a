#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the GCC build and
# its tests, then every source compiled on its own (syntax only), then the
# clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer and the same tests in it, then each fuzz target
# briefly. Every stage runs as many jobs as there are cores available to it
# (nproc honours taskset and CPU quotas), and the time each took is printed
# at the end, also when one fails.
#
# The GCC tests have a build folder of their own, build-tests (or
# $GN_TEST_BUILD_DIR), beside the program's: optimised at -O1, which compiles
# a fifth faster than the program's -O2, and without the benchmarks, which no
# test runs.
#
# GN_SKIP_SANITIZE=1 and GN_SKIP_FUZZ=1 leave those stages out;
# GN_SKIP_STARVED=1 leaves out the drawing and printing tests on starved
# cores (scripts/test-starved.sh) that follow the GCC tests;
# GN_FUZZ_SECONDS sets each fuzz target's time (default 5); GN_TEST_JOBS the
# tests run at once (default: the cores).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
test_jobs=${GN_TEST_JOBS:-$jobs}

stage_names=()
stage_seconds=()
current=""
started=0
print_times() {
  local status=$?
  [ -z "$current" ] || { stage_names+=("$current (failed)"); stage_seconds+=($((SECONDS - started))); }
  local total=0
  echo
  echo "Stage times on $jobs cores:"
  for i in "${!stage_names[@]}"; do
    printf '  %-22s %4dm%02ds\n' "${stage_names[$i]}" $((stage_seconds[i] / 60)) $((stage_seconds[i] % 60))
    total=$((total + stage_seconds[i]))
  done
  printf '  %-22s %4dm%02ds\n' "total" $((total / 60)) $((total % 60))
  exit "$status"
}
trap print_times EXIT
# stage NAME COMMAND...: runs the command as a timed stage.
stage() {
  current=$1; shift
  started=$SECONDS
  "$@"
  stage_names+=("$current"); stage_seconds+=($((SECONDS - started)))
  current=""
}

test_build=${GN_TEST_BUILD_DIR:-build-tests}
gcc_build() { GN_BUILD_DIR=$test_build GN_OPT_FLAGS="-O1 -g1" GN_BUILD_BENCHMARKS=OFF ./scripts/build.sh; }
gcc_tests() { (cd "$test_build" && ctest --output-on-failure -j "$test_jobs"); }

stage "install" ./scripts/install-deps.sh
stage "GCC build" gcc_build
stage "GCC tests" gcc_tests
# The drawing and printing tests again, each core shared with busy loops:
# no result may depend on how busy the machine is.
[ "${GN_SKIP_STARVED:-0}" = 1 ] || GN_TEST_BUILD_DIR=$test_build stage "starved tests" ./scripts/test-starved.sh
# Every source compiled on its own, syntax only: what the batches of the
# builds above would hide from a one-by-one build.
stage "includes" ./scripts/check-includes.sh
if [ "${GN_SKIP_SANITIZE:-0}" != 1 ] || [ "${GN_SKIP_FUZZ:-0}" != 1 ]; then
  # One clang build serves the sanitizer test run and the fuzzers.
  stage "clang build" ./scripts/clang-build.sh
fi
# The tests again under the sanitizers; any report fails.
[ "${GN_SKIP_SANITIZE:-0}" = 1 ] || GN_JOBS=$test_jobs stage "sanitizer tests" ./scripts/sanitize.sh
# Each fuzz target briefly (a minute or so).
[ "${GN_SKIP_FUZZ:-0}" = 1 ] || stage "fuzzers" ./scripts/fuzz.sh "${GN_FUZZ_SECONDS:-5}"
