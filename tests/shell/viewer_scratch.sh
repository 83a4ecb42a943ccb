# What the scripts that run the real vorn-viewer share, sourced with the
# viewer as $1 and the test's name in $test_name: a scratch folder as the
# working folder ($work, removed at exit with any window still running),
# fail, nodisplay, and a window run until it remembers a file.
# Run under scratch_config.sh: XDG_CONFIG_HOME is a scratch folder.
viewer=$(realpath "$1")
work=$(mktemp -d)
viewer_pid=""
cleanup() {
  [ -z "$viewer_pid" ] || kill "$viewer_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$test_name failed: $*"; exit 1; }
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$viewer" "$@"; }
settings="$XDG_CONFIG_HOME/vorn/vorn-viewer.conf"
cd "$work"

# Runs the window on the offscreen platform with the arguments after the
# first, its output in window.log, until the settings file holds the text
# $1 (it has opened a file and remembered it), then ends it. False when it
# did not within 20 s.
window_remembers() {
  local text=$1 found=1
  shift
  # env itself becomes the viewer, so that its pid is the viewer's to end.
  SDL_AUDIODRIVER=dummy env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$viewer" \
    -platform offscreen "$@" >window.log 2>&1 &
  viewer_pid=$!
  for _ in $(seq 200); do
    grep -qF -- "$text" "$settings" 2>/dev/null && break
    kill -0 "$viewer_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -qF -- "$text" "$settings" 2>/dev/null && found=0
  kill "$viewer_pid" 2>/dev/null || true
  wait "$viewer_pid" 2>/dev/null || true
  viewer_pid=""
  return $found
}
