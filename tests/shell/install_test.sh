#!/usr/bin/env bash
# Installs the build into a scratch prefix with `cmake --install` and checks
# what a Linux desktop needs: the program, a valid desktop entry, the file
# type of .nfo and .diz files, and the icon; the helper programs; then the
# renderer, the manual pages and the copyright files.
# Usage: install_test.sh CMAKE BUILD_DIR VIEWER
set -euo pipefail
cmake=$1 build=$(realpath "$2") viewer=$(realpath "$3")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test failed: $*"; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$prefix/install.log" ||
  { cat "$prefix/install.log"; fail "cmake --install"; }

[ -x "$prefix/bin/vorn-viewer" ] || fail "no executable bin/vorn-viewer"
cmp -s "$prefix/bin/vorn-viewer" "$viewer" || fail "bin/vorn-viewer is not the built program"
# Its helpers, which it finds from where it is installed: a picture export
# (the exporter) and --help (the window program) run from the prefix.
helpers="$prefix/libexec/vorn-viewer"
[ -x "$helpers/vorn-viewer-window" ] || fail "no executable libexec/vorn-viewer/vorn-viewer-window"
[ -f "$helpers/vorn-picture-export.so" ] || fail "no libexec/vorn-viewer/vorn-picture-export.so"
printf '\xC9\xCD\xBB\r\n\xC8\xCD\xBC\r\n' >"$prefix/art.nfo"
env -u DISPLAY XDG_CONFIG_HOME="$prefix/config" "$prefix/bin/vorn-viewer" \
  --export-png "$prefix/art.png" "$prefix/art.nfo" || fail "the installed vorn-viewer cannot export"
[ "$(identify -format '%m %wx%h' "$prefix/art.png")" = "PNG 18x24" ] || fail "the export is no 18x24 PNG"
env -u DISPLAY "$prefix/bin/vorn-viewer" --help | grep -q -- --export-png-dir ||
  fail "the installed vorn-viewer's --help"
rm "$prefix/art.nfo" "$prefix/art.png"

entry="$prefix/share/applications/vorn-viewer.desktop"
[ -f "$entry" ] || fail "no share/applications/vorn-viewer.desktop"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
for line in "Type=Application" "Exec=vorn-viewer %f" "Icon=vorn-viewer" \
  "Categories=Utility;Viewer;"; do
  grep -qxF "$line" "$entry" || fail "the desktop entry has no line '$line'"
done
# The file types of the art format table, text/x-nfo first.
grep -qx 'MimeType=text/x-nfo;\(.*;\)\?text/x-ansi;\(.*;\)\?image/x-xbin;.*' "$entry" ||
  fail "the desktop entry's MimeType does not list the art types"
grep -q '^Name=.' "$entry" || fail "the desktop entry has no Name"
grep -q '^Comment=.' "$entry" || fail "the desktop entry has no Comment"

# The file type: building the MIME database from our package alone must map
# both name patterns, in either case, to text/x-nfo.
[ -f "$prefix/share/mime/packages/vorn-viewer.xml" ] || fail "no share/mime/packages/vorn-viewer.xml"
update-mime-database "$prefix/share/mime" 2>/dev/null || fail "update-mime-database"
for glob in '*.nfo' '*.diz'; do
  # globs2 lines: weight:type:pattern
  awk -F: -v glob="$glob" '$2 == "text/x-nfo" && $3 == glob { found = 1 } END { exit !found }' \
    "$prefix/share/mime/globs2" || fail "no glob $glob for text/x-nfo"
done

for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/vorn-viewer.png"
  [ -f "$icon" ] || fail "no share/icons/hicolor/${size}x${size}/apps/vorn-viewer.png"
  [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${size}x${size}" ] || fail "the icon is not a ${size}x${size} PNG"
done
svg="$prefix/share/icons/hicolor/scalable/apps/vorn-viewer.svg"
python3 -c 'import sys, xml.dom.minidom as m; sys.exit(m.parse(sys.argv[1]).documentElement.tagName != "svg")' "$svg" || fail "no scalable SVG icon"
# The renderer, the manual pages (gzip -n: no file name or time stamp in the
# header, so that the same page always gives the same bytes) and the copyright
# files; the Debian changelog and lintian overrides are for the package only.
[ -x "$prefix/bin/vorn-render" ] || fail "no executable bin/vorn-render"
for page in vorn-viewer vorn-render; do
  gz="$prefix/share/man/man1/$page.1.gz"
  [ -f "$gz" ] || fail "no share/man/man1/$page.1.gz"
  [ "$(od -An -tx1 -N8 "$gz" | tr -d ' ')" = 1f8b080000000000 ] ||
    fail "$page.1.gz has a name or time stamp in its gzip header"
  zcat "$gz" | grep -qiF ".TH ${page/-/\\-} 1 " || fail "$page.1.gz is not its manual page"
done
for doc in copyright vorn_pixel_OFL.txt vga_8x16_LICENSE.txt; do
  [ -f "$prefix/share/doc/vorn-viewer/$doc" ] || fail "no share/doc/vorn-viewer/$doc"
done
[ ! -e "$prefix/share/doc/vorn-viewer/changelog.Debian.gz" ] || fail "changelog.Debian.gz installed"
[ ! -e "$prefix/share/lintian" ] || fail "lintian overrides installed"

echo "installed: $(cd "$prefix" && find . -type f -not -path './share/mime/*' -o -path './share/mime/packages/*' | sort | tr '\n' ' ')"
echo "install test passed"
