#!/usr/bin/env bash
# Configures and builds everything into ./build (or $GN_BUILD_DIR), with as
# many jobs as there are cores available (nproc honours taskset).
#
# The debugging information is the minimal one (-g1: functions and line
# tables, enough for stack traces and the exception report's symbols, at a
# fraction of the compile and link time of -g); a full one is a Debug build.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${GN_BUILD_DIR:-build}"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
fi
cmake --build "$build" -j "$(nproc)"
