#!/usr/bin/env bash
# Takes a fixed set of screenshots of a viewer build under Xvfb, to compare
# two builds pixel for pixel: the first window with the about window behind
# it, the about window in front, each menu and submenu open, the find bar
# with a match, and the encoding fixtures (top and after End).
# Usage: tools/screenshot_set.sh VIEWER ENCODING_FIXTURES OUTPUT_DIR
# Compare two sets with: for f in A/*.png; do compare -metric AE $f B/${f##*/} null:; done
set -euo pipefail
viewer=$(realpath "$1") writer=$(realpath "$2") out=$(realpath -m "$3")
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/shell/xvfb.sh"
mkdir -p "$out"
make_work_dir
mkdir -p "$work/files" "$work/config"
export XDG_CONFIG_HOME="$work/config"
cp "$root/vorn.nfo" "$work/vorn.nfo"
"$writer" "$work/files"
start_xvfb "$work"

start() {  # start [FILE]: the viewer in the scratch folder, FILE from files/
  local caption="Vorn NF0 Viewer v1.1"
  if [ $# -gt 0 ]; then
    caption="$caption - $work/files/$1"
    set -- "$work/files/$1"
  fi
  (cd "$work" && exec env QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$viewer" "$@") \
    >>"$out/viewer.log" 2>&1 &
  viewer_pid=$!
  wait_for_window "$caption" "$viewer_pid" "$work/window"
  id=$(awk '/Window id:/ { print $4; exit }' "$work/window")
  sleep 1
}
stop() { kill "$viewer_pid"; wait "$viewer_pid" 2>/dev/null || true; viewer_pid=""; }
shot() { sleep 0.6; import -window root "$out/$1.png"; }

start
shot first-start
xdotool windowfocus --sync "$id" key F1
shot about
xdotool windowfocus --sync "$id"
# Each menu, then each submenu of Options opened from the keyboard.
xdotool key alt+f; shot menu-file; xdotool key Escape Escape
xdotool key alt+o; shot menu-options
xdotool key Right; shot menu-options-color; xdotool key Left Down
xdotool key Right; shot menu-options-encoding; xdotool key Left Down
xdotool key Right; shot menu-options-music; xdotool key Left Down
xdotool key Right; shot menu-options-transparency; xdotool key Escape Escape Escape
xdotool key alt+h; shot menu-help; xdotool key Escape Escape
xdotool key ctrl+f; xdotool type --delay 50 "VORN"; shot find-bar
stop

for form in plain.nfo crcrlf.nfo utf8.nfo utf8-bom.nfo utf16le.nfo utf16be.nfo eof-sauce.nfo ansi.ans; do
  start "$form"
  shot "encoding-${form%.*}-top"
  xdotool windowfocus --sync "$id" key End
  shot "encoding-${form%.*}-end"
  stop
done
ls "$out" | grep -c png
