#!/usr/bin/env bash
# Installs what is missing, builds, and starts Glyphnest. When the program
# is built and up to date and the dependencies were found installed since
# the dependency list last changed, it starts at once.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${GN_BUILD_DIR:-build}"
stamp="$build/.dependencies-installed"
if [ ! -f "$stamp" ] || [ scripts/install-deps.sh -nt "$stamp" ] || [ ! -x "$build/glyphnest" ]; then
  ./scripts/install-deps.sh
  mkdir -p "$build"
  touch "$stamp"
fi
./scripts/build.sh
exec "$build/glyphnest" "$@"
