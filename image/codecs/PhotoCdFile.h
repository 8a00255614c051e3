// Photo CD image packs: one of the stored resolutions, chosen by the setting "PhotoCDSize",
// rebuilt to full-resolution colour, turned upright and returned as a 24-bit packed bitmap.
#pragma once
#include <windows.h>

// Output sizes (width × height before rotation) of the settings 0 to 3; other values read the
// Base size (setting 2).
struct PcdResolution {
    int width, height;
};
PcdResolution PcdResolutionForSetting(int setting);

// A new 24-bit packed bitmap, or null when the file cannot be opened or memory runs out. A
// short or damaged file still gives an image: what could not be read is black.
HGLOBAL ReadPcdFile(LPCWSTR path);

// PhotoYCC to RGB for one pixel, as the reader converts every pixel.
void PcdYccToRgb(BYTE y, BYTE c1, BYTE c2, BYTE* red, BYTE* green, BYTE* blue);
