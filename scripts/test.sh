#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
cd "${GN_BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)"
cd - >/dev/null
# The tests again, built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails (a few minutes, cold).
[ "${GN_SKIP_SANITIZE:-0}" = 1 ] || ./scripts/sanitize.sh
# Each fuzz target briefly, built in that same clang build (a minute or so).
[ "${GN_SKIP_FUZZ:-0}" = 1 ] || ./scripts/fuzz.sh "${GN_FUZZ_SECONDS:-5}"
