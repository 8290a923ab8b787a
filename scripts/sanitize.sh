#!/usr/bin/env bash
# Runs the tests in the clang build under AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/clang-build.sh, which the fuzzers
# share). Any report ends its test with a failure, so any report fails the
# run.
#
#   scripts/sanitize.sh [ctest arguments...]
#
# GN_CLANG_BUILD_DIR sets the build folder (default build-clang); GN_JOBS
# the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/clang-build.sh

# Leaks are not looked for: Qt, fontconfig and D-Bus keep caches for the
# whole process that the leak checker would report at exit.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "${GN_CLANG_BUILD_DIR:-build-clang}"
ctest --output-on-failure -j "${GN_JOBS:-$(nproc)}" "$@"
