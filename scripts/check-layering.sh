#!/usr/bin/env bash
# Holds the layers apart. Each folder may include only from itself and the
# folders below it:
#
#   platform/  the stand-ins: none of the folders above
#   core/      the font catalog core: platform/ only
#   layout/    the layout model and printing: core/ and platform/
#   catalog/   the catalog program, editor/ the layout editor: neither
#              includes the other
#
# Includes are project-relative ("core/Fonts/GNFont.h"); an include that
# climbs out of its folder ("../…") is refused as well, since it would hide
# a crossing from this check. Interface files (.ui) are read for the
# headers of their custom widgets.
#
#   scripts/check-layering.sh [source-root]
#
# Prints one line per crossing and ends non-zero when there is any.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"
if [ ! -d platform ] || [ ! -d core ]; then
  echo "check-layering: $PWD holds no platform/ and core/" >&2
  exit 2
fi

# A layer, then the folders it must not include from.
rules=(
  "platform core layout catalog editor"
  "core layout catalog editor"
  "layout catalog editor"
  "catalog editor"
  "editor catalog"
)

crossings=0
report() {
  echo "$1"
  crossings=$((crossings + 1))
}

for rule in "${rules[@]}"; do
  read -r layer above <<<"$rule"
  [ -d "$layer" ] || continue
  pattern="^[[:space:]]*(#[[:space:]]*include[[:space:]]*[\"<]|<header>)($(tr ' ' '|' <<<"$above"))/"
  while IFS= read -r hit; do
    report "$hit  ($layer/ may not include from ${above// //, }/)"
  done < <(grep -rnE --include='*.h' --include='*.cpp' --include='*.ui' "$pattern" "$layer" || true)
  while IFS= read -r hit; do
    report "$hit  (a relative include out of the folder: write it project-relative)"
  done < <(grep -rnE --include='*.h' --include='*.cpp' --include='*.ui' \
    '^[[:space:]]*(#[[:space:]]*include[[:space:]]*"|<header>)\.\./' "$layer" || true)
done

if [ "$crossings" -gt 0 ]; then
  echo "layering: $crossings include(s) cross a layer" >&2
  exit 1
fi
echo "layering: no include crosses a layer"
