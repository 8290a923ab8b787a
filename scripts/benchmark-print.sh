#!/bin/bash
# Times printing a set of 1,000 fonts through the shipped font list layout
# to PDF beside a bare QPainter loop drawing the same names in the same faces
# on as many pages (the floor), the two taking turns after a warm-up, and
# prints the ratio, the peak memory of each and the PDF size per font.
#
#   scripts/benchmark-print.sh [build-dir]   (default: $GN_BUILD_DIR or build)
#
# Then a print through the layout stopped on its last page, and one
# stopped while its PDF is being finished (its faces embedded): how long
# after Cancel each answers (its progress told it is over), how long until
# it returns and until its PDF writer has ended, and the longest stretch
# without a turn of the event loop until it returns, how many faces were embedded after Cancel, and
# how the dropped document's faces are let go afterwards (the turns of the
# event loop, the longest turn, the whole time); and a whole print watched
# as the print panel watches it: the longest stretch in which the event
# loop could not turn, and how long its end takes after the last moment it
# could, and in each phase of it (the count, the pages, the finishing) the
# longest such stretch. Beside it, one face printed alone through the
# specimen sheet, as the faces of a set are printed one by one: the
# processor time and the real time of such a print, its count, pages,
# finishing and the letting go of its faces (medians of
# GN_BENCH_PRINT_ONE_FACE_ROUNDS rounds, default 9, after a warm-up, each a
# face not printed before), and the longest stretch without a turn of the
# event loop in each phase. Then the peak memory of one print through the
# layout, each in a process of its own, at 1,000, 5,000 and 20,000 fonts,
# and how much the peak grows per font printed.
#
# Environment: GN_BENCH_PRINT_FONTS (default 1000), GN_BENCH_PRINT_ROUNDS (default 3),
# GN_BENCH_PRINT_TREE (a folder whose .ttf and .otf files are printed instead of
# the system's, for sets larger than the fonts installed),
# GN_BENCH_PRINT_ONE_FACE_ROUNDS (default 9),
# GN_BENCH_PRINT_PEAK_FONTS (the font counts of the peaks, default
# "1000 5000 20000"; empty leaves the peaks out).
#
# With GN_BENCH_STARVED=N the benchmark runs on one core shared with N busy
# loops (N=1: half a core), as on a machine whose every core is busy;
# GN_BENCH_CORE picks the core (default: the last this script may run on).
set -euo pipefail

BUILD=${1:-${GN_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build}}
BENCH=$BUILD/benchmarks/PrintBenchmark
command -v python3 >/dev/null || { echo "python3 is needed" >&2; exit 1; }
cmake --build "$BUILD" --target PrintBenchmark >/dev/null
source "$(dirname "$0")/busy-loops.sh"
starve_one_core "${GN_BENCH_STARVED:-0}"

json=$(mktemp /tmp/gn-bench-print-XXXXXX.json)
peaks=$(mktemp /tmp/gn-bench-print-peaks-XXXXXX.json)
trap 'rm -f "$json" "$peaks"; stop_busy_loops' EXIT
"${pin[@]}" "$BENCH" --benchmark_out="$json" --benchmark_out_format=json \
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
cancels = [(label, rounds.pop(name, [None])[0]) for label, name in
           (("on the last page", "BM_CancelOnTheLastPage"), ("while the PDF is finished", "BM_CancelWhileFinishing"))]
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
watched = rounds.pop("BM_WholePrintWatched", [None])[0]
one = rounds.pop("BM_PrintOneFace", [None])[0]
if one:
    print(f"One face ({one.get('label', '')}) through the specimen sheet, {one['pages']:.0f} page(s): "
          f"{one['processor_ms']:.0f} ms of processor time, {one['real_ms']:.0f} ms in all "
          f"(medians of {one['rounds']:.0f} rounds, each counted, printed and its faces let go)")
if watched:
    print(f"A whole print of {watched['pages']:.0f} pages watched: the event loop could turn at least every "
          f"{watched['longest_gap_ms']:.0f} ms; its end took {watched['end_ms']:.0f} ms after the last such moment; "
          f"its faces were let go in {watched['turns']:.0f} turns, the longest {watched['longest_turn_ms']:.1f} ms")
phases = ("counting", "pages", "finishing")
if one or watched:
    print(f"{'The longest stretch without a turn of the event loop, ms':58}" + "".join(f"{p:>11}" for p in phases))
    for label, b in (("one face through the specimen sheet", one), (f"{first['fonts']:.0f} fonts through the font list", watched)):
        if b:
            print(f"{label:58}" + "".join(f"{b['gap_' + p + '_ms']:11.0f}" for p in phases) + "   (target < 500 each)")
for label, cancel in cancels:
    if not cancel:
        continue
    print(f"Cancel {label}: answered after {cancel['answered_ms']:.0f} ms "
          f"(the print returned after {cancel['returned_ms']:.0f} ms, its writer ended after "
          f"{cancel.get('writer_ended_ms', cancel['returned_ms']):.0f} ms, the event loop turning at least every "
          f"{cancel['longest_gap_after_stop_ms']:.0f} ms from the stop on), "
          f"{cancel['faces_after_cancel']:.0f} faces embedded after Cancel (the whole PDF embeds {cancel['faces_whole']:.0f}); "
          f"{cancel['left_at_answer']:.0f} registrations let go afterwards in {cancel['turns']:.0f} turns, "
          f"the longest {cancel['longest_turn_ms']:.1f} ms, {cancel['letting_go_ms']:.0f} ms in all; "
          f"before Cancel the event loop could turn at least every {cancel['longest_gap_before_ms']:.0f} ms")
PY

# One print through the layout per process, so each peak is that print's
# own, the process's start included.
counts=${GN_BENCH_PRINT_PEAK_FONTS-1000 5000 20000}
[ -n "$counts" ] || exit 0
echo
echo "Peak memory of one print through the font list layout (a process each)"
printf '%8s %8s %10s\n' fonts pages "peak MB"
previous=""
for n in $counts; do
  GN_BENCH_PRINT_FONTS=$n GN_BENCH_PRINT_ROUNDS=1 "${pin[@]}" "$BENCH" --benchmark_filter='^BM_PrintThroughFontListLayout/round' \
    --benchmark_out="$peaks" --benchmark_out_format=json >/dev/null \
    2> >(grep -v -e "XDG_RUNTIME_DIR" -e "propagateSizeHints" -e "fonts from" >&2)
  line=$(python3 - "$peaks" <<'PY'
import json, sys
b = json.load(open(sys.argv[1]))["benchmarks"][0]
print(f"{b['fonts']:.0f} {b['pages']:.0f} {b['peak_mb']:.1f}")
PY
)
  read -r fonts pages peak <<<"$line"
  printf '%8s %8s %10s\n' "$fonts" "$pages" "$peak"
  [ -n "$previous" ] || first="$fonts $peak"
  previous="$fonts $peak"
done
read -r f0 p0 <<<"$first"
read -r f1 p1 <<<"$previous"
if [ "$f1" != "$f0" ]; then
  python3 -c "import sys; f0,p0,f1,p1=map(float,sys.argv[1:]); print(f'the peak grows {(p1-p0)*1024/(f1-f0):.2f} KB per font from {f0:.0f} to {f1:.0f} fonts')" "$f0" "$p0" "$f1" "$p1"
fi
