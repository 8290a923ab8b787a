#!/bin/bash
# Times the catalog's import of a large tree of font files, and the writing
# and reading of its catalog file, beside fontconfig's scanner (fc-scan) over
# the files the import takes, a floor that reads only their name tables, and
# xmllint on the same catalog file (with, as the floor of a whole process, a
# bare Qt window started and quit), and the whole process from exec to the
# first paint of the font list at which every name it shows is in its own
# face (the largest user set shown offscreen at 1200x800)
# beside the whole process that starts, reads the catalog and quits, and
# prints the ratios. Every in-process figure has a warm-up run before it and
# is the best of its runs; the whole processes are timed in interleaved
# rounds and their medians given (GN_BENCH_PROCESS_ROUNDS, default 7).
# Then the main window on the same tree (MainWindowBenchmark, offscreen):
# its first painted list (every shown name in its own face) beside the
# catalog read in one warm process, a typed search, and scrolling a page at
# a time beside drawing the same faces bare.
#
#   scripts/benchmark-catalog.sh [build-dir]   (default: $GN_BUILD_DIR or build)
#
# Environment: GN_BENCH_FONTS (default 10000), GN_BENCH_WORK (default a new
# folder under /tmp; the tree is kept there for later runs), GN_BENCH_PAGES
# (pages of the list scrolled, default 100), GN_BENCH_REAL_FONTS (set: the
# tree is made of the font packages' own files under /usr/share/fonts,
# Type 1 included, linked under distinct names to the count asked, with the
# fixtures' suitcases among them; else of small TrueType copies; a kept tree
# stays what it was made as), GN_BENCH_SEARCH_ROUNDS (rounds of each typed
# search, each in a new window, default 5: the medians are given).
set -euo pipefail

BUILD=${1:-${GN_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build}}
WORK=${GN_BENCH_WORK:-$(mktemp -d /tmp/gn-bench-XXXXXX)}
COUNT=${GN_BENCH_FONTS:-10000}
TREE=$WORK/tree
DATA=$WORK/data
BENCH=$BUILD/benchmarks/CatalogBenchmark

for tool in fc-scan xmllint python3; do
  command -v $tool >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
cmake --build "$BUILD" --target CatalogBenchmark MainWindowBenchmark >/dev/null
mkdir -p "$DATA"

if [ ! -d "$TREE" ] || [ -z "$(ls -A "$TREE")" ]; then
  GN_BENCH_TREE=$TREE GN_BENCH_FONTS=$COUNT GN_BENCH_GENERATE_ONLY=1 "$BENCH"
fi
files=$(find "$TREE" -type f | wc -l)
size=$(du -sm "$TREE" | cut -f1)
echo "Tree: $files font files, $size MB, in $TREE"

# The files the import takes, for fc-scan.
list=$WORK/files.txt
GN_BENCH_TREE=$TREE GN_BENCH_DATA=$DATA GN_BENCH_FILE_LIST=$list "$BENCH" 2>/dev/null
echo "The import takes $(wc -l < "$list") of them"

# The files are read once before anything is timed, so every tool finds
# them in the page cache.
find "$TREE" -type f -exec cat {} + > /dev/null

now() { date +%s.%N; }
best_of() { # best_of N command...: the shortest of N runs after a warm-up, in seconds
  local n=$1; shift; local best=
  "$@" >/dev/null 2>&1 || true
  for _ in $(seq "$n"); do
    local t0; t0=$(now); "$@" >/dev/null 2>&1; local t1; t1=$(now)
    best=$(python3 -c "a=$t1-$t0; b='$best'; print(a if b=='' else min(a, float(b)))")
  done
  echo "$best"
}

fc_seconds=$(best_of 3 sh -c 'xargs -d "\n" fc-scan --format "%{family}\n" < "$1"' fc-scan "$list")

# A warm-up run of the whole program before the one that is kept.
json=$WORK/benchmark.json
GN_BENCH_TREE=$TREE GN_BENCH_DATA=$DATA "$BENCH" >/dev/null 2>&1 || true
GN_BENCH_TREE=$TREE GN_BENCH_DATA=$DATA "$BENCH" --benchmark_out="$json" --benchmark_out_format=json \
  2> >(grep -v -e "XDG_RUNTIME_DIR" -e "propagateSizeHints" >&2)

catalog=$DATA/Glyphnest/GlyphnestFonts.xml
xmllint --noout "$catalog"
# The whole processes in interleaved rounds (a busy machine slows every
# one of a round alike), after a warm-up round; the medians are kept:
# xmllint; the same read as a whole process, as xmllint is timed (the file
# parsed beside the window's build, and read after it as the start-up once
# did); the process that starts, reads and shows the catalog's largest user
# set, from exec to the moment the font list has first painted with every
# name it shows in its own face (the process prints that moment, so
# quitting after it is not counted);
# the process that starts and stops without reading, which is what
# Qt's start costs; and the least any start of a Qt window linked as the
# program is costs here.
# The processes share one settings folder, made empty here, so none of them
# makes and removes a folder of its own as the program would not.
config=$WORK/config
rm -rf "$config" && mkdir -p "$config"
rounds=${GN_BENCH_PROCESS_ROUNDS:-7}
declare -A runs=()
for round in $(seq 0 "$rounds"); do
  for what in xml read read_after paint start bare; do
    case $what in
      xml) command=(xmllint --noout "$catalog") ;;
      read) command=(env GN_BENCH_DATA="$DATA" GN_BENCH_CONFIG="$config" GN_BENCH_READ_ONCE=1 "$BENCH") ;;
      read_after) command=(env GN_BENCH_DATA="$DATA" GN_BENCH_CONFIG="$config" GN_BENCH_READ_ONCE=1 GN_BENCH_READ_AHEAD=0 "$BENCH") ;;
      paint) command=(env GN_BENCH_DATA="$DATA" GN_BENCH_CONFIG="$config" GN_BENCH_FIRST_PAINT=1 "$BENCH") ;;
      start) command=(env GN_BENCH_DATA="$DATA" GN_BENCH_CONFIG="$config" GN_BENCH_READ_ONCE=0 "$BENCH") ;;
      bare) command=(env GN_BENCH_DATA="$DATA" GN_BENCH_CONFIG="$config" GN_BENCH_BARE_START=1 "$BENCH") ;;
    esac
    t0=$(now); out=$("${command[@]}" 2>/dev/null || true); t1=$(now)
    # The paint's process says when the list painted.
    [ "$what" = paint ] && t1=$(sed -n 's/^painted //p' <<<"$out" | tail -n 1)
    [ -n "$t1" ] || { echo "$what: the process did not say when the list painted" >&2; exit 1; }
    [ "$round" -gt 0 ] && runs[$what]+="$(python3 -c "print($t1-$t0)") "
  done
done
median_of() { python3 -c "import statistics, sys; print(statistics.median(map(float, sys.argv[1:])))" $1; }
xml_seconds=$(median_of "${runs[xml]}")
read_process=$(median_of "${runs[read]}")
read_after_process=$(median_of "${runs[read_after]}")
paint_process=$(median_of "${runs[paint]}")
start_process=$(median_of "${runs[start]}")
bare_process=$(median_of "${runs[bare]}")

python3 - "$json" "$fc_seconds" "$xml_seconds" "$catalog" "$read_process" "$start_process" "$bare_process" \
  "$read_after_process" "$rounds" "$paint_process" <<'PY'
import json, os, sys
runs = {b["name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
ms = lambda name: runs[name]["real_time"]
fc, xml = float(sys.argv[2]) * 1000, float(sys.argv[3]) * 1000
read_process, start_process = float(sys.argv[5]) * 1000, float(sys.argv[6]) * 1000
bare_process = float(sys.argv[7]) * 1000
read_after_process, rounds = float(sys.argv[8]) * 1000, int(sys.argv[9])
paint_process = float(sys.argv[10]) * 1000
fonts = runs["BM_Import"].get("fonts", 0)
floor = ms("BM_ReadNameTablesOnly")
print()
print(f"Catalog file: {os.path.getsize(sys.argv[4]) / 1e6:.1f} MB, {fonts:.0f} fonts")
print(f"{'':34}{'ms':>10}")
print(f"{'fc-scan over the same files':34}{fc:10.0f}")
print(f"{'floor: name tables only':34}{floor:10.0f}")
print(f"{'import (walk only)':34}{ms('BM_WalkTree'):10.0f}")
print(f"{'import without family names':34}{ms('BM_ImportWithoutNames'):10.0f}")
print(f"{'import (family names, activation)':34}{ms('BM_Import'):10.0f}")
print(f"{'save catalog':34}{ms('BM_SaveCatalog'):10.0f}")
print(f"{'parse catalog (tree only)':34}{ms('BM_ParseCatalog'):10.0f}")
print(f"{'read catalog':34}{ms('BM_ReadCatalog'):10.0f}")
print(f"whole processes, medians of {rounds} interleaved rounds:")
print(f"{'xmllint --noout':34}{xml:10.0f}")
print(f"{'whole process: start, read, quit':34}{read_process:10.0f}")
print(f"{'  the read after the window built':34}{read_after_process:10.0f}")
print(f"{'whole process: to its first paint':34}{paint_process:10.0f}")
print(f"{'whole process: start, quit':34}{start_process:10.0f}")
print(f"{'floor: bare Qt window, start, quit':34}{bare_process:10.0f}")
print()
naming = ms('BM_Import') - ms('BM_ImportWithoutNames')
print(f"import / fc-scan            = {ms('BM_Import') / fc:6.2f}   (target <= 0.25)")
print(f"import / floor              = {ms('BM_Import') / floor:6.1f}   (heading for 5)")
print(f"  of which family names     = {naming:.0f} ms, {naming / max(fonts, 1):.3f} ms a font")
print(f"  import without names / fc = {ms('BM_ImportWithoutNames') / fc:6.2f}")
print(f"read catalog / xmllint      = {ms('BM_ReadCatalog') / xml:6.2f}   (target <= 1.5)")
print(f"read process / xmllint      = {read_process / xml:6.2f}   (target <= 1.5; of which the start alone {start_process / xml:.2f})")
print(f"  read after the window     = {read_after_process / xml:6.2f}   (the file not parsed beside the window's build)")
print(f"  bare Qt window / xmllint  = {bare_process / xml:6.2f}   (the least a Qt start costs beside xmllint)")
print(f"first painted list process / read process = {paint_process / read_process:.2f}   (target <= 1.2)")
print(f"peak memory: import {runs['BM_Import'].get('peak_mb', 0):.0f} MB (grew {runs['BM_Import'].get('growth_mb', 0):.0f}), "
      f"read catalog {runs['BM_ReadCatalog'].get('peak_mb', 0):.0f} MB (grew {runs['BM_ReadCatalog'].get('growth_mb', 0):.0f})")
print("(import and read are in-process figures; fc-scan and xmllint are whole processes)")
PY

# The main window on the same tree.
echo
echo "Main window, $COUNT fonts (offscreen):"
QT_QPA_PLATFORM=offscreen GN_BENCH_TREE=$TREE GN_BENCH_PAGES=${GN_BENCH_PAGES:-100} \
  "$BUILD/benchmarks/MainWindowBenchmark" 2> >(grep -v -e "XDG_RUNTIME_DIR" -e "propagateSizeHints" -e "Scripting is off" >&2)
