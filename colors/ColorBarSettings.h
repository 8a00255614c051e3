// The colour bar's values in the profile section "colors": the per-depth choices, the
// opacities, the offsets, the edited colour and the slider model.
#pragma once
#include <windows.h>

struct ColorBarSettings {
    COLORREF trueFgRgb = 0;                 // "SavedFgRGBColor", decimal text of the signed value
    int trueFgIndex = 0;                    // "SavedFgIndex"
    COLORREF trueBkRgb = 0xF1000000;        // "SavedBkRGBColor": the transparent colour
    int trueBkIndex = 0xFFFF;               // "SavedBkIndex"
    int fg1bpp = 0, bk1bpp = 0xFFFF;        // "1bppSavedFgIndex", "1bppSavedBkIndex"
    int fg8bpp = 0, bk8bpp = 0xFFFF;        // "8bppSavedFgIndex", "8bppSavedBkIndex"
    int fg4bpp = 0, bk4bpp = 0xFFFF;        // "4bppSavedFgIndex", "4bppSavedBkIndex"
    int bkOpacity = 255;                    // "BkOpacity"
    int fgOpacity = 255;                    // "FgOpacity"
    int swatchOffset = 0;                   // "OffsetSwatchesDisplay"
    int paletteOffset = 0;                  // "OffsetPaletteDisplay"
    int selColor = 0;                       // "SelColor": 0 foreground, 1 background
    int sliderHsb = 0;                      // "SliderHsb": any value but 0 means HSB

    // From the application's profile; the defaults above where a value is missing or there is
    // no application object.
    void Read();
    // To the application's profile (nothing without an application object).
    void Write() const;
};
