// Colour conversions: colours to hexadecimal text and back, and between RGB and the hexcone
// hue/saturation/lightness model (Fishkin's transform). Colours are COLORREF 0x00BBGGRR; the
// top byte is ignored on input and 0 on output.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

// Six upper-case hexadecimal digits, red first, without "#": RGB(153, 102, 51) gives "996633".
CString ColorToHexString(COLORREF color);
// Reads "RRGGBB" or "#RRGGBB" (characters after the sixth digit are ignored); FALSE and color
// untouched when a pair is not hexadecimal.
BOOL ParseHexColor(LPCWSTR text, COLORREF* color);

// Hue in whole degrees (0-360; pure red gives 360), saturation and lightness in whole percent.
int GetColorHue(COLORREF color);
int GetColorSaturation(COLORREF color);
int GetColorLightness(COLORREF color);
// Hue in degrees (360 and above mean red), saturation and lightness in percent (at most 100).
COLORREF HslToColor(WORD hue, WORD saturation, WORD lightness);

// r, g, b in [0, 1] to h, s, l in [0, 1]. Lightness is always written; saturation only when
// lightness is above 0; hue only for a colour that is not a grey.
void RgbToHsl(double r, double g, double b, double& h, double& s, double& l);
// h in [0, 1), s and l in [0, 1] to r, g, b in [0, 1]; a hue outside [0, 1) writes nothing.
void HslToRgb(double h, double s, double l, double& r, double& g, double& b);
