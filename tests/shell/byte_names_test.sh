#!/usr/bin/env bash
# File names are bytes: a name that is not valid UTF-8 reaches its own file,
# never the one Qt's decoding would name (each bad byte made U+FFFD), in every
# export that goes through the window program and in the window itself. The
# scratch folder holds decoys named with the bytes of U+FFFD; each case checks
# that the one file asked for is written as it should be and that nothing
# else in the folder changed (hashes before and after).
# Usage: byte_names_test.sh VIEWER
set -euo pipefail
test_name="byte names test"
. "$(dirname "$0")/viewer_scratch.sh"
snapshot() { find . -print0 | LC_ALL=C sort -z | xargs -0 sha256sum 2>/dev/null || true; }

ff=$'\xff'
fffd=$'\xef\xbf\xbd'
printf 'hello\r\n' >a.nfo
echo PRECIOUS >"$fffd.txt"
printf 'DECOY\r\n' >"$fffd.nfo"
# A CJK character: its picture needs the window program's fallback fonts.
printf '\xe4\xb8\xad REAL\r\n' >"$ff.nfo"
printf 'REAL\r\n' >"plain$ff.nfo"
mkdir out
echo PRECIOUS >"out/$fffd.nfo.png"

# Each case: the file the export is to write, what it must hold (a text to
# find in it, or PNG), then the arguments. Names are written with $'...'.
while IFS='|' read -r target expect arguments; do
  eval "target=$target"
  eval "set -- $arguments"
  rm -f -- "$target"
  before=$(snapshot)
  status=0
  nodisplay "$@" >out.log 2>err.log || status=$?
  mv err.log err.keep
  rm -f out.log
  [ "$status" -eq 0 ] || fail "$arguments exits with $status: $(cat err.keep)"
  [ -f "$target" ] || fail "$arguments did not write $(printf %q "$target")"
  if [ "$expect" = PNG ]; then
    [ "$(head -c 4 -- "$target" | od -An -tx1 | tr -d ' ')" = "89504e47" ] ||
      fail "$arguments wrote no PNG"
  else
    grep -q -- "$expect" "$target" || fail "$arguments wrote: $(od -c "$target")"
  fi
  rm -f -- "$target" err.keep
  [ "$(snapshot)" = "$before" ] || fail "$arguments changed another file"
done <<'EOF_CASES'
$'\xff.txt'|hello|--export-text $'\xff.txt' a.nfo
t.txt|REAL|--export-text t.txt $'\xff.nfo'
t.txt|REAL|--export-text t.txt $'plain\xff.nfo'
$'\xff.png'|PNG|--export-png $'\xff.png' $'\xff.nfo'
$'out/\xff.nfo.png'|PNG|--export-png-dir out $'\xff.nfo'
$'out/plain\xff.nfo.png'|PNG|--export-png-dir out $'plain\xff.nfo'
EOF_CASES

# The window opens the file by its bytes and remembers it so: the recent
# entry reads back to the same bytes (escaped, as the value is not UTF-8).
rm -f "$settings"
before=$(snapshot)
entry="recentFiles\\1\\path=bytes:$work/%FF.nfo"
window_remembers "$entry" "$ff.nfo" ||
  fail "the window did not remember $entry: $(cat "$settings" 2>/dev/null) $(cat window.log)"
rm -f window.log
[ "$(snapshot)" = "$before" ] || fail "the window changed a file"
echo "byte names test passed"
