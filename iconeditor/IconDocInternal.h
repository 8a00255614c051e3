// Helpers shared by the source files of the icon document.
#pragma once
#include <windows.h>
#include "fx/FxString.h"
#include "fx/Gdi.h"

// Pure green, grey or magenta: the colours that stand for transparency in opaque images.
BOOL IsKeyColor(COLORREF color);
// ICNS, Mac resource fork or MacBinary.
BOOL IsMacFileKind(int kind);
// A copy of the palette into target (emptied first); FALSE without a palette.
BOOL CopyPaletteInto(CPalette& target, HPALETTE source);
