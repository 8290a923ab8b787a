#!/bin/bash
# Times a zoom step of Pagewright's page view on a page of 1,000 fields of
# the common kinds beside a bare QPainter drawing the same boxes and texts at
# that zoom (the floor), the two taking turns after a warm-up, and prints the
# ratio; then the same on a page of 1,000 fields of the usual kinds (every
# kind of the tool palette). A step is timed to the finished page.
#
#   scripts/benchmark-editor.sh [build-dir]   (default: $GN_BUILD_DIR or build)
#
# Environment: GN_BENCH_ZOOM_FIELDS (default 1000), GN_BENCH_ZOOM_ROUNDS (default 9),
# GN_BENCH_ZOOM_KIND (one field kind for the whole page instead of the mix).
# GN_BENCH_COSTLY=1 times instead the longest turn of the window's event loop
# while costly pages finish (100 font sizes fields of 1 to 1,000 pt, 100
# character grids of 64 x 64, a list of a 100,000-character sample, a line of
# 99,999 combining marks at 1,000 pt, ten such lines in DejaVu Sans), and the
# longest keystroke of ten letters typed into a list's sample of 99,000 and of
# 100,000 characters (its longest) in the text pane. GN_BENCH_COSTLY_ZOOM=8 shows the costly pages at
# the zoom pop-up's ninth factor (400%), where the window shows part of most
# fields.
# GN_BENCH_SPECIMENS=1 times instead a page of each specimen kind that is slow
# to draw (waterfall, char grid, font info), each field drawn the first time
# at each zoom; a list of kinds ("Waterfall,CharGrid") picks them.
set -euo pipefail

BUILD=${1:-${GN_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build}}
cmake --build "$BUILD" --target PagewrightZoomBenchmark >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD/benchmarks/PagewrightZoomBenchmark" \
  2> >(grep -v -e "XDG_RUNTIME_DIR" -e "propagateSizeHints" >&2)
