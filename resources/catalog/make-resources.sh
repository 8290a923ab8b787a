#!/bin/sh
# Makes the catalog windows' images and the HTML entity table. Needs
# ImageMagick and python3; run from this folder.
set -e
draw() { convert -size 48x48 xc:none -fill '#3c3c3c' -stroke none -draw "$2" "$1.png"; }
draw GN_Icon_Start "polygon 14,8 40,24 14,40"
draw GN_Icon_Stop "rectangle 12,12 36,36"
draw GN_Icon_First "rectangle 8,10 13,38 polygon 40,10 16,24 40,38"
draw GN_Icon_Previous "polygon 36,10 12,24 36,38"
draw GN_Icon_Next "polygon 12,10 36,24 12,38"
draw GN_Icon_Last "polygon 8,10 32,24 8,38 rectangle 35,10 40,38"
convert -size 48x48 xc:none -stroke '#3c3c3c' -strokewidth 6 -draw "line 12,12 36,36" -draw "line 36,12 12,36" Cross.png
python3 - <<'PY'
# The named character references of HTML 4, keyed by their decimal form.
import html.entities, plistlib
table = {"&#%d;" % cp: name for cp, name in html.entities.codepoint2name.items()}
with open("HTMLEntities.plist", "wb") as f:
    plistlib.dump(table, f, sort_keys=True)
PY
