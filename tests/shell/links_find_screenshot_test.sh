#!/usr/bin/env bash
# The real viewer under Xvfb: a click on a link hands it to the desktop's
# handler (a stand-in xdg-open, first on PATH, records its arguments), and the
# find bar shows the current match in the selection colours and the other
# matches highlighted.
# Usage: links_find_screenshot_test.sh VIEWER OUTPUT_DIR
set -euo pipefail
viewer=$(realpath "$1") out=$(realpath -m "$2")
caption="Vorn NF0 Viewer v1.1"
source "$(dirname "$0")/xvfb.sh"

mkdir -p "$out"
make_work_dir
# Row 0: a box around a link at column 2, "vorn" at column 9 in it; rows 2
# and 3 hold "vorn" at columns 3 and 10 of row 2 and column 0 of row 3.
printf '\xba http://vorn.example/a?b=1&c=2 \xba\r\n\xc9\xcd\xcd\xbb\r\nno Vorn, VORN!\r\nvorn\r\n' \
  >"$work/vorn.nfo"
mkdir "$work/bin"
cat >"$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$#" "\$@" >>"$work/opened"
SCRIPT
chmod +x "$work/bin/xdg-open"

start_xvfb "$work"
(cd "$work" && exec env -u BROWSER -u DEFAULT_BROWSER PATH="$work/bin:$PATH" QT_QPA_PLATFORM=xcb \
  SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" "$viewer") >"$out/viewer.log" 2>&1 &
viewer_pid=$!
wait_for_window "$caption" "$viewer_pid" "$work/window" || { cat "$out/viewer.log"; exit 1; }
x=$(window_field "$work/window" "Absolute upper-left X") y=$(window_field "$work/window" "Absolute upper-left Y")
h=$(window_field "$work/window" "Height")
main_id=$(awk '/Window id:/ { print $4; exit }' "$work/window")
# The view starts below the menu bar (the client area is 377 pixels high
# beneath it), inside a 2-pixel frame; its cells are 6 x 12 pixels.
menu=$((h - 377))
cell_x() { echo $((x + 2 + $1 * 6)); }
cell_y() { echo $((y + menu + 2 + $1 * 12)); }
sleep 1

# A click on the link's middle opens it, as one argument.
xdotool mousemove "$(($(cell_x 12) + 3))" "$(($(cell_y 0) + 6))" click 1
for _ in $(seq 50); do
  [ -s "$work/opened" ] && break
  sleep 0.1
done
[ -s "$work/opened" ] || { echo "no handler was started for the link"; cat "$out/viewer.log"; exit 1; }
sleep 0.3
printf '1\nhttp://vorn.example/a?b=1&c=2\n' | diff - "$work/opened" ||
  { echo "the handler was not given the link as one argument"; exit 1; }
# A click off the link opens nothing more.
xdotool mousemove "$(($(cell_x 0) + 3))" "$(($(cell_y 1) + 6))" click 1
sleep 0.5
[ "$(wc -l <"$work/opened")" = 2 ] || { echo "a click off the link opened something"; exit 1; }
import -window root "$out/link.png"
# The link's underline: the lowest pixel row of its cells in the text colour.
pixel() { convert "$1" -crop "1x1+$2+$3" -format '%[hex:p{0,0}]' info:; }
[ "$(pixel "$out/link.png" "$(cell_x 5)" "$(($(cell_y 1) - 1))")" = FFFFFF ] ||
  { echo "the link is not underlined"; exit 1; }

# Ctrl+F, "vorn": the first match from the top (in the link) is current, in
# the selection colours (white paper); the others are highlighted.
xdotool windowfocus --sync "$main_id"
xdotool key ctrl+f
sleep 0.3
xdotool type --delay 50 vorn
check_find() {
  import -window root "$out/find.png"
  [ "$(pixel "$out/find.png" "$(cell_x 9)" "$(cell_y 0)")" = FFFFFF ] &&
    [ "$(pixel "$out/find.png" "$(cell_x 12)" "$(cell_y 0)")" = FFFFFF ] &&
    [ "$(pixel "$out/find.png" "$(cell_x 13)" "$(cell_y 0)")" = 000000 ] &&
    [ "$(pixel "$out/find.png" "$(cell_x 3)" "$(cell_y 2)")" = B8860B ] &&
    [ "$(pixel "$out/find.png" "$(cell_x 10)" "$(cell_y 2)")" = B8860B ] &&
    [ "$(pixel "$out/find.png" "$(cell_x 0)" "$(cell_y 3)")" = B8860B ] &&
    [ "$(pixel "$out/find.png" "$(cell_x 8)" "$(cell_y 2)")" = 000000 ]
}
passed=0
for _ in $(seq 20); do
  sleep 0.3
  if check_find; then passed=1; break; fi
done
[ "$passed" = 1 ] || { echo "the find bar's matches are not drawn as expected"; exit 1; }
# F3: the next match, on row 2, becomes current.
xdotool key F3
passed=0
for _ in $(seq 20); do
  sleep 0.3
  import -window root "$out/find-next.png"
  if [ "$(pixel "$out/find-next.png" "$(cell_x 3)" "$(cell_y 2)")" = FFFFFF ] &&
    [ "$(pixel "$out/find-next.png" "$(cell_x 9)" "$(cell_y 0)")" = B8860B ]; then
    passed=1
    break
  fi
done
[ "$passed" = 1 ] || { echo "F3 did not move to the next match"; exit 1; }
# The window kept its size.
xwininfo -id "$main_id" >"$work/after"
[ "$(window_field "$work/after" "Height")" = "$h" ] || { echo "the window changed its size"; exit 1; }
echo "link opened, underlined; matches drawn"
