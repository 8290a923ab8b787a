#!/bin/bash
# Opens, draws and prints layouts that cost much to draw (a PDF picture of
# millions of strokes, sixty copies of a large picture, 600 long texts,
# 10,000 character grids, ten distinct PDF pictures of two million strokes,
# sixty distinct large pictures, ten distinct pictures of 40 million pixels)
# in Pagewright and through Glyphnest, and prints for each the time, the
# peak resident size, the processor time (cpu_s), the pictures decoded as
# it opened (open_decodes: a raster picture is then only weighed from its
# header, a PDF picture's page counts as it is read) and whether it
# printed or was refused; and list fields whose long samples cost much to
# lay out and to count pages for (among them a page of 12-pt text for each
# of 5,000 fonts: count_ms and first_page_ms tell the wait before its first
# page). Each is to take at most 20 s and 1.5 GB.
#
# PDF pictures, each drawn in its helper process under that process's own
# limits (helper_peak_mb is the largest helper's peak): 30,000 and 200,000
# short strokes (to print at 1,200 pixels an inch), 3,000,000 strokes among
# twelve fields, a tiling pattern stepping 0.01 pt, a function shading of
# 50,000 operations, a Coons mesh of 3,000 patches, twenty pages of 190,000
# fills, a CMYK shading of sampled functions declaring 8192 x 8192 samples,
# 5,000 forms each drawing the next twice, 100 PDFs that each take
# seconds to read (7,000 object streams), twenty tiling patterns (which
# together take no more than a print's, or an open document's on-screen,
# total), and the 30,000 strokes beside a tiling pattern in either order.
# Beside them, honest layouts that are to print whole (left_out 0) on an
# idle machine as with GN_BENCH_STARVED: 100 and 1,000 distinct one-inch
# logos (read and drawn by the print's one helper: cpu_per_logo_ms, what one
# cost the print with its helpers, beside pdftoppm_per_logo_ms, what
# pdftoppm spends on the same pixels),
# twelve pictures of 200,000 strokes, 5 and 20 full-page simple PDFs. Each
# picture keeps a share of the print's total until it is drawn, so in the
# cases of the strokes beside a tiling pattern the strokes print in either
# order.
# longest_gap_ms is the longest stretch of a print in which the window
# could not turn its event loop (the print panel turns it between the items
# drawn and while a picture is waited for): Glyphnest's till its document
# is finished, Pagewright's till the print returns.
# Pagewright's open_ms is the wait for its window, read_ms the reading of
# its pictures once it is up, screen_ms the wait for the page's pictures on the screen,
# print_ms for its print; cpu_s the processor time it and its helpers took
# (at most 30 s for each hostile case); Pagewright's is two things a user
# does, each bounded alone: open_cpu_s, the layout opened and its pictures
# drawn for the screen, and print_cpu_s, its print (each at most 30 s).
# GN_BENCH_FILTER=pdf- runs only these.
#
# Picture files that cost much to read, named by path from the layout's
# folder: 100 fields each naming its own 10 MB PNG, 100 fields naming one 64 MB PNG, 10,000 fields naming a 1 MB PNG,
# a PNG and a TIFF of 30 million pixels at 16 bits a channel, and ten
# JPEGs of 100 progressive scans each.
#
# With GN_BENCH_STARVED=N the benchmark and the helpers it starts run on one
# core shared with N busy loops (N=1: half a core), as on a machine whose
# every core is busy; GN_BENCH_CORE picks the core (default: the last this
# script may run on).
#
#   scripts/benchmark-costly-layouts.sh [build-dir]   (default: $GN_BUILD_DIR or build)
set -euo pipefail

BUILD=${1:-${GN_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build}}
cmake --build "$BUILD" --target PagewrightCostlyLayoutsBenchmark >/dev/null
source "$(dirname "$0")/busy-loops.sh"
starve_one_core "${GN_BENCH_STARVED:-0}"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "${pin[@]}" "$BUILD/benchmarks/PagewrightCostlyLayoutsBenchmark" \
  ${GN_BENCH_FILTER:+--benchmark_filter="$GN_BENCH_FILTER"} \
  2> >(grep -v -e "XDG_RUNTIME_DIR" -e "propagateSizeHints" >&2)
