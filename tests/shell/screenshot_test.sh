#!/usr/bin/env bash
# Starts the real viewer under Xvfb in a directory holding the sample
# vorn.nfo, takes a screenshot of the screen and checks its pixels.
# Usage: screenshot_test.sh VIEWER CHECKER SAMPLE OUTPUT_DIR
set -euo pipefail
viewer=$(realpath "$1") checker=$(realpath "$2") sample=$(realpath "$3") out=$(realpath -m "$4")
caption="Vorn NF0 Viewer v1.1"

mkdir -p "$out"
work=$(mktemp -d)
cp "$sample" "$work/vorn.nfo"
xvfb_pid=""
viewer_pid=""
cleanup() {
  set +e
  for pid in $viewer_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to fd 3 once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
for _ in $(seq 50); do
  xwininfo -root >/dev/null 2>&1 && break
  sleep 0.1
done

(cd "$work" && exec env QT_QPA_PLATFORM=xcb "$viewer") >"$out/viewer.log" 2>&1 &
viewer_pid=$!

for _ in $(seq 300); do
  xwininfo -name "$caption" >"$work/window" 2>/dev/null && break
  kill -0 "$viewer_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q "Map State: IsViewable" "$work/window" || { echo "the viewer window did not appear"; cat "$out/viewer.log"; exit 1; }
field() { awk -F: -v key="$1" '$1 ~ key { gsub(/ /, "", $2); print $2 }' "$work/window"; }
x=$(field "Absolute upper-left X") y=$(field "Absolute upper-left Y")
w=$(field "Width") h=$(field "Height")
echo "window at $x,$y size ${w}x$h"

# The first frames may not be painted yet: try a few times.
for _ in $(seq 20); do
  sleep 0.5
  import -window root "$out/screenshot.png"
  if "$checker" "$out/screenshot.png" "$x" "$y" "$w" "$h" >"$out/check.log"; then
    cat "$out/check.log"
    exit 0
  fi
done
cat "$out/check.log"
exit 1
