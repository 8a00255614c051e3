#!/usr/bin/env bash
# The test scripts' prefix check (scripts/wineprefix.sh) on throwaway folders: a ready prefix is
# kept, a half-made one (system.reg without kernel32.dll) or, on a machine that runs 32-bit
# programs, one without its 32-bit half is made again, a second failure stops with wineboot's
# output and a clear message, and a folder that is no prefix is never removed. A stand-in
# wineboot shows every path quickly; the last case makes a real prefix with Wine and runs a
# 64-bit program in it, and a 32-bit one where the kernel runs them.
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$ROOT/scripts/wineprefix.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/orv-prefix-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Stand-ins for wineboot and wineserver: wineboot counts its runs in $work/runs and, per run,
# does what the words of FAKE_RUNS say ("good": a whole prefix; "no32": the 64-bit half alone,
# as Wine without wine32:i386 makes it; "half": system.reg alone and the message a broken
# prefix gives).
mkdir -p "$work/bin"
cat > "$work/bin/wineboot" <<'FAKE'
#!/bin/sh
n=$(($(cat "$FAKE_COUNT" 2>/dev/null || echo 0) + 1)); echo $n > "$FAKE_COUNT"
what=$(echo $FAKE_RUNS | cut -d' ' -f$n)
mkdir -p "$WINEPREFIX"; : > "$WINEPREFIX/system.reg"
if [ "$what" = good ] || [ "$what" = no32 ]; then
  mkdir -p "$WINEPREFIX/drive_c/windows/system32"; : > "$WINEPREFIX/drive_c/windows/system32/kernel32.dll"
  [ "$what" = no32 ] && exit 0
  mkdir -p "$WINEPREFIX/drive_c/windows/syswow64"; : > "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll"
else
  echo "wine: could not load kernel32.dll, status c0000135"; exit 1
fi
FAKE
printf '#!/bin/sh\nexit 0\n' > "$work/bin/wineserver"
chmod +x "$work/bin/wineboot" "$work/bin/wineserver"

# whether the machine runs 32-bit programs, as the scripts found it; each case sets its own
machine_runs_32bit=0
orv_runs_32bit && machine_runs_32bit=1

# case: how the folder starts | the stand-in's runs | expected status | expected wineboot runs |
# whether the machine runs 32-bit programs (1) or not (0)
cases=(
  "ready|good|0|0|1"
  "half|good|0|1|1"
  "half|half good|0|2|1"
  "missing|half good|0|2|1"
  "missing|half half|1|2|1"
  "no32|good|0|1|1"
  "missing|no32 no32|1|2|1"
  "foreign|good|1|0|1"
  "no32|good|0|0|0"
  "missing|no32|0|1|0"
  "half|half half|1|2|0"
)
for c in "${cases[@]}"; do
  IFS='|' read -r start runs want_status want_runs runs32 <<< "$c"
  export ORV_WINE32=$runs32
  export WINEPREFIX="$work/$start-${runs// /-}-$runs32/prefix" FAKE_RUNS="$runs" FAKE_COUNT="$work/runs"
  rm -f "$FAKE_COUNT"
  mkdir -p "$(dirname "$WINEPREFIX")"
  case $start in
    ready|no32)
      mkdir -p "$WINEPREFIX/drive_c/windows/system32" "$WINEPREFIX/drive_c/windows/syswow64"
      : > "$WINEPREFIX/system.reg"; : > "$WINEPREFIX/drive_c/windows/system32/kernel32.dll"
      [ "$start" = ready ] && : > "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll"
      echo keep > "$WINEPREFIX/user.reg" ;;
    half) mkdir -p "$WINEPREFIX"; : > "$WINEPREFIX/system.reg"; echo stale > "$WINEPREFIX/user.reg" ;;
    foreign) mkdir -p "$WINEPREFIX"; echo mine > "$WINEPREFIX/notes.txt" ;;
  esac
  out=$(PATH="$work/bin:$PATH" orv_make_prefix 2>&1); status=$?
  got_runs=$(cat "$FAKE_COUNT" 2>/dev/null || echo 0)
  [ "$status" = "$want_status" ] || fail "$c: status $status"
  [ "$got_runs" = "$want_runs" ] || fail "$c: wineboot ran $got_runs times"
  if [ "$want_status" = 0 ]; then
    orv_prefix_ready "$WINEPREFIX" || fail "$c: the prefix is not ready"
    [ "$want_runs" = 0 ] && { grep -q keep "$WINEPREFIX/user.reg" || fail "$c: a ready prefix was changed"; }
    [ "$want_runs" != 0 ] && [ -f "$WINEPREFIX/user.reg" ] && fail "$c: the half-made prefix was kept"
  fi
  case $c in
    missing\|half\ half*)
      echo "$out" | grep -q "could not load kernel32.dll" || fail "$c: wineboot's output is not shown"
      echo "$out" | grep -q "error: could not make the Wine prefix" || fail "$c: no clear message" ;;
    missing\|no32\ no32\|1\|2\|1)
      echo "$out" | grep -q "wine32:i386" || fail "$c: the message does not name the missing package" ;;
    foreign*)
      grep -q mine "$WINEPREFIX/notes.txt" || fail "$c: a folder that is no prefix was touched"
      echo "$out" | grep -q "is no Wine prefix" || fail "$c: no clear message" ;;
  esac
done

# The paths run.sh hands to the program (orv_windows_path): a file or folder that exists, named
# relative or in full, becomes its full path on the drive a Wine-made prefix maps to the Linux
# root; a switch, a missing file, or a prefix without that drive leave the argument as it stands.
mkdir -p "$work/paths/my icons" "$work/paths/made/dosdevices" "$work/paths/other/dosdevices"
: > "$work/paths/my icons/a b.ico"
ln -s / "$work/paths/made/dosdevices/z:"
ln -s "$work" "$work/paths/other/dosdevices/z:"
on_z() { printf 'Z:%s' "$(realpath "$1" | tr '/' '\\')"; }
# case: prefix | working folder | argument | expected
path_cases=(
  "made|$work/paths|my icons/a b.ico|$(on_z "$work/paths/my icons/a b.ico")"
  "made|/|$work/paths/my icons/a b.ico|$(on_z "$work/paths/my icons/a b.ico")"
  "made|$work/paths/my icons|..|$(on_z "$work/paths")"
  "made|$work/paths|missing.ico|missing.ico"
  "made|$work/paths|/librarian:Icons|/librarian:Icons"
  "other|$work/paths|my icons/a b.ico|my icons/a b.ico"
)
for c in "${path_cases[@]}"; do
  IFS='|' read -r prefix folder arg want <<< "$c"
  got=$(cd "$folder" && WINEPREFIX="$work/paths/$prefix" orv_windows_path "$arg")
  [ "$got" = "$want" ] || fail "path $c: got $got"
done

# The real thing: a half-made prefix in a throwaway folder becomes one that runs programs.
export ORV_WINE32=$machine_runs_32bit
if command -v wineboot >/dev/null 2>&1 && [ "${ORV_SKIP_REAL_PREFIX:-0}" != 1 ]; then
  export WINEPREFIX="$work/real/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"; : > "$WINEPREFIX/system.reg"
  orv_prefix_ready "$WINEPREFIX" && fail "real: system.reg alone counted as ready"
  if orv_make_prefix; then
    orv_prefix_ready "$WINEPREFIX" || fail "real: not ready after wineboot"
    wine cmd /c exit 7 </dev/null >/dev/null 2>&1; [ $? = 7 ] || fail "real: a program does not run in the new prefix"
    # a path run.sh hands over names the file for Wine
    : > "$work/real/seen.txt"
    wine cmd /c if exist "$(cd "$work/real" && orv_windows_path seen.txt)" exit 5 </dev/null >/dev/null 2>&1
    [ $? = 5 ] || fail "real: Wine does not find the file by the path handed to the program"
    if [ "$machine_runs_32bit" = 1 ]; then
      wine 'C:\windows\syswow64\cmd.exe' /c exit 9 </dev/null >/dev/null 2>&1
      [ $? = 9 ] || fail "real: a 32-bit program does not run in the new prefix"
    else
      echo "this machine's kernel does not run 32-bit programs: the 32-bit program is not tried"
    fi
    # the caption buttons' font is in the prefix's Fonts folder, also for a prefix made earlier
    if [ -f /usr/share/wine/fonts/marlett.ttf ]; then
      [ -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ] || fail "real: Marlett is not in the prefix's fonts"
      rm -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf"
      orv_make_prefix; [ -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ] || fail "real: Marlett not put back"
    fi
    wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  else
    fail "real: orv_make_prefix failed"
  fi
fi

[ $failures = 0 ] && echo "all prefix cases passed"
exit $((failures > 0))
