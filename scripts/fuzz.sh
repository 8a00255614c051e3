#!/usr/bin/env bash
# Long fuzzing rounds of every reader of outside files (tests/fuzz/): builds, then runs the
# harness once per reader, a few readers at a time, each through ORV_FUZZ_INPUTS inputs (default
# 100000) or ORV_FUZZ_SECONDS seconds (default 3600) from seed ORV_FUZZ_SEED (default: the time).
# Inputs that crash a reader, hang, run past the time bound or make memory rise past the bound
# are written to tests/data/fuzz/ and become regression cases of the suite. One log a reader
# goes to build/fuzz/<reader>.log; the summary lines are printed at the end.
# ORV_FUZZ_JOBS (default 3) rounds run at a time, each on one processor; the installer's payload
# reader is one of them.
#   scripts/fuzz.sh [READER...]      (names as in tests/fuzz/FuzzReaders.cpp, '-' written '_';
#                                     "payload" for the installer's payload reader)
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ORV_BUILD_DIR:-$ROOT/build}
[ "${ORV_SKIP_BUILD:-0}" = 1 ] || "$ROOT/scripts/build.sh" || exit 1
export ORV_FUZZ_INPUTS=${ORV_FUZZ_INPUTS:-100000}
export ORV_FUZZ_SECONDS=${ORV_FUZZ_SECONDS:-3600}
export ORV_FUZZ_SEED=${ORV_FUZZ_SEED:-$(date +%s)}
export WINEPREFIX=${WINEPREFIX:-$BUILD/wineprefix}
export ORV_WINEPREFIX="$WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$BUILD/fuzz"
prog="$BUILD/tests/test_fuzz.exe.so"
readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
  mapfile -t readers < <("$ROOT/cmake/wine-run.sh" "$prog" --gtest_list_tests 2>/dev/null |
                         sed -n 's/^  NoCrashHangOrOverBudgetInput\/\([A-Za-z0-9_]*\).*/\1/p')
fi
jobs=${ORV_FUZZ_JOBS:-3}
echo "fuzz: seed $ORV_FUZZ_SEED, ${#readers[@]} readers, $ORV_FUZZ_INPUTS inputs or $ORV_FUZZ_SECONDS s each, $jobs at a time"
# the installer's payload reader is a PE program of its own: one more job of the queue, run
# with all readers or when named ("payload")
payload=1
if [ $# -gt 0 ]; then
  payload=0
  kept=()
  for r in "${readers[@]}"; do
    if [ "$r" = payload ]; then payload=1; else kept+=("$r"); fi
  done
  readers=("${kept[@]}")
fi
queue=("${readers[@]}")
[ "$payload" = 1 ] && queue+=(payload)
for r in "${queue[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 2; done
  if [ "$r" = payload ]; then
    ( "$ROOT/cmake/wine-run.sh" "$BUILD/pe-i686/payload_fuzz_test.exe" \
        >"$BUILD/fuzz/payload.log" 2>&1; echo "exit $?" >>"$BUILD/fuzz/payload.log" ) &
  else
    ( "$ROOT/cmake/wine-run.sh" "$prog" --gtest_filter="Readers/FuzzRound.NoCrashHangOrOverBudgetInput/$r" \
        >"$BUILD/fuzz/$r.log" 2>&1; echo "exit $?" >>"$BUILD/fuzz/$r.log" ) &
  fi
done
wait
grep -h "^fuzz \|^fuzz: \|^exit " "$BUILD"/fuzz/*.log
