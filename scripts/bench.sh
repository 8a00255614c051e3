#!/usr/bin/env bash
# Runs every benchmark program of the build (build/bench/bench_*) in one run, each beside the
# Linux tools it compares with where they are installed (wrestool and icotool from icoutils,
# icns2png and png2icns from icnsutils, pngquant), and ends with one table of the ratios they
# report: our time divided by the peer's time from the same run, with the goal where there is one.
# The machine's load average is printed before and after: ratios of one run are comparable,
# absolute times on a busy machine are not.
#   bash scripts/bench.sh [rounds]     (rounds: passed to the benchmarks that take one)
# ORV_BENCH_ONLY="startup foundfiles" runs only the named benchmarks (bench_<name>).
# With ORV_BENCH_BASELINE=DIR (a copy of an earlier run's build/bench-logs) the table also shows
# each comparison's ratio in that run, for checking that nothing got slower.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ORV_BUILD_DIR:-$ROOT/build}
ROUNDS=${1:-}
BASELINE=${ORV_BENCH_BASELINE:-}
[ -d "$BUILD/bench" ] || { echo "no benchmarks in $BUILD/bench: run scripts/build.sh first"; exit 1; }
export WINEPREFIX=${WINEPREFIX:-$BUILD/wineprefix-bench}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
. "$ROOT/scripts/wineprefix.sh"
# the benchmarks are 64-bit programs and start 64-bit programs (ours and their peers): all of them
# by the 64-bit loader, so that no process pays a detour through the 32-bit one
ORV_WINE64=$(orv_wine64)
export ORV_WINE64
LOGS="$BUILD/bench-logs"
if [ "${ORV_BENCH_INNER:-0}" != 1 ]; then
  rm -rf "$LOGS"; mkdir -p "$LOGS"
  for tool in wrestool icotool icns2png png2icns pngquant; do
    command -v "$tool" >/dev/null || echo "note: $tool is not installed; its comparisons are left out"
  done
fi

run_all() {
  [ -f "$WINEPREFIX/system.reg" ] || { wineboot -i </dev/null >/dev/null 2>&1; wineserver -w; }
  wineserver -p   # one Wine server for the whole run, so that every process starts alike
  # under the script's own Xvfb no window manager runs: unmanaged windows hide at once instead
  # of waiting 2 s for one (as in scripts/test.sh)
  [ "${ORV_BENCH_INNER:-0}" = 1 ] && wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  # a desktop session loads an X resource database onto its display (Debian's Xsession merges
  # /etc/X11/Xresources); a bare Xvfb has none, and without one libX11 looks for ~/.Xdefaults
  # again at every font Wine selects, which no desktop user pays (the script's Xvfb runs with
  # -noreset, so that the database outlives the client that sets it)
  if [ "${ORV_BENCH_INNER:-0}" = 1 ]; then
    if command -v xprop >/dev/null; then
      xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf '*customization:\t-color\n')"
    else
      echo "note: xprop (x11-utils) is not installed: the display has no resource database"
    fi
  fi
  wineboot </dev/null >/dev/null 2>&1
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
  rc=0
  for exe in "$BUILD"/bench/bench_*.exe.so; do
    name=$(basename "$exe" .exe.so)
    if [ -n "${ORV_BENCH_ONLY:-}" ] && [[ " $ORV_BENCH_ONLY " != *" ${name#bench_} "* ]]; then continue; fi
    echo; echo "==== $name"
    args=()
    # bench_BmpCodecBench and bench_quantize take no round count
    case "$name" in bench_BmpCodecBench|bench_quantize) ;; *) [ -n "$ROUNDS" ] && args=("$ROUNDS") ;; esac
    "$ORV_WINE64" "$exe" "${args[@]}" 2>&1 | tee "$LOGS/$name.log" | grep -v '^@ratio'
    [ "${PIPESTATUS[0]}" = 0 ] || { echo "($name failed)"; rc=1; }
  done
  echo; echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
  wineserver -k
  return $rc
}

# Without a display the runs go under Xvfb: the script starts itself there for this part.
if [ "${ORV_BENCH_INNER:-0}" = 1 ]; then run_all; exit $?; fi
if [ -n "${DISPLAY:-}" ]; then
  run_all; rc=$?
else
  ORV_BENCH_INNER=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$@"; rc=$?
fi

# Each benchmark reports its comparisons as lines "@ratio|what|ours ms|peer|peer ms|goal".
echo
echo "Ratios of this run (ours / peer; below 1 means ours is faster; goal: the ratio to stay at or under)"
[ -n "$BASELINE" ] && echo "before: the ratio of the same comparison in $BASELINE"
printf '%-62s %10s  %-28s %10s %7s %6s' "comparison" "ours ms" "peer" "peer ms" "ratio" "goal"
[ -n "$BASELINE" ] && printf ' %7s' "before"
echo
ratio_of() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.2f", a / b; else print "-" }'; }
cat "$LOGS"/*.log | tr -d '\r' | grep '^@ratio' | while IFS='|' read -r _ what ours peer theirs goal; do
  ratio=$(ratio_of "$ours" "$theirs")
  mark=""
  if [ "$goal" != "-" ] && [ "$ratio" != "-" ]; then
    mark=$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r <= g) ? "" : "  (over)" }')
  fi
  printf '%-62s %10s  %-28s %10s %7s %6s' "$what" "$ours" "$peer" "$theirs" "$ratio" "$goal"
  if [ -n "$BASELINE" ]; then
    before=$(cat "$BASELINE"/*.log 2>/dev/null | tr -d '\r' | grep -F "@ratio|$what|" | grep -F "|$peer|" | head -n 1 |
             awk -F'|' '{ if ($3 > 0 && $5 > 0) printf "%.2f", $3 / $5; else print "-" }')
    printf ' %7s' "${before:--}"
  fi
  echo "$mark"
done
exit $rc
