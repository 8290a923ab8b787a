#!/bin/sh
# Installs the build into a temporary prefix and checks what a desktop needs
# there: both programs, their entries (valid, naming installed programs and
# icons), the layout file type (read by shared-mime-info's own tool) and the
# icons.
#
#     check-install.sh CMAKE BUILD_FOLDER
set -eu
cmake=$1
build=$(cd "$2" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

share=$prefix/share
for program in glyphnest pagewright; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
[ -f "$share/glyphnest/Resources/Font List.gnly" ] || fail "the shipped layouts are not installed"
[ -f "$prefix/lib/glyphnest/modules/libgn_pdfpictures.so" ] || fail "the PDF picture module is not installed"
[ -x "$prefix/lib/glyphnest/glyphnest-pdf-picture" ] || fail "the PDF picture helper is not installed"
# The installed programs find the helper, and the helper its module, from
# where they are installed: nothing they run from names the build folder
# (its debugging information aside).
for file in "$prefix"/bin/* "$prefix"/lib/glyphnest/glyphnest-pdf-picture "$prefix"/lib/glyphnest/modules/*; do
  stripped=$prefix/stripped
  strip -o "$stripped" "$file" || fail "$file cannot be read as a program"
  # A sanitizer build keeps the names of the sources it compiled (some of
  # them generated in the build folder) for its reports: those name no
  # place anything is loaded from.
  if grep -qF "$build" "$stripped" \
     && strings -a "$stripped" | grep -F "$build" | grep -vqE '\.(cpp|cxx|h|hxx)$'; then
    fail "${file#"$prefix"/} names the build folder $build"
  fi
  rm -f "$stripped"
done
# The installed helper reads a PDF picture through the installed module.
fixture=$(dirname "$0")/../fixtures/pictures/four-colours.pdf
answer=$("$prefix/lib/glyphnest/glyphnest-pdf-picture" check 0 <"$fixture") ||
  fail "the installed PDF picture helper fails: $answer"
case $answer in "GNPDF page "*) ;; *) fail "the installed PDF picture helper answers: $answer" ;; esac

for entry in org.glyphnest.Glyphnest org.glyphnest.Pagewright; do
  file=$share/applications/$entry.desktop
  [ -f "$file" ] || fail "$entry.desktop is not installed"
  desktop-file-validate "$file" || fail "$entry.desktop does not validate"
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$file")
  [ -x "$prefix/bin/$exec" ] || fail "$entry.desktop starts $exec, which is not installed"
  icon=$(sed -n 's/^Icon=//p' "$file")
  [ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$entry.desktop names the icon $icon, not installed"
  [ -f "$share/icons/hicolor/48x48/apps/$icon.png" ] || fail "no 48 pixel $icon icon"
done
grep -qx 'MimeType=application/x-glyphnest-layout;' "$share/applications/org.glyphnest.Pagewright.desktop" ||
  fail "Pagewright's entry does not open layouts"
grep -q '^Exec=pagewright %F$' "$share/applications/org.glyphnest.Pagewright.desktop" ||
  fail "Pagewright's entry is not given the files opened"
grep -q '^Categories=Graphics;Utility;' "$share/applications/org.glyphnest.Glyphnest.desktop" ||
  fail "Glyphnest is not listed under Graphics and Utility"

[ -f "$share/mime/packages/glyphnest.xml" ] || fail "the layout file type is not installed"
update-mime-database "$share/mime" || fail "shared-mime-info refuses the file type"
[ -f "$share/mime/application/x-glyphnest-layout.xml" ] || fail "no application/x-glyphnest-layout type after update"
grep -q 'application/x-glyphnest-layout:\*\.gnly' "$share/mime/globs2" || fail "*.gnly is not the layout type's glob"
grep -q 'application/x-glyphnest-layout:application-x-glyphnest-layout' "$share/mime/icons" ||
  fail "the layout type has no icon"
[ -f "$share/icons/hicolor/scalable/mimetypes/application-x-glyphnest-layout.svg" ] || fail "no layout document icon"
[ -f "$share/icons/hicolor/32x32/mimetypes/application-x-glyphnest-layout.png" ] || fail "no 32 pixel layout document icon"
echo "check-install: installed into $prefix and checked"
