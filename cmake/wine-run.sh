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
exec wine "$prog" "$@"
