#pragma once
// Puts a test in the light or dark look: the flag, the colours and the toolbar pictures made for it.
#include "globals/AppGlobals.h"
#include "shell/frame/CommandImages.h"

inline void ChooseLook(BOOL dark)
{
    g_darkMode = dark;
    if (dark)
        SetDarkThemeColors();
    else
        SetLightThemeColors();
    LoadToolbarButtonImages(TRUE);
}
