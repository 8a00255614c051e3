/*
 * Converts a COLORREF to and from six-digit hex text and whole-number hue (degrees), saturation
 * and lightness (percent). The HSL functions work on fractions in between, and casts to int drop
 * the remainder, so a color taken to HSL and back may come out slightly different.
 */
#include "common/ColorConv.h"

namespace {

int HexDigit(WCHAR c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

void ColorToUnitRgb(COLORREF color, double& r, double& g, double& b)
{
    r = GetRValue(color) / 255.0;
    g = GetGValue(color) / 255.0;
    b = GetBValue(color) / 255.0;
}

void ColorToHsl(COLORREF color, double& h, double& s, double& l)
{
    double r, g, b;
    ColorToUnitRgb(color, r, g, b);
    h = 0;
    s = 0;
    // Zeroed first, so a value RgbToHsl leaves unset reads as 0.
    l = 0;
    RgbToHsl(r, g, b, h, s, l);
}

}  // namespace

CString ColorToHexString(COLORREF color)
{
    CString text;
    text.Format(u"%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

// The leading # is optional and anything after the sixth digit is ignored. *color is written only
// on success.
BOOL ParseHexColor(LPCWSTR text, COLORREF* color)
{
    if (!text || !color) return FALSE;
    const WCHAR* p = (text[0] == u'#') ? text + 1 : text;
    int channel[3];
    for (int i = 0; i < 3; ++i) {
        // A terminator ends the text: the second digit is not read past it.
        const int hi = HexDigit(p[0]);
        if (hi < 0) return FALSE;
        const int lo = HexDigit(p[1]);
        if (lo < 0) return FALSE;
        // "80" gives 8 * 16 + 0 = 128.
        channel[i] = hi * 16 + lo;
        p += 2;
    }
    *color = RGB(channel[0], channel[1], channel[2]);
    return TRUE;
}

COLORREF HslToColor(WORD hue, WORD saturation, WORD lightness)
{
    double h = hue / 360.0;
    // 360 degrees is red again, as 0; larger hues also become 0 rather than wrapping.
    if (h >= 1) h = 0;
    double r = 0, g = 0, b = 0;
    HslToRgb(h, saturation / 100.0, lightness / 100.0, r, g, b);
    // Truncates: 0.5 gives 127.5, stored as 127.
    const auto channel = [](double c) { return static_cast<BYTE>(static_cast<int>(c * 255) & 0xFF); };
    return RGB(channel(r), channel(g), channel(b));
}

int GetColorHue(COLORREF color)
{
    double h, s, l;
    ColorToHsl(color, h, s, l);
    return static_cast<int>(h * 360);
}

int GetColorSaturation(COLORREF color)
{
    double h, s, l;
    ColorToHsl(color, h, s, l);
    return static_cast<int>(s * 100);
}

int GetColorLightness(COLORREF color)
{
    double h, s, l;
    ColorToHsl(color, h, s, l);
    return static_cast<int>(l * 100);
}
