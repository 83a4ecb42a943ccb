#!/usr/bin/env bash
# The real viewer under Xvfb, its sound going to a file through SDL's disk
# driver. It is started with a Qt option and a file to open in place of
# vorn.nfo. After start-up the file fills with sound that is not silence;
# File > Exit (Ctrl+X) ends the process within LIMIT_MS milliseconds (1000 by
# default), with exit status 0 (in the sanitizer build also free of leaks).
# Usage: viewer_sound_test.sh VIEWER SAMPLE [LIMIT_MS]
set -euo pipefail
viewer=$(realpath "$1") sample=$(realpath "$2") limit_ms=${3:-1000}
source "$(dirname "$0")/xvfb.sh"

make_work_dir
mkdir "$work/art"
cp "$sample" "$work/art/sample.nfo"

start_xvfb "$work"
sound="$work/sound.raw"
(cd "$work" && exec env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$sound" \
  "$viewer" -platform xcb art/sample.nfo) >"$work/viewer.log" 2>&1 &
viewer_pid=$!

# The caption names the file's full path.
caption="Vorn NF0 Viewer v1.1 - $work/art/sample.nfo"
wait_for_window "$caption" "$viewer_pid" "$work/window" || { cat "$work/viewer.log"; exit 1; }

# One second of 16-bit stereo at 44100 Hz.
second=$((44100 * 4))
for _ in $(seq 300); do
  [ "$(stat -c %s "$sound" 2>/dev/null || echo 0)" -ge "$second" ] && break
  sleep 0.1
done
size=$(stat -c %s "$sound" 2>/dev/null || echo 0)
echo "sound file: $size bytes"
[ "$size" -ge "$second" ] || { echo "the sound file did not fill"; cat "$work/viewer.log"; exit 1; }
head -c "$second" "$sound" >"$work/first-second.raw"
rms=$(sox -t raw -r 44100 -e signed -b 16 -c 2 -L "$work/first-second.raw" -n stat 2>&1 |
  awk '/RMS +amplitude/ { print $3 }')
echo "first second: RMS amplitude $rms"
awk -v rms="$rms" 'BEGIN { exit !(rms > 0.01) }' || { echo "the sound is silent"; exit 1; }

# Ctrl+X in the main window.
window_id=$(awk '/Window id:/ { print $4; exit }' "$work/window")
xdotool windowfocus --sync "$window_id"
start=$(date +%s%N)
xdotool key ctrl+x
status=""
for _ in $(seq $((limit_ms / 10))); do
  if ! kill -0 "$viewer_pid" 2>/dev/null; then
    set +e
    wait "$viewer_pid"
    status=$?
    set -e
    break
  fi
  sleep 0.01
done
elapsed=$((($(date +%s%N) - start) / 1000000))
if [ -z "$status" ]; then
  echo "the viewer still runs ${elapsed} ms after Ctrl+X"
  exit 1
fi
viewer_pid=""
echo "the viewer ended ${elapsed} ms after Ctrl+X with status $status"
cat "$work/viewer.log"
[ "$status" = 0 ] || exit 1
[ "$elapsed" -le "$limit_ms" ] || { echo "the viewer took longer than $limit_ms ms to end"; exit 1; }
echo "viewer sound test passed"
