#!/usr/bin/env bash
# vorn-viewer --help and --version with no display at all: each prints its
# text to stdout and exits 0 (also after a Qt option), and exits 1 when stdout
# cannot be written. Without them the same environment makes Qt give up, which
# shows that there really is no display to fall back on.
# Usage: viewer_no_display_test.sh VIEWER
set -euo pipefail
viewer=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "no-display test failed: $*"; exit 1; }
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$viewer" "$@"; }

nodisplay --help >"$work/help" 2>"$work/err" || fail "--help exits with $?"
head -n 1 "$work/help" | grep -q '^Usage: vorn-viewer ' || fail "--help: $(head -n 1 "$work/help")"
[ ! -s "$work/err" ] || fail "--help wrote to stderr: $(cat "$work/err")"
for arguments in "-h" "-platform xcb --help"; do
  # shellcheck disable=SC2086
  nodisplay $arguments >"$work/out" 2>&1 || fail "$arguments exits with $?"
  cmp -s "$work/help" "$work/out" || fail "$arguments does not print the help"
done
for arguments in "--version" "-platform xcb --version" "file.nfo --version"; do
  # shellcheck disable=SC2086
  out=$(nodisplay $arguments 2>&1) || fail "$arguments exits with $?"
  [[ "$out" =~ ^vorn-viewer\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$arguments prints '$out'"
done

status=0
nodisplay --help >/dev/full 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "--help into a full device exits with $status, not 1"
status=0
nodisplay --version >&- 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "--version with stdout closed exits with $status, not 1"

status=0
(cd "$work" && timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  "$viewer" -platform xcb) >"$work/run" 2>&1 || status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] ||
  fail "without a display and without --help the viewer exited with $status"
! grep -q '^Usage:' "$work/run" || fail "the viewer printed its help unasked"
echo "no-display test passed"
