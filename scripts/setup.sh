#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Orvanta needs.
# Idempotent: when everything is already installed it does nothing (no apt-get update).
set -euo pipefail

PACKAGES=(
  # Wine 8 and its Winelib tools (winegcc, wineg++, wrc)
  wine wine64 wine64-tools libwine-dev
  # build
  cmake ninja-build pkg-config g++ make
  # display for GUI tests and screenshots
  xvfb xauth imagemagick
  # tests
  libgtest-dev libgmock-dev
  # native libraries
  libfreeimage-dev libfreeimageplus-dev libpng-dev zlib1g-dev libgif-dev librsvg2-dev libopenjp2-7-dev
  # real PE outputs (installer, plug-ins, icon-library template)
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix gcc-mingw-w64-i686-posix gcc-mingw-w64-x86-64-posix
  libz-mingw-w64-dev binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  # independent tools the conformance tests and benchmarks compare against
  icoutils icnsutils python3-pil pngquant
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
