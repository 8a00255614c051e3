// Painting shared by the parent windows of control tests.
#pragma once
#include "globals/AppGlobals.h"
#include <windows.h>

// Fills a test parent's client area with the dialog colour (its answer to WM_ERASEBKGND).
inline LRESULT EraseWithDialogColour(HWND window, HDC dc)
{
    RECT r;
    ::GetClientRect(window, &r);
    HBRUSH brush = ::CreateSolidBrush(ThemeColors.clrDialogBack);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
    return 1;
}
