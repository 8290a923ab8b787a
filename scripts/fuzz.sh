#!/usr/bin/env bash
# Builds the libFuzzer targets in the clang build (scripts/clang-build.sh,
# which the sanitizer test run shares) and runs each for a number of seconds
# (default 5), starting from its seeds.
#
#   scripts/fuzz.sh [seconds] [target...]
#
# GN_CLANG_BUILD_DIR sets the build folder (default build-clang). The
# targets and their seeds come from fuzz/CMakeLists.txt. An input that
# breaks a target is left as crash-*/leak-*/timeout-* in
# $GN_CLANG_BUILD_DIR/artifacts; keep it as
# tests/fixtures/fuzz/<target>/<what-it-broke> with a test.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
shift || true
build="${GN_CLANG_BUILD_DIR:-build-clang}"
./scripts/clang-build.sh gn_fuzzers

mkdir -p "$build/artifacts"
failed=0
while read -r name seeds; do
  [ -n "$name" ] || continue
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  # A fresh working corpus per run, so the seed folders are never written.
  corpus=$(mktemp -d)
  n=0
  for seed in $seeds; do
    [ -e "$seed" ] || continue
    while IFS= read -r -d '' f; do
      cp "$f" "$corpus/seed-$n"; n=$((n + 1))
    done < <(find "$seed" -type f ! -name '*.py' ! -name '*.sh' ! -name '*.md' ! -name 'LICENSE*' -print0)
  done
  echo "fuzz: $name for ${seconds}s ($n seeds)"
  if ! "$build/fuzz/$name" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$build/artifacts/$name-" -print_final_stats=0 >"$build/artifacts/$name.log" 2>&1; then
    echo "fuzz: $name FAILED; see $build/artifacts/$name.log" >&2
    tail -n 30 "$build/artifacts/$name.log" >&2
    failed=1
  fi
  rm -rf "$corpus"
done <"$build/fuzz-targets.txt"
exit $failed
