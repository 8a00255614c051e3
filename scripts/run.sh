#!/usr/bin/env bash
# Builds and runs the program. Without a display it runs under Xvfb, takes a screenshot of the
# screen into build/screenshots/orvanta.png after a few seconds (a key press first closes the
# splash window), and closes the program.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ORV_BUILD_DIR:-$ROOT/build}
"$ROOT/scripts/build.sh"
export WINEPREFIX="${WINEPREFIX:-$BUILD/wineprefix-run}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
. "$ROOT/scripts/wineprefix.sh"
if [ -n "${DISPLAY:-}" ]; then
  orv_make_prefix || exit 1
  exec wine "$BUILD/Orvanta.exe.so" "$@"
fi
mkdir -p "$BUILD/screenshots"
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  build=$1; root=$2; shift 2
  . "$root/scripts/wineprefix.sh"
  orv_make_prefix || exit 1
  # Wine draws window frames itself on its virtual desktop (Xvfb has no window manager)
  wine reg add "HKCU\\Software\\Wine\\Explorer" /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add "HKCU\\Software\\Wine\\Explorer\\Desktops" /v Default /d 1024x768 /f >/dev/null 2>&1
  wineserver -w
  wine "$build/Orvanta.exe.so" "$@" & pid=$!
  sleep "${ORV_SCREENSHOT_DELAY:-6}"
  # a key press closes the splash window, as a user would, before the picture is taken
  python3 "$root/scripts/press_key.py" Shift_L || true
  sleep 1
  import -window root "$build/screenshots/orvanta.png"
  echo "screenshot: $build/screenshots/orvanta.png"
  wineserver -k; wait $pid 2>/dev/null; exit 0' sh "$BUILD" "$ROOT" "$@"
