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
  xvfb xauth imagemagick x11-utils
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

# Wine for 32-bit programs (the installer, the 32-bit plug-in builds), beside the 64-bit one: the
# test prefix gets its 32-bit half from it. Only where the kernel runs 32-bit programs: elsewhere
# it cannot start, and once installed "wine" starts its 32-bit loader first and fails for every
# program, so it is left out (and taken out again where an earlier set-up put it in).
. "$(dirname "$0")/wineprefix.sh"
if orv_runs_32bit; then
  PACKAGES+=(wine32:i386)
else
  echo "setup: this machine's kernel does not run 32-bit programs: Wine for 32-bit programs is" \
       "left out, and the tests of the 32-bit installer and plug-in builds are skipped"
  if dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed"; then
    echo "setup: removing wine32:i386, which cannot start here"
    $([ "$(id -u)" -ne 0 ] && echo sudo) env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q wine32:i386
  fi
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# the i386 packages need the architecture and its package lists
need_i386=0
if [ "$ORV_WINE32" = 1 ]; then
  dpkg --print-foreign-architectures | grep -qx i386 || need_i386=1
fi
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
