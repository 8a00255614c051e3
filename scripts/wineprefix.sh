# Shared by scripts/test.sh, scripts/run.sh and cmake/wine-run.sh (source it; POSIX sh).
#
# orv_prefix_ready DIR: true when DIR is a Wine prefix that can run programs: its system folder
# holds kernel32.dll. A prefix holding system.reg alone is not ready: a first "wineboot -i" that
# was cut short leaves one, and every program started in it fails to load kernel32.dll.
orv_prefix_ready() {
  [ -f "$1/drive_c/windows/system32/kernel32.dll" ]
}

# orv_make_prefix: makes $WINEPREFIX ready. Nothing happens when it is; otherwise a half-made
# prefix is removed and "wineboot -i" makes a new one, a second time when the first did not give
# a ready prefix. When that fails too, wineboot's own output and a message saying what failed go
# to standard error and the status is 1. A folder that holds files but is no Wine prefix is never
# removed (status 1).
orv_make_prefix() {
  orv_prefix_ready "$WINEPREFIX" && return 0
  if [ -d "$WINEPREFIX" ] && [ ! -f "$WINEPREFIX/system.reg" ] && [ -n "$(ls -A "$WINEPREFIX" 2>/dev/null)" ]; then
    echo "error: $WINEPREFIX holds files but is no Wine prefix; it is left as it is." >&2
    echo "       Remove it or set WINEPREFIX to another folder." >&2
    return 1
  fi
  orv_log="$WINEPREFIX.wineboot.log"
  mkdir -p "$(dirname "$WINEPREFIX")"
  : > "$orv_log"
  for orv_attempt in 1 2; do
    rm -rf "$WINEPREFIX"
    echo "--- wineboot -i, attempt $orv_attempt" >> "$orv_log"
    wineboot -i </dev/null >> "$orv_log" 2>&1
    wineserver -w >> "$orv_log" 2>&1
    if orv_prefix_ready "$WINEPREFIX"; then
      rm -f "$orv_log"
      return 0
    fi
  done
  cat "$orv_log" >&2
  echo "error: could not make the Wine prefix $WINEPREFIX: after two runs of \"wineboot -i\" its" >&2
  echo "       system folder holds no kernel32.dll (wineboot's output is above, kept in $orv_log)." >&2
  return 1
}
