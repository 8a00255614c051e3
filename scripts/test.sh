#!/usr/bin/env bash
# Builds everything and runs every test through scripts/testrun.py: every test program whole, in
# parallel lanes, each lane with its own Xvfb display and its own Wine server and prefix, nothing
# retried. Arguments go to testrun.py (-R/-E 'Regex' select test cases, -j the lanes).
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ORV_BUILD_DIR:-$ROOT/build}
"$ROOT/scripts/build.sh" || exit 1
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# ORV_WINE32 tells the tests whether this machine runs 32-bit programs (see wineprefix.sh)
. "$ROOT/scripts/wineprefix.sh"
orv_runs_32bit || true
exec python3 "$ROOT/scripts/testrun.py" "$BUILD" "$ROOT" "$@"
