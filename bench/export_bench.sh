#!/usr/bin/env bash
# The command-line exports on big files: vorn-viewer --export-text and
# --export-png (scale 1) of a 300 MB file of 80-column art and of a 1 GB file
# that is one single line, each run timed by /usr/bin/time -v for its wall
# time and peak resident memory; then the same files opened in the main
# window (big_file_bench FILE...) to set beside them. A text export is to
# peak within 1.5 times its file's size plus 64 MB, as the window's load
# does: each text row says "within" or "OVER" that limit.
#
# The files are written to a scratch folder (1.3 GB for the inputs, up to
# 2.3 GB more for one text output at a time) and deleted afterwards; each
# output is deleted as soon as it is measured. The exports run with a scratch
# settings folder, so they read the defaults (Auto, white on black).
#
# Usage: export_bench.sh VIEWER [BIG_FILE_BENCH]
#   VIEWER          the vorn-viewer to measure
#   BIG_FILE_BENCH  bench/big_file_bench of the same build; without it the
#                   window is not measured
# TMPDIR chooses where the scratch folder goes.
set -euo pipefail
viewer=$(realpath "$1")
window_bench=${2:+$(realpath "$2")}
work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-export-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
mkdir -p "$XDG_CONFIG_HOME"

# `file` made of `line` over and over, cut at `size` bytes.
make_file() {
  local file=$1 size=$2 line=$3
  local chunk="$work/chunk"
  printf '%b' "$line" >"$chunk"
  while [ "$(stat -c %s "$chunk")" -lt $((1 << 20)) ]; do
    cat "$chunk" "$chunk" >"$chunk.2" && mv "$chunk.2" "$chunk"
  done
  local chunk_size count
  chunk_size=$(stat -c %s "$chunk")
  count=$(((size + chunk_size - 1) / chunk_size))
  for ((i = 0; i < count; ++i)); do cat "$chunk"; done >"$file"
  truncate -s "$size" "$file"
  rm -f "$chunk"
  sync "$file"
}

# One export, measured: a row of the table.
measure() {
  local name=$1 kind=$2 file=$3
  local out="$work/out" status=0
  /usr/bin/time -v -o "$work/time" "$viewer" "--export-$kind" "$out" "$file" \
    2>"$work/errors" || status=$?
  local wall peak result
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
  if [ "$status" -eq 0 ]; then
    result="wrote $(($(stat -c %s "$out") / 1000000)) MB"
  else
    result="exit $status: $(grep -v '^Command exited' "$work/errors" | head -n 1)"
  fi
  local limit=""
  if [ "$kind" = text ]; then
    # 1.5 times the file plus 64 MB, in KiB as time(1) gives the peak.
    local most=$(($(stat -c %s "$file") * 3 / 2 / 1024 + 64 * 1024))
    if [ "$peak" -le "$most" ]; then limit="within"; else limit="OVER"; fi
    limit+=" $((most / 1024)) MiB"
  fi
  printf '%-26s %-5s %10s %9.0f MiB %-16s %s\n' "$name" "$kind" "$wall" "$((peak / 1024))" \
    "$limit" "$result"
  rm -f "$out"
}

art='\xBA \xB0\xB1\xB2\xDB some text of the file \xDB\xB2\xB1\xB0 '
art+=$(printf '\\xCD%.0s' $(seq 1 $((79 - 34))))'\xBA' # 80 columns

echo "vorn-viewer exports ($viewer)"
printf '%-26s %-5s %10s %13s %-16s %s\n' "file" "kind" "wall" "peak RSS" "limit" "result"
art_file="$work/art.nfo"
line_file="$work/line.nfo"
make_file "$art_file" 300000000 "$art\r\n"
measure "300 MB of 80-column art" text "$art_file"
measure "300 MB of 80-column art" png "$art_file"
make_file "$line_file" 1000000000 "$art"
measure "1 GB single line" text "$line_file"
measure "1 GB single line" png "$line_file"

if [ -n "$window_bench" ]; then
  echo
  echo "The same files opened in the window (big_file_bench)"
  "$window_bench" "$art_file" "$line_file"
fi
