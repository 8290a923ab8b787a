#!/bin/bash
# Times printing a set of 1,000 fonts through the shipped font list layout
# to PDF beside a bare QPainter loop drawing the same names in the same faces
# on as many pages (the floor), the two taking turns after a warm-up, and
# prints the ratio, the peak memory of each and the PDF size per font.
#
#   scripts/benchmark-print.sh [build-dir]   (default: $GN_BUILD_DIR or build)
#
# Environment: GN_BENCH_PRINT_FONTS (default 1000), GN_BENCH_PRINT_ROUNDS (default 3),
# GN_BENCH_PRINT_TREE (a folder whose .ttf and .otf files are printed instead of
# the system's, for sets larger than the fonts installed).
set -euo pipefail

BUILD=${1:-${GN_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build}}
BENCH=$BUILD/benchmarks/PrintBenchmark
command -v python3 >/dev/null || { echo "python3 is needed" >&2; exit 1; }
cmake --build "$BUILD" --target PrintBenchmark >/dev/null

json=$(mktemp /tmp/gn-bench-print-XXXXXX.json)
trap 'rm -f "$json"' EXIT
"$BENCH" --benchmark_out="$json" --benchmark_out_format=json \
  2> >(grep -v -e "XDG_RUNTIME_DIR" -e "propagateSizeHints" >&2)

python3 - "$json" <<'PY'
import json, statistics, sys
rounds = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    name, _, round_ = b["name"].partition("/")
    if not round_.startswith("warmup"):
        rounds.setdefault(name, []).append(b)
def median(name, key):
    return statistics.median(b[key] for b in rounds[name])
ours, bare = "BM_PrintThroughFontListLayout", "BM_BarePainterLoop"
first = rounds[ours][0]
print()
print(f"{first['fonts']:.0f} fonts on {first['pages']:.0f} pages, {len(rounds[ours])} rounds each, taking turns (medians)")
print(f"{'':34}{'ms':>10}{'peak MB':>10}{'grew MB':>10}{'PDF bytes/font':>16}")
for label, name in (("through the font list layout", ours), ("bare QPainter loop (floor)", bare)):
    print(f"{label:34}{median(name, 'real_time'):10.0f}{median(name, 'peak_mb'):10.0f}"
          f"{median(name, 'growth_mb'):10.0f}{median(name, 'pdf_bytes_per_font'):16.0f}")
ratios = [o["real_time"] / b["real_time"] for o, b in zip(rounds[ours], rounds[bare])]
print(f"layout / bare floor = {statistics.median(ratios):6.2f}   (per round: {', '.join(f'{r:.2f}' for r in ratios)}; target <= 1.5)")
print(f"peak memory printing = {max(b['peak_mb'] for b in rounds[ours]):.0f} MB   (target <= 300 MB at 5,000 fonts)")
PY
