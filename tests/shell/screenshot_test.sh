#!/usr/bin/env bash
# Starts the real viewer under Xvfb in a directory holding the sample
# vorn.nfo, takes a screenshot of the screen and checks its pixels; then
# presses F1 and checks a second screenshot with the about window in front.
# Usage: screenshot_test.sh VIEWER CHECKER ABOUT_CHECKER SAMPLE BANNER OUTPUT_DIR
set -euo pipefail
viewer=$(realpath "$1") checker=$(realpath "$2") about_checker=$(realpath "$3")
sample=$(realpath "$4") banner=$(realpath "$5") out=$(realpath -m "$6")
caption="Vorn NF0 Viewer v1.1"
about_caption="About this..."
source "$(dirname "$0")/xvfb.sh"

mkdir -p "$out"
make_work_dir
cp "$sample" "$work/vorn.nfo"

start_xvfb "$work"
(cd "$work" && exec env QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$viewer") >"$out/viewer.log" 2>&1 &
viewer_pid=$!

wait_for_window "$caption" "$viewer_pid" "$work/window" || { cat "$out/viewer.log"; exit 1; }
x=$(window_field "$work/window" "Absolute upper-left X") y=$(window_field "$work/window" "Absolute upper-left Y")
w=$(window_field "$work/window" "Width") h=$(window_field "$work/window" "Height")
echo "window at $x,$y size ${w}x$h"
# The about window is on the screen from the start, behind the main window.
wait_for_window "$about_caption" "$viewer_pid" "$work/about" || exit 1
ax=$(window_field "$work/about" "Absolute upper-left X") ay=$(window_field "$work/about" "Absolute upper-left Y")
aw=$(window_field "$work/about" "Width") ah=$(window_field "$work/about" "Height")
echo "about window at $ax,$ay size ${aw}x$ah"

# The first frames may not be painted yet: try a few times.
passed=0
for _ in $(seq 20); do
  sleep 0.5
  import -window root "$out/screenshot.png"
  if "$checker" "$out/screenshot.png" "$x" "$y" "$w" "$h" >"$out/check.log"; then
    passed=1
    break
  fi
done
cat "$out/check.log"
[ "$passed" = 1 ] || exit 1

# F1 in the main window brings the about window to the front.
main_id=$(awk '/Window id:/ { print $4; exit }' "$work/window")
xdotool windowfocus --sync "$main_id"
xdotool key F1
for _ in $(seq 20); do
  sleep 0.5
  import -window root "$out/screenshot-about.png"
  if "$about_checker" "$out/screenshot-about.png" "$ax" "$ay" "$aw" "$ah" "$banner" \
    >"$out/about-check.log"; then
    passed=2
    break
  fi
done
cat "$out/about-check.log"
[ "$passed" = 2 ] || exit 1

# SIGTERM still ends the program while music plays (the sound library must
# not have taken the signal over).
kill -TERM "$viewer_pid"
for _ in $(seq 40); do
  kill -0 "$viewer_pid" 2>/dev/null || { viewer_pid=""; exit 0; }
  sleep 0.05
done
echo "the viewer did not end on SIGTERM"
exit 1
