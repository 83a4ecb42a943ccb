#!/usr/bin/env bash
# The real viewer under Xvfb, its sound going to a file through SDL's disk
# driver, which writes every byte the device plays:
#  - a module of our own named on the command line is heard as libopenmpt
#    renders it: after alignment the correlation over 10 s is at least 0.99,
#    and the levels (sox) agree;
#  - the built-in MUSIC1, started as at every start, is bit for bit what
#    vorn-render renders of it.
# Usage: module_sound_test.sh VIEWER TOOL VORN_RENDER
set -euo pipefail
viewer=$(realpath "$1") tool=$(realpath "$2") render=$(realpath "$3")
source "$(dirname "$0")/xvfb.sh"

make_work_dir
start_xvfb "$work"
seconds=10
# 16-bit stereo at 44100 Hz.
second=$((44100 * 4))

# record OUT [ARGUMENT...]: runs the viewer with the arguments until OUT
# holds 3 s more than the comparison needs (the device's silence before the
# first block, and room to align), then ends it.
record() {
  local out=$1
  shift
  (cd "$work" && exec env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out" \
    "$viewer" -platform xcb "$@") >"$work/viewer.log" 2>&1 &
  viewer_pid=$!
  local want=$(((seconds + 3) * second))
  for _ in $(seq 600); do
    [ "$(stat -c %s "$out" 2>/dev/null || echo 0)" -ge "$want" ] && break
    kill -0 "$viewer_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$viewer_pid" 2>/dev/null || true
  wait "$viewer_pid" 2>/dev/null || true
  viewer_pid=""
  local size
  size=$(stat -c %s "$out" 2>/dev/null || echo 0)
  echo "$(basename "$out"): $size bytes"
  [ "$size" -ge "$want" ] || { echo "the sound file did not fill"; cat "$work/viewer.log"; exit 1; }
}

# rms RAW: the RMS amplitude of raw 16-bit stereo, as sox measures it.
rms() {
  sox -t raw -r 44100 -e signed -b 16 -c 2 -L "$1" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'
}

# A module of our own, named on the command line.
"$tool" write "$work/own module.xm"
record "$work/module.raw" "own module.xm"
"$tool" render "$work/own module.xm" $((seconds + 1)) "$work/module-reference.raw"
"$tool" compare "$work/module-reference.raw" "$work/module.raw" "$seconds" | tee "$work/compare"
# The levels of the reference and of what was heard, over the same 10 s.
lag=$(awk '{ for (i = 1; i <= NF; ++i) if ($i == "behind;") print $(i - 2) }' "$work/compare")
raw=(-t raw -r 44100 -e signed -b 16 -c 2 -L)
sox "${raw[@]}" "$work/module-reference.raw" "${raw[@]}" "$work/reference-10s.raw" \
  trim 0s $((seconds * 44100))s
sox "${raw[@]}" "$work/module.raw" "${raw[@]}" "$work/heard-10s.raw" trim "${lag}s" $((seconds * 44100))s
reference_rms=$(rms "$work/reference-10s.raw")
heard_rms=$(rms "$work/heard-10s.raw")
echo "RMS amplitude: libopenmpt $reference_rms, heard $heard_rms"
awk -v a="$reference_rms" -v b="$heard_rms" \
  'BEGIN { exit !(a > 0.01 && b > 0.99 * a && b < 1.01 * a) }' || { echo "the levels differ"; exit 1; }

# The built-in MUSIC1, as at every start, against vorn-render.
record "$work/music1.raw"
"$render" --quiet --seconds $((seconds + 1)) --resource MUSIC1 "$work/music1-reference.wav"
sox "$work/music1-reference.wav" -t raw -e signed -b 16 -L "$work/music1-reference.raw"
"$tool" compare "$work/music1-reference.raw" "$work/music1.raw" "$seconds" | tee "$work/compare"
grep -q "bit for bit the same" "$work/compare" || { echo "MUSIC1 is not what vorn-render renders"; exit 1; }
echo "MUSIC1 RMS amplitude: $(rms "$work/music1-reference.raw") rendered"
echo "module sound test passed"
