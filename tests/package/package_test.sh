#!/usr/bin/env bash
# Builds the Debian package from the build directory with CPack and checks it
# as a user's machine would take it: its control fields and dependencies, the
# exact list of files with owners and modes, the programs and manual pages
# unpacked into a scratch root, and lintian with no errors or warnings.
# Usage: package_test.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack=$1 build=$(realpath "$2") version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test failed: $*"; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
arch=$(dpkg --print-architecture)
deb="$work/out/vorn-viewer_${version}-1_${arch}.deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no package named $(basename "$deb")"; }

# Control fields.
field() { dpkg-deb --field "$deb" "$1"; }
for expected in "Package=vorn-viewer" "Version=${version}-1" "Architecture=$arch" \
  "Section=utils" "Priority=optional"; do
  [ "$(field "${expected%%=*}")" = "${expected#*=}" ] ||
    fail "${expected%%=*} is '$(field "${expected%%=*}")', not '${expected#*=}'"
done
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer '$(field Maintainer)'"
description=$(field Description)
[ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] || fail "no long description"

# Dependencies: the libraries dpkg-shlibdeps found, Qt's platform plugins,
# the about window's fonts and the fallback fonts of the text, nothing from a development or sanitizer package,
# and every one of them satisfied by what is installed here.
depends=$(field Depends)
names=$(printf '%s\n' "$depends" | tr ',' '\n' | sed -e 's/^ *//' -e 's/ .*//' | sort)
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libsdl2-2.0-0 \
  libjpeg62-turbo libpng16-16 qt6-qpa-plugins fonts-liberation2 fonts-comic-neue fonts-dejavu-core \
  fonts-unifont; do
  grep -qxF "$needed" <<<"$names" || fail "Depends has no $needed: $depends"
done
# The CJK bitmap font is recommended: policy keeps X font packages out of
# Depends.
[ "$(field Recommends)" = "xfonts-wqy" ] || fail "Recommends: $(field Recommends)"
if grep -E -e '-dev$' -e '^lib(a|ub|t)san' <<<"$names"; then fail "Depends: $depends"; fi
[[ "$depends" != *"|"* ]] || fail "alternatives in Depends are not checked here: $depends"
while IFS= read -r relation; do
  relation=${relation# }
  name=${relation%% *}
  state=$(dpkg-query -W -f='${db:Status-Abbrev}|${Version}' "$name" 2>/dev/null) || state=""
  [[ "$state" == "ii "* ]] || fail "dependency $name is not installed here"
  installed=${state#*|}
  if [[ "$relation" =~ \((.+)\ (.+)\) ]]; then
    dpkg --compare-versions "$installed" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" ||
      fail "installed $name $installed does not satisfy '$relation'"
  fi
done < <(tr ',' '\n' <<<"$depends")

# The files: exactly these, owned by root, programs 0755, the rest 0644, and
# every directory 0755.
cat >"$work/expected" <<'LIST'
-rwxr-xr-x ./usr/bin/vorn-render
-rwxr-xr-x ./usr/bin/vorn-viewer
-rwxr-xr-x ./usr/libexec/vorn-viewer/vorn-viewer-window
-rw-r--r-- ./usr/libexec/vorn-viewer/vorn-picture-export.so
-rw-r--r-- ./usr/share/applications/vorn-viewer.desktop
-rw-r--r-- ./usr/share/doc/vorn-viewer/changelog.Debian.gz
-rw-r--r-- ./usr/share/doc/vorn-viewer/copyright
-rw-r--r-- ./usr/share/doc/vorn-viewer/vga_8x16_LICENSE.txt
-rw-r--r-- ./usr/share/doc/vorn-viewer/vorn_pixel_OFL.txt
-rw-r--r-- ./usr/share/icons/hicolor/16x16/apps/vorn-viewer.png
-rw-r--r-- ./usr/share/icons/hicolor/22x22/apps/vorn-viewer.png
-rw-r--r-- ./usr/share/icons/hicolor/24x24/apps/vorn-viewer.png
-rw-r--r-- ./usr/share/icons/hicolor/32x32/apps/vorn-viewer.png
-rw-r--r-- ./usr/share/icons/hicolor/48x48/apps/vorn-viewer.png
-rw-r--r-- ./usr/share/icons/hicolor/64x64/apps/vorn-viewer.png
-rw-r--r-- ./usr/share/icons/hicolor/128x128/apps/vorn-viewer.png
-rw-r--r-- ./usr/share/icons/hicolor/256x256/apps/vorn-viewer.png
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/vorn-viewer.svg
-rw-r--r-- ./usr/share/lintian/overrides/vorn-viewer
-rw-r--r-- ./usr/share/man/man1/vorn-render.1.gz
-rw-r--r-- ./usr/share/man/man1/vorn-viewer.1.gz
-rw-r--r-- ./usr/share/mime/packages/vorn-viewer.xml
-rw-r--r-- ./usr/share/thumbnailers/vorn-viewer.thumbnailer
LIST
dpkg-deb --contents "$deb" >"$work/contents"
awk '$1 !~ /^d/ { print $1, $6 }' "$work/contents" | LC_ALL=C sort -k2 >"$work/files"
diff -u <(LC_ALL=C sort -k2 "$work/expected") "$work/files" || fail "the package's files differ from the list above"
awk '$2 != "root/root" || ($1 ~ /^d/ && $1 != "drwxr-xr-x")' "$work/contents" >"$work/odd"
[ ! -s "$work/odd" ] || { cat "$work/odd"; fail "entries not owned by root or directories not 0755"; }

# Unpacked: the programs run from there (no display: --version and --help
# must not need one), the version is the package's, the changelog's latest
# entry is this version, and each manual page has an item (a .TP heading) for
# every option that its program's --help lists.
root="$work/root"
dpkg-deb -x "$deb" "$root"
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
[ "$("${nodisplay[@]}" "$root/usr/bin/vorn-viewer" --version)" = "vorn-viewer $version" ] ||
  fail "vorn-viewer --version does not say $version"
[ "$(zcat "$root/usr/share/doc/vorn-viewer/changelog.Debian.gz" | head -n 1 | cut -d' ' -f1-2)" = \
  "vorn-viewer (${version}-1)" ] || fail "the changelog's latest entry is not ${version}-1"
for program in vorn-viewer vorn-render; do
  help=$("${nodisplay[@]}" "$root/usr/bin/$program" --help) || fail "$program --help"
  page=$(zcat "$root/usr/share/man/man1/$program.1.gz" | sed 's/\\-/-/g')
  grep -q "^\.TH .* \"vorn-viewer $version\"" <<<"$page" || fail "$program.1 is not for version $version"
  for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    awk -v option="$option" '
      previous == ".TP" && /^\.B/ {
        for (i = 2; i <= NF; ++i) if ($i == option || $i == "\"" option "\"") found = 1
      }
      { previous = $0 }
      END { exit !found }' <<<"$page" || fail "$program.1 has no item for $option"
  done
done

# The thumbnailer: its Exec line, from the installed file, run the way
# GNOME's file manager runs it (on an NFO, ANSI art and XBin), under bubblewrap: /usr read-only, no
# network, no home, a clean environment, the input read-only and only the
# output's folder writable. The package's /usr is bound read-only beside the
# system's (a file cannot be added to a read-only /usr), first on PATH, so
# that the programs find each other as installed. Each PNG is at most %s pixels on its longer side.
thumbnailer="$root/usr/share/thumbnailers/vorn-viewer.thumbnailer"
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
[[ "$exec_line" == "vorn-viewer "*%s*%i*%o* ]] || fail "the thumbnailer's Exec line: '$exec_line'"
grep -qx 'MimeType=.*text/x-nfo;.*' "$thumbnailer" || fail "the thumbnailer takes no text/x-nfo"
command -v bwrap >/dev/null || fail "bwrap is not installed (tools/install-deps.sh installs it)"
if ! bwrap --ro-bind / / --unshare-all true 2>"$work/bwrap.log"; then
  cat "$work/bwrap.log"
  fail "bwrap cannot make its namespaces on this machine"
fi
input="$work/thumb-in" output="$work/thumb-out"
mkdir -p "$input" "$output"
# Art of our own: an NFO of long lines, ANSI art taller than wide, and XBin.
{
  for line in $(seq 1 60); do printf '%*sÛÛ±° line %d
' $((line % 30)) '' "$line"; done
} >"$input/art.nfo"
{
  for line in $(seq 1 120); do
    printf '[%dm[1;3%dm%s[0m
' $((40 + line % 8)) $((line % 7))       "$(printf 'Ü%.0s' $(seq 1 80))"
  done
} >"$input/art.ans"
# XBin: 80 x 60 cells of shaded blocks in every colour, no palette or font.
{
  printf 'XBIN\x1a\x50\x00\x3c\x00\x10\x00'
  for cell in $(seq 0 4799); do printf "\\x$(printf %02x $((176 + cell % 3)))\\x$(printf %02x $((cell % 256)))"; done
} >"$input/art.xb"
sandbox=(bwrap --ro-bind /usr /usr --ro-bind "$root/usr" /package/usr
  --ro-bind-try /etc/ld.so.cache /etc/ld.so.cache --ro-bind-try /etc/alternatives /etc/alternatives
  --proc /proc --dev /dev --tmpfs /tmp --symlink usr/lib /lib --symlink usr/lib64 /lib64
  --symlink usr/bin /bin --symlink usr/sbin /sbin --unshare-all --die-with-parent --clearenv
  --setenv PATH /package/usr/bin:/usr/bin:/bin)
for name in art.nfo art.ans art.xb; do
  for size in 128 256; do
    out="$output/$name-$size.png"
    read -r -a words <<<"$exec_line"
    command=()
    for word in "${words[@]}"; do
      case $word in
        %s) command+=("$size") ;;
        %i) command+=("/input/$name") ;;
        %o) command+=("/output/$(basename "$out")") ;;
        *) command+=("$word") ;;
      esac
    done
    "${sandbox[@]}" --ro-bind "$input/$name" "/input/$name" --bind "$output" /output \
      "${command[@]}" 2>"$work/thumb.log" || { cat "$work/thumb.log"; fail "thumbnailer on $name"; }
    [ -s "$out" ] || fail "the thumbnailer wrote no picture for $name"
    read -r width height < <(python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print(*struct.unpack(">II", data[16:24]))' "$out") || fail "$name's thumbnail is not a PNG"
    longer=$((width > height ? width : height))
    [ "$longer" -le "$size" ] && [ "$longer" -ge $((size / 2)) ] ||
      fail "$name's thumbnail at $size is $width x $height"
    echo "thumbnail: $name at $size: $width x $height"
  done
done

# lintian, with the package's own overrides.
command -v lintian >/dev/null || fail "lintian is not installed (tools/install-deps.sh installs it)"
status=0
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"

echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, Depends: $depends"
echo "package test passed"
