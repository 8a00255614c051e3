#!/usr/bin/env bash
# Builds and runs the program. Without a display it runs under Xvfb, takes a screenshot of the
# screen into build/screenshots/orvanta.png after a few seconds (a key press first closes the
# splash window), and closes the program. ORV_SCREEN sets the screen's size (default 1024x768;
# another size names the screenshot orvanta-WIDTHxHEIGHT.png). Files and folders named after it
# open as documents; they reach the program as full Windows paths.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ORV_BUILD_DIR:-$ROOT/build}
"$ROOT/scripts/build.sh"
export WINEPREFIX="${WINEPREFIX:-$BUILD/wineprefix-run}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
. "$ROOT/scripts/wineprefix.sh"
if [ -n "${DISPLAY:-}" ]; then
  orv_make_prefix || exit 1
  # files and folders named on the command line go to the program as full Windows paths
  for arg in "$@"; do shift; set -- "$@" "$(orv_windows_path "$arg")"; done
  # the 64-bit loader starts the program directly ("wine" may go through a 32-bit process first)
  exec "$(orv_wine64)" "$BUILD/Orvanta.exe.so" "$@"
fi
mkdir -p "$BUILD/screenshots"
SCREEN=${ORV_SCREEN:-1024x768}
case "$SCREEN" in *[!0-9x]*|x*|*x|*x*x*|"") echo "ORV_SCREEN must read WIDTHxHEIGHT" >&2; exit 2;; esac
SHOT=orvanta.png
[ "$SCREEN" = 1024x768 ] || SHOT="orvanta-$SCREEN.png"
xvfb-run -a -s "-screen 0 ${SCREEN}x24" sh -c '
  build=$1; root=$2; screen=$3; shot=$4; shift 4
  . "$root/scripts/wineprefix.sh"
  orv_make_prefix || exit 1
  # Wine draws window frames itself on its virtual desktop (Xvfb has no window manager)
  wine reg add "HKCU\\Software\\Wine\\Explorer" /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add "HKCU\\Software\\Wine\\Explorer\\Desktops" /v Default /d "$screen" /f >/dev/null 2>&1
  wineserver -w
  for arg in "$@"; do shift; set -- "$@" "$(orv_windows_path "$arg")"; done
  "$(orv_wine64)" "$build/Orvanta.exe.so" "$@" & pid=$!
  sleep "${ORV_SCREENSHOT_DELAY:-6}"
  # a key press closes the splash window, as a user would, before the picture is taken
  python3 "$root/scripts/press_key.py" Shift_L || true
  sleep 1
  import -window root "$build/screenshots/$shot"
  echo "screenshot: $build/screenshots/$shot"
  wineserver -k; wait $pid 2>/dev/null; exit 0' sh "$BUILD" "$ROOT" "$SCREEN" "$SHOT" "$@"
