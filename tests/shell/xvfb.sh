# Sourced by the tests that run the real viewer under Xvfb.
#   make_work_dir         makes a scratch directory and sets work; on exit the
#                         viewer (viewer_pid, once the test sets it) and the
#                         X server are ended and the directory is removed.
#   start_xvfb WORK_DIR [SCREEN]
#                         starts a server on a free display (its screen
#                         1024x768x24 unless SCREEN says), waits until it
#                         answers and exports DISPLAY; sets xvfb_pid.
#   wait_for_window NAME PID OUT
#                         waits until a viewable window captioned NAME is
#                         on the screen (while process PID lives) and writes
#                         its xwininfo to OUT; fails after 30 s.
#   window_field OUT KEY  one field of that xwininfo (e.g. "Width").
xvfb_pid=""
viewer_pid=""
work=""

make_work_dir() {
  work=$(mktemp -d)
  trap end_xvfb_test EXIT
}

end_xvfb_test() {
  set +e
  for pid in $viewer_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}

start_xvfb() {
  local work=$1 screen=${2:-1024x768x24}
  # Xvfb picks a free display number and writes it to fd 3 once it is ready.
  # -noreset: without it the server resets when its last client leaves (the
  # readiness probe below), and a client connecting meanwhile is refused.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "Xvfb did not start"; return 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  for _ in $(seq 50); do
    xwininfo -root >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the X server does not answer"
  return 1
}

wait_for_window() {
  local name=$1 pid=$2 out=$3
  for _ in $(seq 300); do
    if xwininfo -name "$name" >"$out" 2>/dev/null && grep -q "Map State: IsViewable" "$out"; then
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "no window \"$name\" appeared"
  return 1
}

window_field() {
  awk -F: -v key="$2" '$1 ~ key { gsub(/ /, "", $2); print $2 }' "$1"
}
