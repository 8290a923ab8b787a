#!/usr/bin/env bash
# Installs what is missing, builds, and starts Glyphnest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
exec "${GN_BUILD_DIR:-build}/glyphnest" "$@"
