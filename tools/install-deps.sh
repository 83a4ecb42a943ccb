#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing.
# Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libsdl2-dev libjpeg62-turbo-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth imagemagick sox x11-utils xdotool xclip python3-xlib fonts-dejavu-core
  fonts-liberation2 fonts-comic-neue desktop-file-utils shared-mime-info lintian bubblewrap
  libicu-dev libxcb1-dev libpng-dev xfonts-wqy fonts-unifont
  clang libclang-rt-14-dev
  libopenmpt-dev libarchive-dev
)
# libopenmpt-dev above: the viewer plays users' own modules through it (never
# inside player/). libarchive-dev: packs (zip, 7z, RAR, LHA, tar) are read
# through it.
# make bench: the peer players (libraries, and openmpt123 for the
# whole-program comparison), callgrind, and X Damage for timing the viewer's
# first drawing.
if [ "${VORN_BENCH_DEPS:-0}" = 1 ]; then
  packages+=(libopenmpt-dev libxmp-dev openmpt123 valgrind libxdamage-dev openbox ansilove)
fi
# make bench-ansi and make bench-png: the scene's ANSI renderer, the viewer's
# peer (measured, never a dependency).
if [ "${VORN_ANSI_BENCH_DEPS:-0}" = 1 ]; then
  packages+=(ansilove)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
