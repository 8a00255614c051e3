#!/usr/bin/env bash
# Builds everything and runs every test under Xvfb with one private Wine prefix for the run.
# ORV_QUICK=1 runs each test program whole (one Wine process a program, not one a test case):
# much faster, for checking a change before it lands; without it every test case runs alone.
# ORV_LANES=1 runs the tests through scripts/testrun.py instead: every program whole, in
# parallel lanes of their own display, Wine server and prefix, nothing retried (-R/-E select
# cases there too).
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ORV_BUILD_DIR:-$ROOT/build}
"$ROOT/scripts/build.sh" || exit 1
if [ "${ORV_LANES:-0}" = 1 ]; then
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  exec python3 "$ROOT/scripts/testrun.py" "$BUILD" "$ROOT" "$@"
fi
export WINEPREFIX="$BUILD/wineprefix"
export ORV_WINEPREFIX="$WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$BUILD/test-tmp"
# A build folder keeps its prefix between runs (creating one costs a lot); every run starts from
# fresh program settings and data. ORV_FRESH_PREFIX=1 makes a new prefix.
[ "${ORV_FRESH_PREFIX:-0}" = 1 ] && rm -rf "$WINEPREFIX"
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  build=$1; shift
  . "$(dirname "$0")/wineprefix.sh"
  orv_make_prefix || exit 1
  wineserver -p                            # one server for the whole run
  wine reg add "HKCU\\Software\\Wine\\WineDbg" /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  # no window manager runs under Xvfb: unmanaged windows hide at once instead of waiting 2 s for one
  wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wine reg delete "HKCU\\Software\\Quelvar" /f >/dev/null 2>&1
  rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Quelvar "$WINEPREFIX"/drive_c/users/*/AppData/Local/Quelvar \
         "$WINEPREFIX"/drive_c/users/*/Temp/* "$WINEPREFIX"/drive_c/users/*/AppData/Local/Temp/* 2>/dev/null
  wineboot </dev/null >/dev/null 2>&1      # start Wine services now, not inside a test (they would hold the pipes)
  # every test program shares one screen and one focus, and the processor-time bounds of the
  # hostile-file tests run beside the other programs: a test that fails (or hangs) once on a
  # loaded machine runs once more, and fails the run only when it fails again
  if [ "${ORV_QUICK:-0}" = 1 ]; then
    "$0.quick" "$build"; rc=$?
  else
    ctest --test-dir "$build" --output-on-failure --timeout 120 --repeat until-pass:2 -j "${ORV_TEST_JOBS:-$(nproc)}" "$@"; rc=$?
  fi
  wineserver -k
  exit $rc' "$ROOT/scripts/test" "$BUILD" "$@"
