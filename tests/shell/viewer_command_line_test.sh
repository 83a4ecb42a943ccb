#!/usr/bin/env bash
# The real vorn-viewer's command line, with no display:
# - an unknown option ends it with status 2 and one line on stderr, before
#   Qt starts, for the window as for an export;
# - Qt's own options go with an export;
# - --encoding reads the file in that encoding instead of the one forced for
#   that file in the viewer, which an export uses otherwise (else Auto);
# - after --, an argument named --help is a file, for an export and for the
#   window (which opens it: it shows up in the recent files).
# Run under scratch_config.sh: XDG_CONFIG_HOME is a scratch folder.
# Usage: viewer_command_line_test.sh VIEWER
set -euo pipefail
test_name="command-line test"
. "$(dirname "$0")/viewer_scratch.sh"

# Code page 437 art; the same text as UTF-8.
printf '\xC9\xCD\xBB caf\x82\r\nline 2' >art.nfo
printf '\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 caf\xC3\xA9\nline 2' >art.expected

# Unknown options: status 2, one line naming the option, nothing written.
# Each case: the option, then the arguments around it.
while read -r option arguments; do
  status=0
  # shellcheck disable=SC2086
  nodisplay ${arguments/OPTION/$option} >out 2>err || status=$?
  [ "$status" -eq 2 ] || fail "'$arguments' with $option exits with $status, not 2"
  [ "$(wc -l <err)" -eq 1 ] || fail "$option printed $(wc -l <err) lines: $(cat err)"
  grep -qxF -- "vorn-viewer: unknown option $option (see --help)" err ||
    fail "$option printed: $(cat err)"
  [ ! -s out ] || fail "$option printed on stdout: $(cat out)"
  [ ! -e out.txt ] || fail "$option let the export write"
done <<'EOF_CASES'
--bogus OPTION
--verison OPTION
-x OPTION
--verison -platform offscreen OPTION
--bogus art.nfo OPTION
--bogus --export-text out.txt art.nfo OPTION
-hv OPTION --export-text out.txt art.nfo
EOF_CASES

# Qt's options with an export.
nodisplay -platform offscreen --export-text out.txt art.nfo 2>err ||
  fail "-platform offscreen --export-text exits with $?: $(cat err)"
cmp -s out.txt art.expected || fail "-platform offscreen --export-text wrote $(od -c out.txt)"
[ ! -s err ] || fail "the export printed: $(cat err)"
nodisplay --export-png out.png -style fusion art.nfo -reverse 2>err ||
  fail "--export-png with -style and -reverse exits with $?: $(cat err)"
[ "$(head -c 4 out.png | od -An -tx1 | tr -d ' ')" = "89504e47" ] || fail "out.png is no PNG"

# --encoding: GBK bytes for "中文 nfo" read as GBK, and otherwise as the
# encoding forced for the file says (Auto, the default, reads so few of them
# as code page 437).
printf '\xD6\xD0\xCE\xC4 nfo\r\n' >gbk.nfo
gbk_text=$(printf '\xE4\xB8\xAD\xE6\x96\x87 nfo\n')
cp437_text=$(printf '\xE2\x95\x93\xE2\x95\xA8\xE2\x95\xAC\xE2\x94\x80 nfo\n')
export_text() { rm -f gbk.txt && nodisplay --export-text gbk.txt "$@" gbk.nfo && cat gbk.txt; }
[ "$(export_text --encoding gbk)" = "$gbk_text" ] || fail "--encoding gbk: $(od -c gbk.txt)"
[ "$(export_text --encoding=GBK)" = "$gbk_text" ] || fail "--encoding=GBK: $(od -c gbk.txt)"
[ "$(export_text)" = "$cp437_text" ] || fail "without --encoding: $(od -c gbk.txt)"
mkdir -p "$(dirname "$settings")"
printf '[General]\nrecentFiles\\size=1\nrecentFiles\\1\\path=%s\nrecentFiles\\1\\encoding=gbk\n' \
  "$PWD/gbk.nfo" >"$settings"
[ "$(export_text)" = "$gbk_text" ] || fail "the forced gbk: $(od -c gbk.txt)"
[ "$(export_text --encoding cp437)" = "$cp437_text" ] || fail "--encoding over the remembered one"
rm -f "$settings"
status=0
nodisplay --export-text gbk.txt --encoding latin9 gbk.nfo 2>err || status=$?
[ "$status" -eq 2 ] || fail "--encoding latin9 exits with $status, not 2"
grep -qx 'vorn-viewer: unknown encoding latin9; --encoding takes auto, cp437, utf-8, utf-16, windows-1252, iso-8859-1, gbk, big5, shift_jis (see --help)' err ||
  fail "--encoding latin9 printed: $(cat err)"

# A picture too wide (one line in one row, as --columns 0 asks): refused
# before decoding when a count of the bytes can tell (plain text), after it
# otherwise (UTF-16); nothing written either way.
perl -e 'print "a" x 166667' >wide.nfo
perl -e 'print "\xFF\xFE", "a\0" x 166667' >wide16.nfo
for file in wide.nfo wide16.nfo; do
  status=0
  nodisplay --export-png wide.png --columns 0 "$file" 2>"$file.err" || status=$?
  [ "$status" -eq 1 ] || fail "$file: the wide picture exits with $status, not 1"
  [ ! -e wide.png ] || fail "$file: the wide picture was written"
  [ "$(wc -l <"$file.err")" -eq 1 ] || fail "$file: $(cat "$file.err")"
done
grep -q '^vorn-viewer: The picture would be at least 1000002 pixels wide' wide.nfo.err ||
  fail "wide.nfo is not refused before decoding: $(cat wide.nfo.err)"
grep -q '^vorn-viewer: The picture would be 1000002 x 12 pixels' wide16.nfo.err ||
  fail "wide16.nfo is not refused after decoding: $(cat wide16.nfo.err)"
# Without --columns the same line wraps at 80 columns and is written.
nodisplay --export-png wide.png wide.nfo || fail "wide.nfo at 80 columns exits with $?"
# 2084 rows of 80 cells; the size is read from the PNG header (bytes 16-23).
[ "$(od -An -tx1 -j16 -N8 wide.png | tr -d ' \n')" = "000001e0000061b0" ] ||
  fail "wide.nfo at 80 columns is not 480 x 25008 pixels"

# A file named --help after --.
cp art.nfo ./--help
rm -f out.txt
nodisplay --export-text out.txt -- --help >out 2>err || fail "-- --help export exits with $?"
cmp -s out.txt art.expected || fail "the export of the file --help wrote $(od -c out.txt)"
! grep -q '^Usage:' out || fail "-- --help printed the help"
# The window opens it, which puts it first in the recent files.
rm -f "$settings"
window_remembers "$work/--help" -- --help ||
  fail "the window did not open the file --help: $(cat window.log)"
! grep -q '^Usage:' window.log || fail "the window printed the help"
echo "command-line test passed"
