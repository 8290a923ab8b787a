#!/usr/bin/env bash
# Builds the tests with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into a build folder of their own and runs them.
# Any report ends its test with a failure, so any report fails the run.
#
#   scripts/sanitize.sh [ctest arguments...]
#
# GN_SANITIZE_BUILD_DIR sets the build folder (default build-sanitize);
# GN_JOBS the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${GN_SANITIZE_BUILD_DIR:-build-sanitize}"
jobs="${GN_JOBS:-$(nproc)}"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${launcher[@]}" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
    -DGN_BUILD_TESTS=ON -DGN_BUILD_BENCHMARKS=OFF -DGN_BUILD_FUZZERS=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs"

# Leaks are not looked for: Qt, fontconfig and D-Bus keep caches for the
# whole process that the leak checker would report at exit.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
