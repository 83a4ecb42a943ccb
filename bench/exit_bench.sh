#!/usr/bin/env bash
# How long the viewer takes to end after File > Exit (Ctrl+X) with the music
# playing (SDL's disk driver writes it to a scratch file) and text copied to
# the clipboard and read back by another program (xclip), under Xvfb and
# openbox. For each run it prints the milliseconds from the key to the
# window gone and to the process ended, and between the two; then the
# median and the largest of each. The key's way through xdotool and the X
# server, and the polling, are in the first two figures.
# With --manager, a stand-in clipboard manager (clipboard_manager_stub.py)
# owns CLIPBOARD_MANAGER and takes the text over at exit, as a desktop's
# manager does; the run then also checks that the copied text can still be
# read after the viewer has ended.
# With --file FILE the viewer shows that file instead of vorn.nfo (a big one
# makes a copy that goes over X in increments).
# --slow-manager MS makes the manager wait that long before it reads the
# text, --mute-manager makes it never answer.
# Usage: bench/exit_bench.sh VIEWER [RUNS] [--manager | --slow-manager MS | --mute-manager]
#                            [--no-copy] [--file FILE]
set -euo pipefail
viewer=$(realpath "$1") runs=${2:-5}
shift $(($# < 2 ? $# : 2))
manager=0 manager_options=() copy=1 file=""
while [ $# -gt 0 ]; do
  case $1 in
    --manager) manager=1 ;;
    --mute-manager) manager=1 manager_options+=(--mute) ;;
    --slow-manager) manager=1 manager_options+=(--delay "$2"); shift ;;
    --no-copy) copy=0 ;;
    --file) file=$(realpath "$2"); shift ;;
  esac
  shift
done
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/shell/xvfb.sh"  # start_xvfb
for tool in Xvfb openbox xclip xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "exit_bench: needs $tool (apt-get install xvfb openbox xclip xdotool x11-utils)"; exit 2; }
done
work=$(mktemp -d)
xvfb_pid="" wm_pid="" manager_pid="" viewer_pid=""
cleanup() {
  set +e
  for pid in $viewer_pid $manager_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/config"
export XDG_CONFIG_HOME="$work/config"
cp "${file:-$root/vorn.nfo}" "$work/vorn.nfo"
start_xvfb "$work" 1280x1024x24
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
if [ "$manager" = 1 ]; then
  /usr/bin/python3 "$root/bench/clipboard_manager_stub.py" "${manager_options[@]}" >"$work/manager.log" 2>&1 &
  manager_pid=$!
fi
sleep 1

now_ms() { date +%s%3N; }
window_ms=() end_ms=() after_ms=()
for run in $(seq "$runs"); do
  (cd "$work" && exec env QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
    "$viewer") >>"$work/viewer.log" 2>&1 &
  viewer_pid=$!
  for _ in $(seq 300); do
    xwininfo -name "Vorn NF0 Viewer v1.1" >"$work/window" 2>/dev/null && grep -q IsViewable "$work/window" && break
    sleep 0.1
  done
  id=$(awk '/Window id:/ { print $4; exit }' "$work/window")
  sleep 1
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
  if [ "$copy" = 1 ]; then
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    copied=$(timeout 5 xclip -o -selection clipboard | wc -c)
    [ "$copied" -gt 100 ] || { echo "run $run: the copy did not reach xclip ($copied bytes)"; exit 1; }
  fi
  start=$(now_ms)
  xdotool key ctrl+x
  gone=""
  while kill -0 "$viewer_pid" 2>/dev/null; do
    if [ -z "$gone" ] && ! xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then gone=$(now_ms); fi
    sleep 0.005
  done
  ended=$(now_ms)
  wait "$viewer_pid" 2>/dev/null || true
  viewer_pid=""
  [ -n "$gone" ] || gone=$ended
  window_ms+=($((gone - start)))
  end_ms+=($((ended - start)))
  after_ms+=($((ended - gone)))
  kept=""
  if [ "$manager" = 1 ] && [ "$copy" = 1 ]; then
    kept=", $( (timeout 5 xclip -o -selection clipboard 2>/dev/null || true) | wc -c) bytes still on the clipboard"
  fi
  echo "run $run: window gone after $((gone - start)) ms, process ended after $((ended - start)) ms" \
    "($((ended - gone)) ms after the window)$kept"
done
summary() {  # summary NAME VALUES...
  local name=$1; shift
  sorted=($(printf '%s\n' "$@" | sort -n))
  echo "$name: median ${sorted[$((${#sorted[@]} / 2))]} ms, largest ${sorted[-1]} ms"
}
summary "window gone" "${window_ms[@]}"
summary "process ended" "${end_ms[@]}"
summary "from window gone to process ended" "${after_ms[@]}"
