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
// lightness is above 0; hue only for a colour that is not a grey. (Inline: the image operations
// call both for every pixel.)
inline void RgbToHsl(double r, double g, double b, double& h, double& s, double& l)
{
    const double max = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const double min = r < g ? (r < b ? r : b) : (g < b ? g : b);
    l = (max + min) / 2;
    if (l <= 0) return;
    const double delta = max - min;
    s = delta;
    if (delta <= 0) return;
    s = (l <= 0.5) ? delta / (max + min) : delta / (2 - max - min);
    const double r2 = (max - r) / delta;
    const double g2 = (max - g) / delta;
    const double b2 = (max - b) / delta;
    double hue;
    if (r == max)
        hue = (g == min) ? 5 + b2 : 1 - g2;
    else if (g == max)
        hue = (b == min) ? 1 + r2 : 3 - b2;
    else
        hue = (r == min) ? 3 + g2 : 5 - r2;
    h = hue / 6;
}

// h in [0, 1), s and l in [0, 1] to r, g, b in [0, 1]; a hue outside [0, 1) writes nothing.
inline void HslToRgb(double h, double s, double l, double& r, double& g, double& b)
{
    const double v = (l <= 0.5) ? l * (1 + s) : l + s - l * s;
    if (v <= 0) {
        r = g = b = 0;
        return;
    }
    if (!(h >= 0 && h < 1)) return;  // also rejects NaN
    const double m = 2 * l - v;
    const int sextant = static_cast<int>(h * 6);
    const double fract = h * 6 - sextant;
    const double vsf = v * ((v - m) / v) * fract;
    const double mid1 = m + vsf;
    const double mid2 = v - vsf;
    switch (sextant) {
    case 0: r = v; g = mid1; b = m; break;
    case 1: r = mid2; g = v; b = m; break;
    case 2: r = m; g = v; b = mid1; break;
    case 3: r = m; g = mid2; b = v; break;
    case 4: r = mid1; g = m; b = v; break;
    case 5: r = v; g = m; b = mid2; break;
    default: break;
    }
}

