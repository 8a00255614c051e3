// Colour arithmetic of the colour picker: hue/saturation/brightness (HSB, also called HSV) and
// the gradient rows of its field and slider.
//
// Gradients are computed in fixed point: every channel is carried as value << 20 and advanced
// by a precomputed integer step, so the pixel loops use no floating point. A pixel is written
// as a DIB section's 32-bit pixel: 0x00RRGGBB (blue, green, red, reserved in memory).
#pragma once
#include <windows.h>

// r, g, b in [0, 1] to hue in degrees [0, 360) and saturation and brightness in [0, 1].
// 0, or -1 (outputs untouched) when a component lies outside [0, 1].
int RgbToHsb(double r, double g, double b, double& hue, double& saturation, double& brightness);
// Hue in degrees [0, 360] (360 is 0), saturation and brightness in [0, 1] to r, g, b in [0, 1].
// 0, or -1 (outputs untouched) when a value lies outside its range.
int HsbToRgb(double hue, double saturation, double brightness, double& r, double& g, double& b);
// The colour of HsbToRgb with each channel rounded to the nearest byte, an exact half down;
// black when HsbToRgb fails.
COLORREF HsbToColor(double hue, double saturation, double brightness);

// A DIB pixel of a colour.
inline DWORD ColorToDibPixel(COLORREF color)
{
    return (static_cast<DWORD>(GetRValue(color)) << 16) | (static_cast<DWORD>(GetGValue(color)) << 8) | GetBValue(color);
}

// Rows of count pixels. Each ramp fills out[0 .. count - 1]; nothing for count <= 0.
// Hue from red round to red again at the given saturation and brightness, in six segments that
// each end on their pure colour.
void HueRamp(DWORD* out, int count, double saturation, double brightness);
// From grey (saturation 0) towards the full saturation of the hue; the last pixel stays one step
// short of it.
void SaturationRamp(DWORD* out, int count, double hue, double brightness);
// From black towards brightness 1 of the hue and saturation, one step short of it.
void BrightnessRamp(DWORD* out, int count, double hue, double saturation);
// From (r0, g0, b0) to (r1, g1, b1), both ends included.
void LinearRamp(DWORD* out, int count, COLORREF from, COLORREF to);

// ----- the picker's colour models
// Model 0-2: the slider holds red, green or blue; 3-5: hue, saturation or brightness. The field
// holds the two other components (x horizontally, y vertically); hue is in tenths of a degree
// (0-3599), saturation and brightness in tenths of a percent (0-1000), channels 0-255.
struct ColorModelRanges {
    int zMax, xMax, yMax;
};
ColorModelRanges ColorModelRangesOf(int model);
// The colour of the components (z, x, y) in the model (HSB models round through HsbToColor).
COLORREF ColorOfComponents(int model, int z, int x, int y);
// The components of a colour in the model: hue, saturation and brightness are rounded up.
void ComponentsOfColor(int model, COLORREF color, int& z, int& x, int& y);

// The field's gradient for the model with the slider component z: width x height pixels, the
// first at bottomLeft, rows going up by rowPitch pixels (a bottom-up DIB section gives a positive
// pitch). Models 0-2 interpolate the four corners bilinearly; model 3 stacks saturation ramps of
// rising brightness, model 4 hue ramps of rising brightness, model 5 hue ramps of rising
// saturation.
void FillFieldGradient(DWORD* bottomLeft, int rowPitch, int width, int height, int model, int z);
// The slider's gradient, one pixel per row, index 0 at the bottom: the ramp of the model's slider
// component with the field's other two components first and second (the field's y then x for
// models 0-2, x then y for models 3-5; negative values count as 0).
void FillSliderGradient(DWORD* out, int count, int model, int first, int second);
