// The display scale and colour depth: lengths designed for 96 DPI are enlarged by g_dpiScale
// (globals/AppGlobals.h) only when it is above 1.0, and interface images have large-display
// variants named with a suffix.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

// length x g_dpiScale truncated toward zero when the scale is above 1.0; else length unchanged.
int ScaleByDpi(int length);
// length x g_dpiScale rounded to the nearest pixel when the scale is above 1.0; else unchanged.
int ScaleByDpiRounded(int length);
// The resource name with "_125" (scale from 1.25), "_150" (from 1.5) or "_200" (from 2.0)
// appended; unchanged below 1.25.
CString AddDpiSuffix(LPCWSTR name);
// Planes x bits per pixel of the desktop, measured on the first call and cached for the run.
int GetScreenColorDepth();
// Replaces the cached depth (0 or less measures again on the next call): lets tests stand in for
// a palette display.
void SetScreenColorDepthCache(int depth);
