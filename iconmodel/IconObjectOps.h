// Program-wide state read by the pixel operations of the image formats.
#pragma once
#include <windows.h>

// Set by the new-icon-from-image code around the creation of an icon from a picture: loads then
// sharpen pictures that are scaled down.
extern BOOL g_makingIconFromImage;
// The colour bar's background draw colour for a depth (0: the current one, the key of transparent
// drops and pastes; 1, 4, 8 and the true-colour depths: the choice kept for that depth); the
// colour bar installs it. Without one the key is the transparent colour.
extern DWORD (*g_pfnColorBarBackground)(int depth);
DWORD GetFormatDropKey();
