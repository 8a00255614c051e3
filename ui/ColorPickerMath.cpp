/*
 * Converts colours between RGB and hue/saturation/brightness and fills pixel rows with gradients.
 * The two Fill functions turn a model number and its components into calls of the ramps; a ramp
 * works out a start and an integer step and leaves the loop to Run, which writes through Pixel.
 * ColorOfComponents and ComponentsOfColor must agree with each other and with both Fill functions
 * on what z, x and y mean in each model. Nothing here keeps state, and the caller supplies buffers
 * large enough for the counts it passes.
 */
#include "ui/ColorPickerMath.h"
#include <algorithm>
#include <cmath>

namespace {

// Twenty fraction bits still leave headroom in an int: 255 << 20 is 267,386,880, so the difference
// of two channels fits as well.
constexpr int kShift = 20;

// A component in [0, 1] as a channel value at full scale, truncated.
int Channel(double c) { return static_cast<int>(c * 255); }

// Drops the fraction bits. Each channel must be non-negative and below 256 << kShift, or it spills
// into its neighbours.
DWORD Pixel(int r, int g, int b)
{
    return (static_cast<DWORD>(r >> kShift) << 16) | (static_cast<DWORD>(g >> kShift) << 8) |
           static_cast<DWORD>(b >> kShift);
}

// Fixed-point channels stepping from a start by a per-pixel step.
struct Fixed3 {
    int r, g, b;
};

// count pixels from start by step.
void Run(DWORD* out, int count, Fixed3 start, Fixed3 step)
{
    for (int i = 0; i < count; ++i) {
        out[i] = Pixel(start.r, start.g, start.b);
        start.r += step.r;
        start.g += step.g;
        start.b += step.b;
    }
}

// count pixels from start to end, reaching end on the last pixel.
void Segment(DWORD* out, int count, Fixed3 from, Fixed3 to)
{
    if (count <= 0) return;
    // Both ends count, so there is one step fewer than pixels: 0 to 255 over 256 pixels steps by
    // exactly 1 << 20. A single pixel divides by 1 and shows only the start. The division
    // truncates towards zero, so a run never passes its end value and no channel turns negative.
    const int div = count > 1 ? count - 1 : 1;
    Run(out, count, from, {(to.r - from.r) / div, (to.g - from.g) / div, (to.b - from.b) / div});
}

// The channels of HsbToRgb, at full scale and shifted; zero when the values are out of range.
Fixed3 HsbFixed(double hue, double saturation, double brightness)
{
    // HsbToRgb leaves its outputs alone on failure, so these zeros are what makes a bad value come
    // out black.
    double r = 0, g = 0, b = 0;
    HsbToRgb(hue, saturation, brightness, r, g, b);
    return {Channel(r) << kShift, Channel(g) << kShift, Channel(b) << kShift};
}

}  // namespace

int RgbToHsb(double r, double g, double b, double& hue, double& saturation, double& brightness)
{
    const double mx = std::max(r, std::max(g, b));
    const double mn = std::min(r, std::min(g, b));
    if (mn < 0 || mx > 1) return -1;
    brightness = mx;
    saturation = mx != 0 ? (mx - mn) / mx : 0;
    // Grey has no hue, and d below would be 0; leaving here avoids dividing by it. Black is caught
    // too, as its saturation was set to 0 without dividing by mx.
    if (saturation == 0) {
        hue = 0;
        return 0;
    }
    const double d = mx - mn;
    double h;
    // The largest channel picks the third of the circle and the other two give the offset within
    // it, in units of 60 degrees: (1, 0.5, 0) gives 0.5, so 30 degrees.
    if (r == mx)
        h = (g - b) / d;
    else if (g == mx)
        h = 2 + (b - r) / d;
    else
        h = 4 + (r - g) / d;
    h *= 60;
    // Only the red case goes negative, when blue exceeds green: (1, 0, 0.5) gives -30, which
    // becomes 330.
    if (h < 0) h += 360;
    hue = h;
    return 0;
}

int HsbToRgb(double hue, double saturation, double brightness, double& r, double& g, double& b)
{
    if (saturation < 0 || saturation > 1 || brightness < 0 || brightness > 1 || hue < 0 || hue > 360) return -1;
    const double v = brightness;
    if (saturation == 0) {
        r = g = b = v;
        return 0;
    }
    // Unwrapped, 360 would become sector 6 with f = 0 and take the default case, where q equals v:
    // magenta instead of red at full saturation.
    if (hue == 360) hue = 0;
    const double h = hue / 60;
    // The sector says which channels hold the maximum v and the minimum p; the third falls as q or
    // rises as t. Hue 90 at full saturation and brightness is sector 1 with f = 0.5, giving (0.5,
    // 1, 0).
    const int sector = static_cast<int>(h);
    const double f = h - sector;
    const double p = v * (1 - saturation);
    const double q = v * (1 - saturation * f);
    const double t = v * (1 - saturation * (1 - f));
    switch (sector) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
    return 0;
}

COLORREF HsbToColor(double hue, double saturation, double brightness)
{
    double r, g, b;
    // r, g and b are unset after a failure, so the result must be tested before they are read.
    if (HsbToRgb(hue, saturation, brightness, r, g, b) != 0) return RGB(0, 0, 0);
    // 127.5 gives ceil(127.0) = 127, while 127.6 gives ceil(127.1) = 128.
    auto byte = [](double c) { return static_cast<BYTE>(static_cast<int>(std::ceil(c * 255 - 0.5))); };
    return RGB(byte(r), byte(g), byte(b));
}

void HueRamp(DWORD* out, int count, double saturation, double brightness)
{
    if (count <= 0) return;
    const int mx = Channel(brightness) << kShift;
    // Brightness is cut to a whole channel value before saturation scales it: brightness 1 and
    // saturation 0.5 give 127. Neither argument is checked, so callers must keep both in [0, 1].
    const int mn = static_cast<int>((1 - saturation) * Channel(brightness)) << kShift;
    // the six segments: red to yellow, to green, to cyan, to blue, to magenta, back to red
    const Fixed3 corners[7] = {{mx, mn, mn}, {mx, mx, mn}, {mn, mx, mn}, {mn, mx, mx},
                               {mn, mn, mx}, {mx, mn, mx}, {mx, mn, mn}};
    int start = 0;
    for (int k = 1; k <= 6; ++k) {
        // Ends are computed from the whole count, so rounding does not add up: 100 pixels end at
        // 16, 33, 50, 66, 83 and 100. Below six pixels some segments are empty, and Segment skips
        // them.
        const int end = k < 6 ? static_cast<int>(static_cast<double>(count) * k / 6) : static_cast<int>(count + 0.1);
        Segment(out + start, end - start, corners[k - 1], corners[k]);
        start = std::max(start, end);
    }
}

void SaturationRamp(DWORD* out, int count, double hue, double brightness)
{
    if (count <= 0) return;
    const int grey = Channel(brightness) << kShift;
    const Fixed3 full = HsbFixed(hue, 1, brightness);
    // Dividing by count rather than count - 1 is what leaves the last pixel short: over 100 pixels
    // to pure red, green ends at 2, not 0.
    Run(out, count, {grey, grey, grey}, {(full.r - grey) / count, (full.g - grey) / count, (full.b - grey) / count});
}

void BrightnessRamp(DWORD* out, int count, double hue, double saturation)
{
    if (count <= 0) return;
    // Only the end colour needs HsbToRgb; scaling its channels evenly down to black keeps hue and
    // saturation along the row.
    const Fixed3 full = HsbFixed(hue, saturation, 1);
    Run(out, count, {0, 0, 0}, {full.r / count, full.g / count, full.b / count});
}

void LinearRamp(DWORD* out, int count, COLORREF from, COLORREF to)
{
    Segment(out, count, {GetRValue(from) << kShift, GetGValue(from) << kShift, GetBValue(from) << kShift},
            {GetRValue(to) << kShift, GetGValue(to) << kShift, GetBValue(to) << kShift});
}

ColorModelRanges ColorModelRangesOf(int model)
{
    switch (model) {
    // The order is z, x, y. Hue stops at 3599 because 3600 tenths would be the same red as 0.
    case 3: return {3599, 1000, 1000};
    case 4:
    case 5: return {1000, 3599, 1000};
    default: return {255, 255, 255};
    }
}

COLORREF ColorOfComponents(int model, int z, int x, int y)
{
    switch (model) {
    // With (z, x, y) = (10, 20, 30), model 0 gives RGB(10, 30, 20), model 1 RGB(30, 10, 20) and
    // model 2 RGB(20, 30, 10). ComponentsOfColor has to undo exactly this assignment.
    case 0: return RGB(z, y, x);
    case 1: return RGB(y, z, x);
    case 2: return RGB(x, y, z);
    case 3: return HsbToColor(z / 10.0, x / 1000.0, y / 1000.0);
    case 4: return HsbToColor(x / 10.0, z / 1000.0, y / 1000.0);
    case 5: return HsbToColor(x / 10.0, y / 1000.0, z / 1000.0);
    default: return RGB(0, 0, 0);
    }
}

void ComponentsOfColor(int model, COLORREF color, int& z, int& x, int& y)
{
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    switch (model) {
    case 0: z = r, y = g, x = b; return;
    case 1: z = g, y = r, x = b; return;
    case 2: z = b, x = r, y = g; return;
    default: break;
    }
    double hue = 0, saturation = 0, brightness = 0;
    // The result can be ignored, since a byte divided by 255 always lies in [0, 1].
    RgbToHsb(r / 255.0, g / 255.0, b / 255.0, hue, saturation, brightness);
    // Rounding up cannot leave the range: the highest hue byte channels can give is about 359.76
    // degrees, from (255, 0, 1), which becomes 3598.
    const int h = static_cast<int>(std::ceil(hue * 10));
    const int s = static_cast<int>(std::ceil(saturation * 1000));
    const int v = static_cast<int>(std::ceil(brightness * 1000));
    if (model == 3)
        z = h, x = s, y = v;
    else if (model == 4)
        z = s, x = h, y = v;
    else
        z = v, x = h, y = s;
}

void FillFieldGradient(DWORD* bottomLeft, int rowPitch, int width, int height, int model, int z)
{
    if (width <= 0 || height <= 0) return;
    if (model >= 0 && model <= 2) {
        auto corner = [&](int x, int y) {
            const COLORREF c = ColorOfComponents(model, z, x, y);
            return Fixed3{GetRValue(c) << kShift, GetGValue(c) << kShift, GetBValue(c) << kShift};
        };
        // The left and right edges climb from the bottom corners to the top ones, one step per
        // row, and Segment fills between them. They stay in fixed point, so fractions carry over
        // from row to row.
        Fixed3 left = corner(0, 0), right = corner(255, 0);
        const Fixed3 leftTop = corner(0, 255), rightTop = corner(255, 255);
        const int rowDiv = height > 1 ? height - 1 : 1;
        const Fixed3 leftStep = {(leftTop.r - left.r) / rowDiv, (leftTop.g - left.g) / rowDiv, (leftTop.b - left.b) / rowDiv};
        const Fixed3 rightStep = {(rightTop.r - right.r) / rowDiv, (rightTop.g - right.g) / rowDiv,
                                  (rightTop.b - right.b) / rowDiv};
        DWORD* row = bottomLeft;
        for (int k = 0; k < height; ++k, row += rowPitch) {
            Segment(row, width, left, right);
            left = {left.r + leftStep.r, left.g + leftStep.g, left.b + leftStep.b};
            right = {right.r + rightStep.r, right.g + rightStep.g, right.b + rightStep.b};
        }
        return;
    }
    DWORD* row = bottomLeft;
    const double fixed = model == 3 ? z / 10.0 : z / 1000.0;
    for (int k = 0; k < height; ++k, row += rowPitch) {
        // Runs from 0 on the bottom row to 1 on the top row; a single row gets 0, which also
        // avoids dividing by zero.
        const double level = height > 1 ? static_cast<double>(k) / (height - 1) : 0;
        if (model == 3)
            SaturationRamp(row, width, fixed, level);
        else if (model == 4)
            HueRamp(row, width, fixed, level);
        else
            HueRamp(row, width, level, fixed);
    }
}

void FillSliderGradient(DWORD* out, int count, int model, int first, int second)
{
    if (count <= 0) return;
    // The slider holds -1 for a component it has not yet received from the field; as a byte or a
    // fraction that would be out of range.
    first = std::max(first, 0);
    second = std::max(second, 0);
    switch (model) {
    case 0: LinearRamp(out, count, RGB(0, first, second), RGB(255, first, second)); break;
    case 1: LinearRamp(out, count, RGB(first, 0, second), RGB(first, 255, second)); break;
    case 2: LinearRamp(out, count, RGB(second, first, 0), RGB(second, first, 255)); break;
    case 3: HueRamp(out, count, first / 1000.0, second / 1000.0); break;
    case 4: SaturationRamp(out, count, first / 10.0, second / 1000.0); break;
    case 5: BrightnessRamp(out, count, first / 10.0, second / 1000.0); break;
    default: break;
    }
}
