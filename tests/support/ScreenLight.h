// How much of a part of the screen is near white: the dark look's tests use it to find a control
// that paints a light box of its own on a dark window.
#pragma once
#include "tests/support/TestSupport.h"
#include <vector>

// The share (0 to 1) of the rectangle's screen pixels whose three channels are all 0xF0 or
// more; -1 when the screen cannot be read.
inline double LightShareOfScreen(const RECT& rcScreen)
{
    std::vector<DWORD> px;
    if (!CaptureScreenPixels(rcScreen, px) || px.empty()) return -1;
    size_t light = 0;
    for (DWORD p : px) light += ((p >> 16) & 0xFF) >= 0xF0 && ((p >> 8) & 0xFF) >= 0xF0 && (p & 0xFF) >= 0xF0;
    return static_cast<double>(light) / static_cast<double>(px.size());
}
