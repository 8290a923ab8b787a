#!/usr/bin/env bash
# The clang build shared by the sanitizer test run and the fuzzers: every
# project source and test under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the libFuzzer targets beside them (see
# fuzz/CMakeLists.txt). Configures it when needed, then builds the given
# targets (everything without).
#
# Its debugging information is line tables only: the sanitizers' reports
# still name functions, files and lines, at a fraction of the build time.
# Like the GCC build it compiles the sources in batches of eight (a unity
# build; GN_UNITY_BUILD=OFF compiles them one by one).
#
#   scripts/clang-build.sh [target...]
#
# GN_CLANG_BUILD_DIR sets the build folder (default build-clang); GN_JOBS
# the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${GN_CLANG_BUILD_DIR:-build-clang}"
jobs="${GN_JOBS:-$(nproc)}"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${launcher[@]}" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_UNITY_BUILD="${GN_UNITY_BUILD:-ON}" -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 \
    -DGN_BUILD_TESTS=ON -DGN_BUILD_BENCHMARKS=OFF -DGN_BUILD_FUZZERS=ON >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j "$jobs" "${targets[@]}"
