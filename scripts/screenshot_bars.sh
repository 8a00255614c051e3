#!/usr/bin/env bash
# Takes screenshots of the main window's bars and pictures under Xvfb, in the light and dark
# themes at 100% and 200% display scale, with the icon editor active: the main toolbar, the
# drawing-tools bar, the icon editor's local toolbar, the Librarian, an open menu with its item
# pictures, and the tooltip and status-bar prompt of a drawing tool and of a local toolbar
# button. Also writes the contact sheet of every command picture. The files go to
# build/screenshots/ (bars_<theme>_<scale>_<what>.png, command_pictures*.png).
# Run after scripts/build.sh: bash scripts/screenshot_bars.sh [light|dark 100|200]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ORV_BUILD_DIR:-$ROOT/build}
OUT="$BUILD/screenshots"
mkdir -p "$OUT"
/usr/bin/python3 "$ROOT/scripts/make_toolbar_images.py" --sheet "$OUT/command_pictures.png"
ICON="$ROOT/tests/data/pe/bench.ico"

shoot() {   # theme (light|dark), scale percent
  local theme=$1 scale=$2 dpi=$(( 96 * $2 / 100 )) w=$(( 1024 * $2 / 100 )) h=$(( 768 * $2 / 100 ))
  # where the first drawing tool, the local toolbar's first button and the Draw menu's title are on the full-screen window
  if [ "$scale" = 200 ]; then
    export ORV_TOOL_XY="${ORV_TOOL_XY_200:-1753 531}" ORV_MENU_XY="${ORV_MENU_XY_200:-152 58}"
    export ORV_LOCAL_XY="${ORV_LOCAL_XY_200:-27 580}"
  else
    export ORV_TOOL_XY="${ORV_TOOL_XY_100:-866 421}" ORV_MENU_XY="${ORV_MENU_XY_100:-86 33}"
    export ORV_LOCAL_XY="${ORV_LOCAL_XY_100:-14 452}"
  fi
  export WINEPREFIX="$BUILD/wineprefix-shots"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  xvfb-run -a -s "-screen 0 ${w}x${h}x24" sh -c '
    root=$1; build=$2; out=$3; theme=$4; scale=$5; dpi=$6; w=$7; h=$8; icon=$9
    . "$root/scripts/wineprefix.sh"
    orv_make_prefix || exit 1
    wine reg add "HKCU\\Software\\Wine\\Explorer" /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add "HKCU\\Software\\Wine\\Explorer\\Desktops" /v Default /d ${w}x${h} /f >/dev/null 2>&1
    wine reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null 2>&1
    wine reg add "HKCC\\Software\\Fonts" /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null 2>&1
    # the dark theme needs Windows 10 or later
    wine reg add "HKCU\\Software\\Wine" /v Version /d win10 /f >/dev/null 2>&1
    mode=1; [ "$theme" = dark ] && mode=2
    wine reg add "HKCU\\Software\\Quelvar\\Orvanta\\prefs" /v DarkModeOption /t REG_DWORD /d $mode /f >/dev/null 2>&1
    wineserver -w
    "$(orv_wine64)" "$build/Orvanta.exe.so" "$icon" & pid=$!
    sleep "${ORV_SCREENSHOT_DELAY:-12}"
    python3 "$root/scripts/press_key.py" Shift_L || true
    sleep 2
    # the main window fills the screen
    win=$(xdotool search --name "Orvanta" | head -1 || true)
    [ -n "$win" ] && xdotool windowactivate "$win" key super+Up 2>/dev/null || true
    sleep 1
    import -window root "$out/bars_${theme}_${scale}_window.png"
    # the pointer on the first drawing tool for its tooltip and prompt
    if [ -n "${ORV_TOOL_XY:-}" ]; then xdotool mousemove $ORV_TOOL_XY; sleep 3; fi
    import -window root "$out/bars_${theme}_${scale}_tooltip.png"
    # the same on a button of the icon editor local toolbar
    if [ -n "${ORV_LOCAL_XY:-}" ]; then xdotool mousemove $ORV_LOCAL_XY; sleep 3; fi
    import -window root "$out/bars_${theme}_${scale}_localtip.png"
    # a menu with its item pictures
    if [ -n "${ORV_MENU_XY:-}" ]; then xdotool mousemove $ORV_MENU_XY click 1; sleep 2; fi
    import -window root "$out/bars_${theme}_${scale}_menu.png"
    wineserver -k; wait $pid 2>/dev/null; exit 0' sh "$ROOT" "$BUILD" "$OUT" "$theme" "$scale" "$dpi" "$w" "$h" "$ICON"
}

if [ $# -eq 2 ]; then
  shoot "$1" "$2"
else
  for theme in light dark; do
    for scale in 100 200; do
      shoot "$theme" "$scale"
    done
  done
fi
ls "$OUT"/bars_* "$OUT"/command_pictures*
