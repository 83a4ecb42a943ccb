#!/usr/bin/env bash
# Screenshots of the reading comforts under Xvfb and openbox on a 1920 x 1200
# screen: the box art of vorn.nfo at zoom 1, 2 and 3 (reached with Ctrl++)
# and back at 1 (Ctrl+0), in full screen (F11) and after Esc; then each font
# on the box art, on the ANSI fixture, and on ANSI art whose SAUCE record
# names "IBM VGA" with 9-pixel letter spacing.
# Needs openbox (installed by tools/install-deps.sh with VORN_BENCH_DEPS=1).
# Usage: tools/screenshot_comfort.sh VIEWER ENCODING_FIXTURES OUTPUT_DIR
set -euo pipefail
command -v openbox >/dev/null || { echo "screenshot_comfort: needs openbox"; exit 2; }
viewer=$(realpath "$1") writer=$(realpath "$2") out=$(realpath -m "$3")
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/shell/xvfb.sh"  # start_xvfb
mkdir -p "$out"
work=$(mktemp -d)
xvfb_pid="" wm_pid="" viewer_pid=""
cleanup() {
  set +e
  for pid in $viewer_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/files" "$work/config/vorn"
export XDG_CONFIG_HOME="$work/config"
cp "$root/vorn.nfo" "$work/files/vorn.nfo"
"$writer" "$work/files"
# ANSI art that asks for the VGA font, 9 pixels wide: SAUCE TFlags 0x04,
# TInfoS "IBM VGA".
python3 - "$work/files/vga9.ans" <<'PY'
import sys
art = b"\x1b[0;1;33m\xc9" + b"\xcd" * 20 + b"\xbb\r\n\xba\x1b[0;36m SAUCE: IBM VGA 9px \x1b[1;33m\xba\r\n" \
      b"\xc8" + b"\xcd" * 20 + b"\xbc\x1b[0m\r\n\xdb\xdb\xb2\xb2\xb1\xb1\xb0\xb0 \xda\xc4\xc2\xc4\xbf\r\n"
record = bytearray(b"SAUCE00" + b" " * 35 + b" " * 20 + b" " * 20 + b"20261213" + bytes(38))
record[7:7 + 9] = b"VGA9 test"
record[94], record[95] = 1, 1
record[96], record[97] = 80, 0
record[105] = 0x04
name = b"IBM VGA"
record[106:106 + len(name)] = name
open(sys.argv[1], "wb").write(art + b"\x1a" + bytes(record))
PY
start_xvfb "$work" 1920x1200x24
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 1

settings() {  # settings FONT: a settings file with that font and no music
  printf '[General]\nfont=%s\nmusic=false\n' "$1" >"$work/config/vorn/vorn-viewer.conf"
}
start() {  # start FILE
  (cd "$work" && exec env QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$viewer" "$work/files/$1") \
    >>"$out/viewer.log" 2>&1 &
  viewer_pid=$!
  for _ in $(seq 300); do
    xwininfo -name "Vorn NF0 Viewer v1.1 - $work/files/$1" >"$work/window" 2>/dev/null &&
      grep -q "IsViewable" "$work/window" && break
    sleep 0.1
  done
  id=$(awk '/Window id:/ { print $4; exit }' "$work/window")
  sleep 1
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
}
stop() { kill "$viewer_pid"; wait "$viewer_pid" 2>/dev/null || true; viewer_pid=""; }
shot() { sleep 0.8; import -window "$id" "$out/$1.png"; }
shot_screen() { sleep 0.8; import -window root "$out/$1.png"; }

settings pixel
start vorn.nfo
shot zoom-1
xdotool key ctrl+plus; shot zoom-2
xdotool key ctrl+plus; shot zoom-3
xdotool key ctrl+0; shot zoom-back-to-1
xdotool key F11; shot_screen full-screen
xdotool key Escape; shot zoom-after-full-screen
stop

for font in pixel vga vga9; do
  settings "$font"
  for file in vorn.nfo ansi.ans vga9.ans; do
    start "$file"
    shot "font-$font-${file%.*}"
    stop
  done
done
ls "$out" | grep -c png
