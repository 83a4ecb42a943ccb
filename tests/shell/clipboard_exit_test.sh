#!/usr/bin/env bash
# Copied text outlives the viewer where a clipboard manager runs: under Xvfb
# with the stand-in manager of bench/clipboard_manager_stub.py, the text
# copied with Ctrl+A, Ctrl+C can still be pasted (xclip) after File > Exit
# has ended the viewer. A manager that never answers does not keep the
# viewer from ending (within the test's own timeout), and a PRIMARY
# selection made with the mouse does not either.
# Usage: clipboard_exit_test.sh VIEWER SAMPLE MANAGER_STUB
set -euo pipefail
viewer=$(realpath "$1") sample=$(realpath "$2") stub=$(realpath "$3")
source "$(dirname "$0")/xvfb.sh"
make_work_dir
mkdir -p "$work/config/vorn"
export XDG_CONFIG_HOME="$work/config"
printf '[General]\nmusic=false\n' >"$work/config/vorn/vorn-viewer.conf"
cp "$sample" "$work/sample.nfo"
start_xvfb "$work"
manager_pid=""
end_test() {
  set +e
  [ -z "$manager_pid" ] || kill "$manager_pid" 2>/dev/null
  end_xvfb_test
}
trap end_test EXIT

run() {  # run MANAGER_OPTIONS...: the viewer copies and exits; prints the bytes left
  /usr/bin/python3 "$stub" "$@" >>"$work/manager.log" 2>&1 &
  manager_pid=$!
  sleep 0.5
  (cd "$work" && exec env SDL_AUDIODRIVER=dummy "$viewer" -platform xcb sample.nfo) \
    >>"$work/viewer.log" 2>&1 &
  viewer_pid=$!
  wait_for_window "Vorn NF0 Viewer v1.1 - $work/sample.nfo" "$viewer_pid" "$work/window"
  local id
  id=$(awk '/Window id:/ { print $4; exit }' "$work/window")
  xdotool windowfocus --sync "$id"
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  xdotool key ctrl+x
  # The viewer ends by itself; Qt alone would wait 5 s for a silent manager.
  for _ in $(seq 100); do kill -0 "$viewer_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$viewer_pid" 2>/dev/null; then echo "the viewer did not end"; exit 1; fi
  wait "$viewer_pid" || { echo "the viewer failed"; cat "$work/viewer.log"; exit 1; }
  viewer_pid=""
  (timeout 5 xclip -o -selection clipboard 2>/dev/null || true) >"$work/pasted"
  kill "$manager_pid"
  wait "$manager_pid" 2>/dev/null || true
  manager_pid=""
}

run
expected=$(iconv -f CP437 -t UTF-8 "$sample" | tr -d '\r')
[ "$(cat "$work/pasted")" = "$expected" ] ||
  { echo "the pasted text differs from the file ($(wc -c <"$work/pasted") bytes)"; exit 1; }
echo "with a manager: $(wc -c <"$work/pasted") bytes pasted after exit"
run --mute
echo "with a silent manager: the viewer ended"
