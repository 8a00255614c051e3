/*
 * Scales 96-DPI lengths and image names by g_dpiScale, and keeps the desktop's colour depth in a
 * cache that SetScreenColorDepthCache can replace or reset.
 */
#include "common/DisplayScale.h"
#include "globals/AppGlobals.h"

namespace {

int g_screenColorDepth = 0;   // 0: not measured yet

}  // namespace

int ScaleByDpi(int length)
{
    if (g_dpiScale <= 1.0) return length;
    return static_cast<int>(length * g_dpiScale);   // the cast truncates toward zero
}

int ScaleByDpiRounded(int length)
{
    // A length of 5 at scale 1.5 gives 8 here, where ScaleByDpi gives 7.
    return g_dpiScale > 1.0 ? static_cast<int>(length * g_dpiScale + 0.5) : length;
}

CString AddDpiSuffix(LPCWSTR name)
{
    CString result(name ? name : u"");
    // The largest threshold is tested first; a scale of 1.75 gets "_150".
    if (g_dpiScale >= 2.0)
        result += u"_200";
    else if (g_dpiScale >= 1.5)
        result += u"_150";
    else if (g_dpiScale >= 1.25)
        result += u"_125";
    return result;
}

int GetScreenColorDepth()
{
    if (g_screenColorDepth <= 0) {
        HDC screen = GetDC(nullptr);
        g_screenColorDepth = GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL);
        ReleaseDC(nullptr, screen);
    }
    return g_screenColorDepth;
}

void SetScreenColorDepthCache(int depth) { g_screenColorDepth = depth > 0 ? depth : 0; }
