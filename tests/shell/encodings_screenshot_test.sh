#!/usr/bin/env bash
# One piece of art written in every form the viewer reads (see
# encoding_fixtures.cpp), each opened in the real viewer under Xvfb: every
# form must draw pixel for pixel like the plain code page 437 file, both at
# the top and after End.
# Usage: encodings_screenshot_test.sh VIEWER FIXTURE_WRITER OUTPUT_DIR
set -euo pipefail
viewer=$(realpath "$1") writer=$(realpath "$2") out=$(realpath -m "$3")
source "$(dirname "$0")/xvfb.sh"

mkdir -p "$out"
make_work_dir
mkdir "$work/files"
"$writer" "$work/files"
start_xvfb "$work"

# Opens FILE, waits until the window shows something, and writes the window's
# picture to NAME-top.png and, after End, NAME-end.png.
shoot() {
  local file=$1 name=$2
  (cd "$work" && exec env QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$viewer" "$work/files/$file") \
    >"$out/$name.log" 2>&1 &
  viewer_pid=$!
  wait_for_window "Vorn NF0 Viewer v1.1 - $work/files/$file" "$viewer_pid" "$work/window" ||
    { cat "$out/$name.log"; return 1; }
  local x y w h geometry
  x=$(window_field "$work/window" "Absolute upper-left X") y=$(window_field "$work/window" "Absolute upper-left Y")
  w=$(window_field "$work/window" "Width") h=$(window_field "$work/window" "Height")
  geometry="${w}x$h+$x+$y"
  sleep 1
  import -window root -crop "$geometry" +repage "$out/$name-top.png"
  local id
  id=$(awk '/Window id:/ { print $4; exit }' "$work/window")
  xdotool windowfocus --sync "$id" key End
  sleep 0.5
  import -window root -crop "$geometry" +repage "$out/$name-end.png"
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  viewer_pid=""
}

shoot plain.nfo plain
# The reference must show the art: enough white, and End must scroll.
ink=$(convert "$out/plain-top.png" -format '%[fx:mean]' info:)
echo "plain file: mean brightness $ink"
awk -v m="$ink" 'BEGIN { exit !(m > 0.05) }' || { echo "the plain file shows no art"; exit 1; }
moved=$(compare -metric AE "$out/plain-top.png" "$out/plain-end.png" null: 2>&1 || true)
[ "$moved" != 0 ] || { echo "End did not scroll the plain file"; exit 1; }

failed=0
for form in crcrlf.nfo utf8.nfo utf8-bom.nfo utf16le.nfo utf16be.nfo eof-sauce.nfo ansi.ans; do
  name=${form%.*}
  shoot "$form" "$name"
  for at in top end; do
    differ=$(compare -metric AE "$out/plain-$at.png" "$out/$name-$at.png" "$out/$name-$at-diff.png" 2>&1 || true)
    echo "$form ($at): $differ pixels differ from the plain file"
    [ "$differ" = 0 ] || failed=1
  done
done
exit $failed
