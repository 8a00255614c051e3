#!/usr/bin/env bash
# Configures (once) and builds the program, the tests and the PE files into build/.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ORV_BUILD_DIR:-$ROOT/build}
if [ ! -f "$BUILD/build.ninja" ]; then
  # A compiler cache, where one is installed, makes a rebuild in a second checkout cheap.
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/winelib.cmake" \
    "${launcher[@]}" >/dev/null
fi
cmake --build "$BUILD" -j "${ORV_BUILD_JOBS:-$(nproc)}"
