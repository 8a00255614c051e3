#!/bin/sh
# Runs a Winelib program (<name>.exe launcher or <name>.exe.so) or a PE program under Wine with
# a private, quiet prefix that is created once. Used by CTest as the test launcher.
: "${WINEPREFIX:=${ORV_WINEPREFIX:-${TMPDIR:-/tmp}/orvanta-prefix-$(id -u)}}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
. "$(dirname "$0")/../scripts/wineprefix.sh"
if ! orv_prefix_ready "$WINEPREFIX"; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  ( flock 9
    if ! orv_prefix_ready "$WINEPREFIX"; then
      orv_make_prefix || exit 1
      # a crash must never open Wine's crash dialog: it would hang a test under Xvfb
      wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
      # no window manager under Xvfb: unmanaged windows hide at once instead of waiting 2 s for one
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
      wineserver -w
    fi
  ) 9>"$WINEPREFIX.lock" || exit 1
fi
prog="$1"; shift
case "$prog" in *.exe.so) ;; *.exe) [ -f "$prog.so" ] && prog="$prog.so" ;; esac
# A 32-bit program cannot start where the kernel runs no 32-bit programs: its 64-bit build runs
# in its place where there is one; otherwise this says so and exits with the status that marks
# a skipped test (77), rather than fail or pass.
case "$prog" in
  */pe-i686/*)
    if ! orv_runs_32bit; then
      orv_twin=$(printf '%s' "$prog" | sed 's|/pe-i686/|/pe-x86_64/|')
      if [ -f "$orv_twin" ]; then
        echo "this machine's kernel runs no 32-bit programs: running the 64-bit build $orv_twin"
        prog=$orv_twin
      else
        echo "skipped: this machine's kernel does not run 32-bit programs ($(basename "$prog"))"
        exit 77
      fi
    fi ;;
esac
# a Winelib program is a 64-bit program: the 64-bit loader starts it directly
case "$prog" in *.exe.so) exec "$(orv_wine64)" "$prog" "$@" ;; esac
exec wine "$prog" "$@"
