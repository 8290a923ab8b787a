#!/usr/bin/env bash
# The layering check on small trees: every kind of crossing is reported,
# includes that go down or stay in their folder are not.
#
#   tests/scripts/CheckLayeringTest.sh <path of scripts/check-layering.sh>
set -euo pipefail
check=$(realpath "$1")
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"
mkdir -p platform/Fonts core/Fonts layout/Fields catalog/UI editor/UI

# Allowed: within a layer, and down to the layers below.
printf '#include "platform/Fonts/Face.h"\n#include <QString>\n' >platform/Fonts/Face.cpp
printf '#include "platform/Fonts/Face.h"\n' >core/Fonts/Font.h
printf '#include "core/Fonts/Font.h"\n#include "platform/Fonts/Face.h"\n' >layout/Fields/Field.h
printf '#include "layout/Fields/Field.h"\n#include "core/Fonts/Font.h"\n' >catalog/UI/Window.cpp
printf '#include "layout/Fields/Field.h"\n' >editor/UI/View.cpp
printf '<header>platform/Fonts/Face.h</header>\n' >editor/UI/View.ui

bash "$check" "$tree" >out.txt || { cat out.txt; echo "FAIL: a tree without crossings was refused"; exit 1; }

# Each crossing once, in the forms an include is written.
printf '#include "core/Fonts/Font.h"\n' >platform/Fonts/Up.cpp
printf '  # include <layout/Fields/Field.h>\n' >platform/Fonts/Up2.h
printf '#include "catalog/UI/Window.h"\n' >core/Fonts/Up.cpp
printf '#include "editor/UI/View.h"\n' >layout/Fields/Up.h
printf '#include "../../catalog/UI/Window.h"\n' >layout/Fields/Climb.cpp
printf '      <header>editor/UI/View.h</header>\n' >catalog/UI/Across.ui
printf '#include "catalog/UI/Window.h"\n' >editor/UI/Across.cpp

status=0
bash "$check" "$tree" >out.txt 2>&1 || status=$?
cat out.txt
[ "$status" = 1 ] || { echo "FAIL: crossings gave status $status, not 1"; exit 1; }
for f in platform/Fonts/Up.cpp platform/Fonts/Up2.h core/Fonts/Up.cpp layout/Fields/Up.h layout/Fields/Climb.cpp \
         catalog/UI/Across.ui editor/UI/Across.cpp; do
  grep -q "^$f:1:" out.txt || { echo "FAIL: $f not reported"; exit 1; }
done
[ "$(grep -c ':1:' out.txt)" = 7 ] || { echo "FAIL: reported more than the seven crossings"; exit 1; }

# A folder that is not a source tree is an error, not a pass.
status=0
bash "$check" "$tree/platform" >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || { echo "FAIL: a tree without platform/ and core/ gave status $status"; exit 1; }
echo "PASS"
