#!/usr/bin/env bash
# Compiles every project source on its own, syntax only, so a source that
# uses what only a neighbour in its unity batch includes fails here rather
# than in someone's one-by-one build (GN_UNITY_BUILD=OFF). The precompiled
# headers are left out too: each source must include the Qt and standard
# headers it uses itself.
#
# Configures a build folder of its own (default build-includes, or
# $GN_INCLUDES_BUILD_DIR) with clang, runs only Qt's code generators in it
# (moc and uic: tests include their moc output, forms their ui_ headers),
# then runs the compile database's commands with -fsyntax-only, as many at
# once as there are cores (or $GN_JOBS). Every failing source is reported
# with its first errors; any failure fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build="${GN_INCLUDES_BUILD_DIR:-build-includes}"
jobs="${GN_JOBS:-$(nproc)}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O0" -DCMAKE_UNITY_BUILD=OFF -DGN_PRECOMPILED_HEADERS=OFF \
    -DGN_BUILD_TESTS=ON -DGN_BUILD_BENCHMARKS=ON -DGN_BUILD_FUZZERS=ON >/dev/null
else
  cmake "$build" >/dev/null
fi
# Qt's generators run straight from their settings: through ninja, each
# target's generator would wait for the libraries that target links.
find "$build" -path '*_autogen.dir/AutogenInfo.json' -print0 |
  xargs -0 -r -P "$jobs" -I{} cmake -E cmake_autogen {} Debug >/dev/null

# One line per project source (the first command that compiles it): its
# folder, then the command with -fsyntax-only in place of the object file and
# its dependency file.
list=$(mktemp)
trap 'rm -f "$list"' EXIT
python3 - "$build/compile_commands.json" "$source_dir" "$build" >"$list" <<'EOF'
import json, os, shlex, sys
entries = json.load(open(sys.argv[1]))
source_dir = os.path.realpath(sys.argv[2]) + "/"
build_dir = os.path.realpath(sys.argv[3]) + "/"
seen = set()
for e in entries:
    f = os.path.realpath(os.path.join(e["directory"], e["file"]))
    if not f.startswith(source_dir) or f.startswith(build_dir) or f in seen:
        continue
    seen.add(f)
    args = shlex.split(e["command"]) if "command" in e else e["arguments"]
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD"):
            continue
        out.append(a)
    out.append("-fsyntax-only")
    print(e["directory"] + "\t" + shlex.join(out))
EOF

count=$(wc -l <"$list")
echo "Compiling $count sources one by one (syntax only, $jobs at once)"
failures=$(mktemp)
trap 'rm -f "$list" "$failures"' EXIT
export failures
# Each job prints nothing when its source compiles, and the source's first
# errors when it does not.
tr '\n' '\0' <"$list" | xargs -0 -P "$jobs" -n 1 bash -c '
  dir=${1%%$'"'"'\t'"'"'*}; cmd=${1#*$'"'"'\t'"'"'}
  if ! out=$(cd "$dir" && eval "$cmd" 2>&1); then
    printf "%s\n" "$out" | grep -m 5 -E "error:" || printf "%s\n" "$out" | head -5
    echo x >>"$failures"
  fi' _
failed=$(wc -l <"$failures")
if [ "$failed" -ne 0 ]; then
  echo "$failed of $count sources do not compile on their own" >&2
  exit 1
fi
echo "All $count sources compile on their own"
