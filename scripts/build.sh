#!/usr/bin/env bash
# Configures and builds everything into ./build (or $GN_BUILD_DIR), with as
# many jobs as there are cores available (nproc honours taskset).
#
# The debugging information is the minimal one (-g1: functions and line
# tables, enough for stack traces and the exception report's symbols, at a
# fraction of the compile and link time of -g); a full one is a Debug build.
# The sources are compiled in batches of eight (a unity build), which parses
# the Qt headers an eighth as often; GN_UNITY_BUILD=OFF compiles them one by
# one, as an editor's incremental build may prefer.
#
# GN_OPT_FLAGS replaces the optimisation and debugging flags (default
# "-O2 -g1"), GN_BUILD_BENCHMARKS=OFF leaves the benchmarks out; both apply
# when a build folder is configured, as scripts/test.sh does for its own.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${GN_BUILD_DIR:-build}"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_UNITY_BUILD="${GN_UNITY_BUILD:-ON}" -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="${GN_OPT_FLAGS:--O2 -g1} -DNDEBUG" \
    -DGN_BUILD_BENCHMARKS="${GN_BUILD_BENCHMARKS:-ON}"
fi
cmake --build "$build" -j "$(nproc)"
