#!/bin/bash
# Times printing a set of 1,000 fonts through the shipped font list layout
# to PDF beside a bare QPainter loop drawing the same names in the same faces
# on as many pages, and prints the ratio and the PDF size per font.
#
#   scripts/benchmark-print.sh [build-dir]   (default: $GN_BUILD_DIR or build)
#
# Environment: GN_BENCH_PRINT_FONTS (default 1000).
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
import json, sys
runs = {b["name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
ours, bare = runs["BM_PrintThroughFontListLayout"], runs["BM_BarePainterLoop"]
print()
print(f"{ours['fonts']:.0f} fonts on {ours['pages']:.0f} pages")
print(f"{'':34}{'ms':>10}{'PDF bytes/font':>16}")
print(f"{'through the font list layout':34}{ours['real_time']:10.0f}{ours['pdf_bytes_per_font']:16.0f}")
print(f"{'bare QPainter loop':34}{bare['real_time']:10.0f}{bare['pdf_bytes_per_font']:16.0f}")
print(f"layout / bare loop = {ours['real_time'] / bare['real_time']:6.2f}   (target <= 2)")
PY
