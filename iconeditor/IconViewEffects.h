// The live effects of the icon editor view: the effects the adjustment dialogs preview and the
// adjustment commands apply, the drop-shadow renderer, and the values the commands remember for
// the run.
#pragma once
#include <windows.h>
#include <cstdint>

class CIconObject;

// Draws a soft shadow of the picture (colour bitmap and alpha bitmap of one size) in the shadow
// colour at opacity percent, cast by distance pixels at angle degrees (0 to the right, 90
// upwards) and softened by size pixels (0 hard, 1 a small smoothing, more a Gaussian blur). With
// enlarge the two handles are replaced by new, larger bitmaps that make room for the shadow (the
// old ones are deleted) and offset receives the move of their top-left corner (zero or
// negative); without it the shadow is drawn into the bitmaps in place and offset is (0, 0).
// FALSE, with the bitmaps unchanged, when they cannot be read or made.
BOOL ApplyDropShadow(HBITMAP& color, HBITMAP& alpha, BOOL enlarge, COLORREF shadowColor, int opacity, int angle,
                     int distance, int size, POINT* offset);

// Whether an effect (1 hue/saturation .. 7 drop shadow) acts on the format: 3 and 7 need alpha,
// 4 24 bits or more, the others 24 bits or alpha.
BOOL EffectAppliesToFormat(const CIconObject& format, int effect);

// Applies an effect with its parameter block to the format's target (the floating selection,
// the selected rectangle or the whole picture). A drop shadow on a floating selection enlarges
// it and moves its rectangle so that the picture stays in place. No undo step, no refresh.
// FALSE when the format does not qualify or nothing could be done.
BOOL ApplyIconEffect(CIconObject& format, int effect, const int32_t* block);

// Values the adjustment commands remember until the program ends.
extern int g_levelsShadow;
extern int g_levelsHighlight;
extern int g_hueShift;
extern int g_saturationShift;
extern int g_brightnessShift;
extern COLORREF g_shadowColor;
// Opacity, angle, distance and size of the drop shadow for the seven size classes (the smaller
// side up to 16, 24, 32, 48, 72, 128, above).
extern int g_dropShadowPresets[7][4];
// The size class of a smaller side.
int DropShadowSizeClass(int smallerSide);
