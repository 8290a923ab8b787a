#!/bin/bash
# Times prints of one face as a user gets them from a running Glyphnest:
# the program is started offscreen on a scratch home whose catalog lists a
# few hundred real fonts (the system sets of a font tree of its own), and a
# script selects each face by name and prints it through the shipped
# Specimen Sheet to a PDF over the program's D-Bus interface. The processor
# time of each print is read from the process (all its threads, and any
# child it waits for) around the call, after a first print that warms the
# program up.
#
#   scripts/benchmark-scripted-print.sh [build-dir ...]   (default: $GN_BUILD_DIR or build)
#
# With several build folders (two builds of different commits, each built
# with the same flags) the builds take turns, a process each per round, and
# the table shows the median of each face's prints per build. The machine's
# load blurs processor times of a few tens of milliseconds: run it on a quiet
# machine, or with more rounds.
#
# Environment: GN_BENCH_SCRIPTED_ROUNDS (default 3),
# GN_BENCH_SCRIPTED_FACES (names as the font list shows them, separated by
# ";", default "DejaVu Sans;C059;Nimbus Sans;Frank Ruehl CLM;Noto Sans CJK JP":
# each the first font of that name, a font of several faces printing them
# all), GN_BENCH_SCRIPTED_TREE (a folder whose font files the catalog lists,
# default a copy of every sixth font file under /usr/share/fonts, at most 300,
# and the files of the faces above), GN_BENCH_SCRIPTED_KEEP (keeps the
# scratch folder, with each print's PDF, and names it).
set -euo pipefail

builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=("${GN_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build}")
for b in "${builds[@]}"; do
  [ -x "$b/glyphnest" ] && [ -f "$b/Resources/Specimen Sheet.gnly" ] ||
    { echo "$b holds no built glyphnest with its Resources" >&2; exit 1; }
done
for tool in python3 dbus-run-session gdbus; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
rounds=${GN_BENCH_SCRIPTED_ROUNDS:-3}
faces=${GN_BENCH_SCRIPTED_FACES:-DejaVu Sans;C059;Nimbus Sans;Frank Ruehl CLM;Noto Sans CJK JP}

scratch=$(mktemp -d /tmp/gn-bench-scripted-XXXXXX)
if [ -n "${GN_BENCH_SCRIPTED_KEEP:-}" ]; then
  echo "scratch folder: $scratch"
else
  trap 'rm -rf "$scratch"' EXIT
fi

# The catalog's font tree: GLYPHNEST_FONT_FOLDERS_ROOT puts it in place of
# the system's folders.
root=$scratch/root
mkdir -p "$root/usr/share/fonts"
if [ -n "${GN_BENCH_SCRIPTED_TREE:-}" ]; then
  cp -r "$GN_BENCH_SCRIPTED_TREE/." "$root/usr/share/fonts/"
else
  {
    find /usr/share/fonts -type f \( -name '*.ttf' -o -name '*.otf' -o -name '*.ttc' -o -name '*.t1' -o -name '*.pfb' \) |
      sort | awk 'NR % 6 == 0' | head -n 300
    IFS=';' read -ra wanted <<<"$faces"
    for face in "${wanted[@]}"; do
      fc-list -f '%{file}\n' ":family=$face" 2>/dev/null | sort | head -n 1
    done
  } | sort -u | while read -r file; do
    cp "$file" "$root/usr/share/fonts/$(printf '%s' "$file" | md5sum | cut -c1-8)-$(basename "$file")"
  done
fi

for round in $(seq 1 "$rounds"); do
  for i in "${!builds[@]}"; do
    out=$scratch/build$i-round$round
    mkdir -p "$out"
    dbus-run-session -- python3 - "${builds[$i]}" "$out" "$root" "$faces" \
      2> >(grep -v -e "Failed to set fd limit" >&2) <<'PY'
import json, os, re, shutil, subprocess, sys, time

build, out, root, faces = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4].split(";")
home = os.path.join(out, "home")
os.makedirs(os.path.join(home, ".config"))
os.makedirs(os.path.join(home, "run"), mode=0o700)
# The user lists the system's fonts, so the start imports the tree.
with open(os.path.join(home, ".config", "Glyphnest.plist"), "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
            '<key>FontSetsTable_ListSystemFonts</key><true/></dict></plist>\n')
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=home, XDG_CONFIG_HOME=home + "/.config",
           XDG_DATA_HOME=home + "/.local/share", XDG_CACHE_HOME=home + "/.cache",
           XDG_RUNTIME_DIR=home + "/run", GLYPHNEST_FONT_FOLDERS_ROOT=root)
log = open(os.path.join(out, "glyphnest.log"), "w")
program = subprocess.Popen([os.path.join(build, "glyphnest")], env=env, stdout=log, stderr=log)
tick = os.sysconf("SC_CLK_TCK")
perf = shutil.which("perf")


def call(method, *args, timeout=3600):
    r = subprocess.run(["gdbus", "call", "--session", "--timeout", str(timeout), "--dest", "org.glyphnest.Glyphnest",
                        "--object-path", "/Scripting", "--method", "org.glyphnest.Scripting." + method, *args],
                       capture_output=True, text=True)
    return r.returncode == 0, (r.stdout + r.stderr).strip()


def ticks():
    # utime, stime, cutime, cstime (the children the program waited for)
    fields = open(f"/proc/{program.pid}/stat").read().rsplit(")", 1)[1].split()
    return sum(int(x) for x in fields[11:15]) / tick


def count(text):
    return int(re.search(r"-?\d+", text).group())


try:
    # The catalog is read once every system set lists its fonts and the
    # counts stay the same a few seconds.
    sets, last, deadline = [], None, time.time() + 1800
    while time.time() < deadline:
        ok, text = call("Elements", "orderedSetCatagories[0]", "orderedSets", timeout=10)
        sets = re.findall(r"'([^']*)'", text) if ok else []
        counts = [call("Count", s, "orderedFonts", timeout=10) for s in sets]
        if sets and all(ok for ok, _ in counts):
            now = [count(t) for _, t in counts]
            if sum(now) > 0 and now == last:
                break
            last = now
        time.sleep(3)
    else:
        sys.exit("the catalog was not read within half an hour")
    names = {}
    for s in sets:
        ok, text = call("Elements", s, "orderedFonts")
        for font in re.findall(r"'([^']*)'", text):
            ok, name = call("Get", font, "name")
            match = re.search(r"<'(.*)'>", name)
            if ok and match:
                names.setdefault(match.group(1), font)
    layout = os.path.join(build, "Resources", "Specimen Sheet.gnly")
    results = {"fonts": sum(last), "prints": {}}
    # The first print warms the program up and is not counted.
    warmup = next(n for n in sorted(names) if n not in faces)
    for n, face in enumerate([warmup] + faces):
        if face not in names:
            print(f"no font named {face} in the catalog", file=sys.stderr)
            continue
        ok, text = call("Command", names[face], "select", "{}")
        if not ok:
            sys.exit(text)
        time.sleep(1)
        pdf = os.path.join(out, f"{n:02d}.pdf")
        counter = None
        if perf:
            counter = subprocess.Popen([perf, "stat", "-e", "task-clock", "-x,", "-o", pdf + ".clock",
                                        "-p", str(program.pid)], stderr=subprocess.DEVNULL)
            time.sleep(0.5)
        before = ticks()
        ok, text = call("Command", "", "printWithLayout",
                        "{'layoutFiles': <['%s']>, 'toFile': <'%s'>}" % (layout, pdf))
        # The faces of the print are let go in the turns after it.
        time.sleep(0.5)
        seconds = ticks() - before
        if counter:
            counter.send_signal(2)
            counter.wait()
            lines = [l for l in open(pdf + ".clock") if "task-clock" in l]
            if lines and lines[0].split(",")[0].replace(".", "").isdigit():
                seconds = float(lines[0].split(",")[0]) / 1000
        if not ok:
            sys.exit(text)
        if n > 0:
            results["prints"][face] = {"seconds": seconds, "pages": count(text.split("'pages'")[1])}
    json.dump(results, open(os.path.join(out, "results.json"), "w"))
finally:
    program.terminate()
    try:
        program.wait(60)
    except subprocess.TimeoutExpired:
        program.kill()
PY
  done
done

python3 - "$scratch" "$rounds" "$faces" "${builds[@]}" <<'PY'
import json, os, statistics, sys
scratch, rounds, faces, builds = sys.argv[1], int(sys.argv[2]), sys.argv[3].split(";"), sys.argv[4:]
table = {}
fonts = set()
for i in range(len(builds)):
    for r in range(1, rounds + 1):
        path = os.path.join(scratch, f"build{i}-round{r}", "results.json")
        if not os.path.exists(path):
            continue
        results = json.load(open(path))
        fonts.add(results["fonts"])
        for face, p in results["prints"].items():
            table.setdefault(face, {}).setdefault(i, []).append(p)
print(f"One face printed through the Specimen Sheet by a script, a catalog of {', '.join(map(str, sorted(fonts)))} fonts:")
print("processor ms of each print, the median of each build's rounds (each round's in brackets)")
for i, b in enumerate(builds):
    print(f"  build {i}: {b}")
print(f"{'face':28}{'pages':>6}" + "".join(f"{'build ' + str(i):>30}" for i in range(len(builds))))
for face in faces:
    if face not in table:
        continue
    pages = next(iter(table[face].values()))[0]["pages"]
    cells = []
    for i in range(len(builds)):
        ms = [p["seconds"] * 1000 for p in table[face].get(i, [])]
        cells.append(f"{statistics.median(ms):.0f} ({', '.join(f'{m:.0f}' for m in ms)})" if ms else "-")
    print(f"{face:28}{pages:6d}" + "".join(f"{c:>30}" for c in cells))
PY
