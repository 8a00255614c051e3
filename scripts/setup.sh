#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Orvanta needs.
# Idempotent: when everything is already installed it does nothing (no apt-get update).
set -euo pipefail

PACKAGES=(
  # Wine 8 and its Winelib tools (winegcc, wineg++, wrc)
  wine wine64 wine64-tools libwine-dev
  # Wine for 32-bit programs (the installer, the 32-bit plug-in builds), beside the 64-bit one:
  # the test prefix gets its 32-bit half from it
  wine32:i386
  # build
  cmake ninja-build pkg-config g++ make
  # display for GUI tests and screenshots
  xvfb xauth imagemagick
  # tests
  libgtest-dev libgmock-dev
  # native libraries
  libfreeimage-dev libfreeimageplus-dev libtiff-dev libpng-dev zlib1g-dev libgif-dev librsvg2-dev libopenjp2-7-dev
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
# the i386 packages need the architecture and its package lists
need_i386=0
dpkg --print-foreign-architectures | grep -qx i386 || need_i386=1
[ ${#missing[@]} -eq 0 ] && [ $need_i386 -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ $need_i386 -eq 1 ]; then
  echo "setup: adding the i386 architecture"
  $SUDO dpkg --add-architecture i386
fi
echo "setup: installing ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
