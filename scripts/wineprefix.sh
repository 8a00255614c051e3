# Shared by scripts/test.sh, scripts/run.sh, scripts/bench.sh and cmake/wine-run.sh (source it;
# POSIX sh).
#
# orv_runs_32bit: true when this machine's kernel runs 32-bit x86 programs. Some kernels are
# built or started without that support; there Wine for 32-bit programs cannot start at all (and,
# when installed, even stops "wine" from starting 64-bit programs), so the set-up leaves it out
# and the tests of 32-bit programs are skipped. The answer comes from running a 93-byte 32-bit
# program that only exits with status 0; it is kept in ORV_WINE32 (1 or 0) for the processes
# started from here, the tests among them.
orv_runs_32bit() {
  if [ -z "${ORV_WINE32:-}" ]; then
    orv_probe=$(mktemp "${TMPDIR:-/tmp}/orv-elf32.XXXXXX")
    printf '\177\105\114\106\001\001\001\000\000\000\000\000\000\000\000\000\002\000\003\000\001\000\000\000\124\200\004\010\064\000\000\000\000\000\000\000\000\000\000\000\064\000\040\000\001\000\000\000\000\000\000\000\001\000\000\000\000\000\000\000\000\200\004\010\000\200\004\010\135\000\000\000\135\000\000\000\005\000\000\000\000\020\000\000\270\001\000\000\000\061\333\315\200' > "$orv_probe"
    chmod +x "$orv_probe"
    if "$orv_probe" 2>/dev/null; then ORV_WINE32=1; else ORV_WINE32=0; fi
    rm -f "$orv_probe"
    export ORV_WINE32
  fi
  [ "$ORV_WINE32" = 1 ]
}

# orv_wine64: prints the loader that starts a 64-bit program (every Winelib program built here)
# at once. Where Wine for 32-bit programs is installed, "wine" is its 32-bit loader: given a 64-bit
# program, that loader starts a 32-bit Wine process of its own which hands the program over to
# the 64-bit loader, a second process start-up before the program's own (a few hundred ms). The
# 64-bit loader runs 64-bit programs directly and hands 32-bit ones to the 32-bit loader itself.
# Where Wine has no 64-bit loader of its own, "wine" it is.
orv_wine64() {
  for orv_loader in /usr/lib/wine/wine64 /usr/lib64/wine/wine64 "$(command -v wine64 2>/dev/null)"; do
    if [ -n "$orv_loader" ] && [ -x "$orv_loader" ]; then printf '%s\n' "$orv_loader"; return 0; fi
  done
  printf 'wine\n'
}

# orv_prefix_ready DIR: true when DIR is a Wine prefix that can run the programs this machine
# can: its system folder holds kernel32.dll, and so does its 32-bit system folder (syswow64)
# where the kernel runs 32-bit programs. A prefix holding system.reg alone is not ready: a first
# "wineboot -i" that was cut short leaves one, and every program started in it fails to load
# kernel32.dll. Nor is one made while Wine had no 32-bit half (wine32:i386 missing) on a machine
# that could run it: 32-bit programs cannot start in it.
orv_prefix_ready() {
  [ -f "$1/drive_c/windows/system32/kernel32.dll" ] || return 1
  orv_runs_32bit || return 0
  [ -f "$1/drive_c/windows/syswow64/kernel32.dll" ]
}

# orv_make_prefix: makes $WINEPREFIX ready. Nothing happens when it is; otherwise a half-made
# prefix is removed and "wineboot -i" makes a new one, a second time when the first did not give
# a ready prefix. When that fails too, wineboot's own output and a message saying what failed go
# to standard error and the status is 1. A folder that holds files but is no Wine prefix is never
# removed (status 1).
orv_make_prefix() {
  if orv_prefix_ready "$WINEPREFIX"; then orv_prefix_fonts; return 0; fi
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
      orv_prefix_fonts
      return 0
    fi
  done
  cat "$orv_log" >&2
  echo "error: could not make the Wine prefix $WINEPREFIX: after two runs of \"wineboot -i\" its" >&2
  echo "       system folder or its 32-bit system folder (syswow64) holds no kernel32.dll" >&2
  echo "       (wineboot's output is above, kept in $orv_log). Wine for 32-bit programs comes" >&2
  echo "       with the package wine32:i386: bash scripts/setup.sh installs it where the kernel" >&2
  echo "       runs 32-bit programs." >&2
  return 1
}

# orv_windows_path ARG: prints ARG as the program is to receive it on its command line. A file or
# folder that exists here, named relative or in full, becomes its full path on the drive that the
# prefix maps to the Linux root (Z: in a prefix that Wine made), so that what the program keeps
# of it (its recent lists) names it from any folder; anything else (a switch, an address, a
# missing file, or a prefix without that drive) stays as it stands.
orv_windows_path() {
  if [ -e "$1" ] && [ "$(readlink "$WINEPREFIX/dosdevices/z:" 2>/dev/null)" = / ] &&
     orv_abs=$(realpath -- "$1" 2>/dev/null) && [ -n "$orv_abs" ]; then
    printf 'Z:%s\n' "$(printf '%s' "$orv_abs" | tr '/' '\\')"
  else
    printf '%s\n' "$1"
  fi
}

# orv_prefix_fonts: puts Wine's own TrueType fonts (Marlett draws the caption buttons; Tahoma,
# Symbol, ...) into the prefix's Fonts folder when they are missing there, as on Windows. Debian's
# Wine computes its data folder from the multiarch library folder (/usr/lib/share/wine), so it
# never loads /usr/share/wine/fonts, and fontconfig does not list that folder either: without
# the copy every caption shows the letters "0", "1", "2" and "r" in a substitute font.
orv_prefix_fonts() {
  orv_fonts="$WINEPREFIX/drive_c/windows/Fonts"
  [ -d "$orv_fonts" ] || return 0
  for orv_font in /usr/share/wine/fonts/*.ttf; do
    [ -f "$orv_font" ] || continue
    [ -f "$orv_fonts/$(basename "$orv_font")" ] || cp "$orv_font" "$orv_fonts/" 2>/dev/null || true
  done
  return 0
}
