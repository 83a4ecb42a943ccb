#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build (make fuzz) for a given time each.
#   tools/run_fuzz.sh BUILD_DIR SECONDS [TARGET...]
# TARGET is xm_player, nfo_text, ansi_pieces, jpeg_image or archive (default: all five). Each target keeps a
# growing corpus in BUILD_DIR/fuzz/corpus/TARGET and starts from the seeds in
# BUILD_DIR/fuzz/seeds; inputs that crash are saved in BUILD_DIR/fuzz/crashes,
# and the whole libFuzzer output goes to BUILD_DIR/fuzz/TARGET.log. Extra
# libFuzzer options can be given in FUZZ_FLAGS. Fails when a target finds a
# crash, a leak or a hang.
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS [TARGET...]" >&2
  exit 2
fi
build=$1
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(xm_player nfo_text ansi_pieces jpeg_image archive)
root=$(cd "$(dirname "$0")/.." && pwd)

failed=0
for target in "${targets[@]}"; do
  case $target in
    xm_player) seeds=xm; extra=(-dict="$root/tests/fuzz/xm.dict") ;;
    nfo_text) seeds=nfo; extra=() ;;
    ansi_pieces) seeds=nfo; extra=() ;;
    jpeg_image) seeds=jpeg; extra=() ;;
    archive) seeds=archive; extra=() ;;
    *) echo "unknown fuzz target '$target'" >&2; exit 2 ;;
  esac
  binary=$build/tests/fuzz/fuzz_$target
  corpus=$build/fuzz/corpus/$target
  crashes=$build/fuzz/crashes
  log=$build/fuzz/$target.log
  mkdir -p "$corpus" "$crashes"
  # shellcheck disable=SC2086
  "$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$crashes/$target-" "${extra[@]}" ${FUZZ_FLAGS:-} \
    "$corpus" "$build/fuzz/seeds/$seeds" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
  units=$(find "$corpus" -type f | wc -l)
  if [ $status -eq 0 ]; then
    echo "fuzz_$target: ${runs:-?} runs in ${seconds} s (${speed:-?}/s), ${coverage:-no coverage}, corpus $units files"
  elif [ $status -eq 72 ]; then
    echo "fuzz_$target interrupted after ${runs:-?} runs, ${coverage:-no coverage}, corpus $units files"
    failed=1
  else
    echo "fuzz_$target FAILED (exit $status); inputs saved in $crashes; end of $log:"
    tail -n 60 "$log"
    failed=1
  fi
done
exit $failed
