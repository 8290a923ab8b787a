#!/usr/bin/env bash
# Configures and builds everything into ./build (or $GN_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${GN_BUILD_DIR:-build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$(nproc)"
