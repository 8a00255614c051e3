#include "image/Adjust.h"
#include "common/ColorConv.h"
#include "image/DibAccess.h"
#include "image/PixelMath.h"
#include "image/Surface32.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A lookup table for blue, green and red: one entry per byte value.
struct Table {
    int entry[256];
};

inline long long RoundHalfAway(double v) { return static_cast<long long>(v < 0 ? v - 0.5 : v + 0.5); }

// Applies the table to blue, green and red of every pixel.
void ApplyTable(BYTE* pixels, int width, int height, const Table& table)
{
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i, pixels += 4) {
        pixels[0] = static_cast<BYTE>(table.entry[pixels[0]]);
        pixels[1] = static_cast<BYTE>(table.entry[pixels[1]]);
        pixels[2] = static_cast<BYTE>(table.entry[pixels[2]]);
    }
}

BOOL ApplyTableToBitmap(HBITMAP bitmap, const Table& table)
{
    return EditBitmapPixels(bitmap, [&](BYTE* p, int w, int h) { ApplyTable(p, w, h, table); });
}

Table BrightnessTable(int v)
{
    Table t;
    for (int i = 0; i < 256; ++i) t.entry[i] = Clamp255(i + (v > 0 ? i * v / 150 : i * v / 100));
    return t;
}

Table ContrastTable(int v)
{
    Table t;
    double e = v < 0 ? 1.0 + v / 100.0 : v == 100 ? 127.0 : 1.0 / (1.0 - v / 100.0);
    for (int i = 0; i < 256; ++i) {
        double x = i / 255.0;
        double g = x > 0.5 ? 1.0 - x : x;
        double y = 0.5 * std::pow(2.0 * std::max(g, 0.0), e);
        t.entry[i] = Clamp255(static_cast<long long>((x > 0.5 ? 1.0 - y : y) * 255.0));
    }
    return t;
}

Table GammaTable(int v)
{
    Table t = {};
    double d = v < 1 ? (v + 100) / 100.0 : (2.0 * v + 100) / 100.0;
    if (d <= 0) return t;   // an infinite exponent: everything black
    double gamma = 1.0 / d;
    double scale = std::pow(255.0, gamma) / 255.0;
    for (int i = 0; i < 256; ++i) t.entry[i] = Clamp255(RoundHalfAway(std::pow(i, gamma) / scale));
    return t;
}

Table LevelsTable(int black, int white)
{
    Table t;
    black = std::min(std::max(black, 0), 255);
    white = std::min(std::max(white, 0), 255);
    for (int c = 0; c < 256; ++c) {
        double r = black == white ? c - black : static_cast<double>(c - black) / (white - black);
        t.entry[c] = Clamp255(RoundHalfAway(r * 255.0));
    }
    return t;
}

Table LightenTable(int p)
{
    Table t;
    for (int i = 0; i < 256; ++i) t.entry[i] = Clamp255(static_cast<long long>(i * (1.0 - p / 100.0) + 255.0 * p / 100.0));
    return t;
}

// The HSL operations: every pixel's colour goes through change(h, s, l), which may adjust the
// three values and returns false to keep the pixel as it is. Components are read as
// byte / divisor and written back as value × 255, truncated.
template <typename Change>
BOOL ChangeHsl(HBITMAP bitmap, double divisor, Change change)
{
    return EditBitmapPixels(bitmap, [&](BYTE* p, int w, int h) {
        for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i, p += 4) {
            double r = p[2] / divisor, g = p[1] / divisor, b = p[0] / divisor;
            double hue = 0, sat = 0, light = 0;
            RgbToHsl(r, g, b, hue, sat, light);
            if (hue >= 1.0) hue = 0;   // a pure red's hue of 1.0 is the same as 0
            if (!change(p, hue, sat, light)) continue;
            r = -1.0;
            HslToRgb(hue, sat, light, r, g, b);
            if (r < 0) continue;   // a hue outside [0, 1) converts to nothing: the colour is kept
            p[2] = static_cast<BYTE>(Clamp255(static_cast<long long>(r * 255.0)));
            p[1] = static_cast<BYTE>(Clamp255(static_cast<long long>(g * 255.0)));
            p[0] = static_cast<BYTE>(Clamp255(static_cast<long long>(b * 255.0)));
        }
    });
}

inline bool IsGrey(const BYTE* p) { return p[0] == p[1] && p[1] == p[2]; }

// One step of ±1 brings a hue back toward [0, 1).
inline double WrapOnce(double h)
{
    if (h >= 1.0) return h - 1.0;
    if (h < 0.0) return h + 1.0;
    return h;
}

bool IsWholeImage(int left, int top, int right, int bottom)
{
    return left == -1 && top == -1 && right == -1 && bottom == -1;
}

}  // namespace

BOOL EditBitmapPixels(HBITMAP bitmap, const std::function<void(BYTE*, int, int)>& edit)
{
    if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP) return FALSE;
    DIBSECTION section;
    if (GetObjectW(bitmap, sizeof(section), &section) == sizeof(section) && section.dsBm.bmBits &&
        section.dsBm.bmBitsPixel == 32 && section.dsBmih.biHeight > 0 && section.dsBmih.biCompression == BI_RGB) {
        GdiFlush();
        edit(static_cast<BYTE*>(section.dsBm.bmBits), section.dsBm.bmWidth, section.dsBm.bmHeight);
        return TRUE;
    }
    Surface32 copy;
    if (!ReadBitmapPixels32(bitmap, copy)) return FALSE;
    edit(copy.pixels.data(), copy.width, copy.height);
    return WriteBitmapPixels32(bitmap, copy) ? TRUE : FALSE;
}

BOOL ColorizeBitmap(HBITMAP bitmap, int hue, int saturation)
{
    double h = hue / 360.0, s = saturation / 100.0;
    if (h == 1.0) h = 0.0;
    if (s == 1.0) s = 0.999;
    h = WrapOnce(h);
    return ChangeHsl(bitmap, 255.0, [&](const BYTE*, double& ph, double& ps, double&) {
        ph = h;
        ps = s;
        return true;
    });
}

BOOL ShiftBitmapHue(HBITMAP bitmap, int degrees)
{
    return ChangeHsl(bitmap, 255.0, [&](const BYTE* p, double& h, double&, double&) {
        if (IsGrey(p)) return false;
        h = WrapOnce(h + degrees / 360.0);
        return true;
    });
}

BOOL AdjustBitmapSaturation(HBITMAP bitmap, int percent)
{
    return ChangeHsl(bitmap, 255.0, [&](const BYTE* p, double&, double& s, double&) {
        if (IsGrey(p)) return false;
        s = percent < 0 ? s * (percent + 100) / 100.0 : s + (1.0 - s) * percent / 100.0;
        s = Clamp01(s);
        return true;
    });
}

BOOL InvertBitmapLightness(HBITMAP bitmap)
{
    return ChangeHsl(bitmap, 256.0, [](const BYTE*, double&, double&, double& l) {
        l = 1.0 - l;
        return true;
    });
}

BOOL AdjustBitmapOpacity(HBITMAP bitmap, int percent, BOOL greyPicture)
{
    const double f = percent < 0 ? (percent + 100) / 100.0 : percent / 100.0;
    return EditBitmapPixels(bitmap, [&](BYTE* p, int w, int h) {
        for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i, p += 4) {
            double v = (greyPicture ? p[2] : p[3]) / 255.0;
            if (v <= 0.02) continue;   // nearly transparent pixels stay as they are
            v = percent < 0 ? v * f : v + (1.0 - v) * f;
            BYTE out = static_cast<BYTE>(Clamp01(v) * 255.0);
            if (greyPicture)
                p[0] = p[1] = p[2] = p[3] = out;
            else
                p[3] = out;
        }
    });
}

BOOL InvertBitmap32(HBITMAP bitmap)
{
    return EditBitmapPixels(bitmap, [](BYTE* p, int w, int h) {
        for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i, p += 4) {
            p[0] = static_cast<BYTE>(255 - p[0]);
            p[1] = static_cast<BYTE>(255 - p[1]);
            p[2] = static_cast<BYTE>(255 - p[2]);
        }
    });
}

HBITMAP InvertBitmap(HBITMAP bitmap)
{
    Surface32 pixels;
    if (!ReadBitmapPixels32(bitmap, pixels)) return nullptr;
    HBITMAP copy = CopyBitmap(bitmap);
    if (!copy) return nullptr;
    BYTE* p = pixels.pixels.data();
    for (size_t i = 0, n = static_cast<size_t>(pixels.width) * pixels.height; i < n; ++i, p += 4) {
        p[0] = static_cast<BYTE>(~p[0]);
        p[1] = static_cast<BYTE>(~p[1]);
        p[2] = static_cast<BYTE>(~p[2]);
        p[3] = 0;   // the colours pass as COLORREF values, which carry no alpha
    }
    if (!WriteBitmapPixels32(copy, pixels)) {
        DeleteObject(copy);
        return nullptr;
    }
    return copy;
}

BOOL AdjustBitmapBrightness(HBITMAP bitmap, int value)
{
    return ApplyTableToBitmap(bitmap, BrightnessTable(value));
}

BOOL AdjustBitmapContrast(HBITMAP bitmap, int value)
{
    return ApplyTableToBitmap(bitmap, ContrastTable(value));
}

BOOL GrayscaleBitmap(HBITMAP bitmap)
{
    return EditBitmapPixels(bitmap, [](BYTE* p, int w, int h) {
        for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i, p += 4)
            p[0] = p[1] = p[2] = static_cast<BYTE>((114 * p[0] + 587 * p[1] + 299 * p[2]) / 1000);
    });
}

BOOL AdjustBitmapLevels(HBITMAP bitmap, int black, int white)
{
    return ApplyTableToBitmap(bitmap, LevelsTable(black, white));
}

BOOL GammaCorrectBitmap(HBITMAP bitmap, int value)
{
    return ApplyTableToBitmap(bitmap, GammaTable(value));
}

BOOL LightenBitmap(HBITMAP bitmap, int percent)
{
    return ApplyTableToBitmap(bitmap, LightenTable(percent));
}

BOOL RunOnDibArea(HGLOBAL dib, int left, int top, int right, int bottom, bool only32,
                  const std::function<BOOL(HBITMAP)>& work)
{
    DibLock lock(dib);
    if (!lock.IsValidInfo()) return FALSE;
    const BITMAPINFOHEADER* info = lock.Info();
    const WORD bits = info->biBitCount;
    if (bits != 32 && (bits != 24 || only32)) return FALSE;
    if (info->biCompression != BI_RGB && info->biCompression != BI_BITFIELDS) return FALSE;
    const int width = info->biWidth, height = info->biHeight;
    const bool whole = IsWholeImage(left, top, right, bottom);
    if (whole) {
        left = top = 0;
        right = width - 1;
        bottom = height - 1;
    } else {
        // Selections may reach past the image: only the part inside it is worked on.
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, width - 1);
        bottom = std::min(bottom, height - 1);
    }
    if (right < left || bottom < top) return FALSE;
    const int aw = right - left + 1, ah = bottom - top + 1;
    DibSection32 section;
    if (!section.Create(aw, ah)) return FALSE;
    const DWORD stride = DibStride(width, bits);
    const int bytes = bits / 8;
    // The section's stored row k and the image's stored row it pairs with.
    auto imageRow = [&](int k) {
        return lock.Pixels() + static_cast<size_t>(whole ? k : height - 1 - (top + k)) * stride + left * bytes;
    };
    for (int k = 0; k < ah; ++k) {
        const BYTE* s = imageRow(k);
        BYTE* d = section.At(0, k);
        for (int x = 0; x < aw; ++x, s += bytes, d += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = bytes == 4 ? s[3] : 255;
        }
    }
    BOOL done;
    {
        WaitCursorScope wait;
        done = work(section.Bitmap());
    }
    if (!done) return FALSE;
    GdiFlush();
    for (int k = 0; k < ah; ++k) {
        BYTE* d = imageRow(k);
        const BYTE* s = section.At(0, k);
        for (int x = 0; x < aw; ++x, s += 4, d += bytes) memcpy(d, s, bytes);
    }
    return TRUE;
}

BOOL InvertDibLightness(HGLOBAL dib, int left, int top, int right, int bottom)
{
    return RunOnDibArea(dib, left, top, right, bottom, false, [](HBITMAP s) { return InvertBitmapLightness(s); });
}

BOOL AdjustDibBrightnessContrast(HGLOBAL dib, int brightness, int contrast, int left, int top, int right, int bottom)
{
    if (!brightness && !contrast) return TRUE;
    return RunOnDibArea(dib, left, top, right, bottom, false, [&](HBITMAP s) {
        if (brightness && !AdjustBitmapBrightness(s, brightness)) return FALSE;
        if (contrast && !AdjustBitmapContrast(s, contrast)) return FALSE;
        return TRUE;
    });
}

BOOL AdjustDibHueSaturation(HGLOBAL dib, int hue, int saturation, int lightness, BOOL colorize, int left, int top,
                            int right, int bottom)
{
    if (!colorize && !hue && !saturation && !lightness) return TRUE;
    return RunOnDibArea(dib, left, top, right, bottom, false, [&](HBITMAP s) {
        if (colorize) {
            if (lightness && !AdjustBitmapBrightness(s, lightness)) return FALSE;
            return ColorizeBitmap(s, hue + 180, saturation / 2 + 50);
        }
        if (hue && !ShiftBitmapHue(s, hue)) return FALSE;
        if (saturation && !AdjustBitmapSaturation(s, saturation)) return FALSE;
        if (lightness && !AdjustBitmapBrightness(s, lightness)) return FALSE;
        return TRUE;
    });
}

BOOL AdjustDibOpacity(HGLOBAL dib, int percent, int left, int top, int right, int bottom)
{
    if (!percent) return TRUE;
    return RunOnDibArea(dib, left, top, right, bottom, true, [&](HBITMAP s) { return AdjustBitmapOpacity(s, percent, FALSE); });
}

BOOL InvertDibColors(HGLOBAL dib, int left, int top, int right, int bottom)
{
    return RunOnDibArea(dib, left, top, right, bottom, false, [](HBITMAP s) { return InvertBitmap32(s); });
}

void GrayOutDib32(HGLOBAL dib)
{
    DibLock lock(dib);
    Dib32Rows image;
    if (!image.Attach(lock)) return;
    BYTE* p = image.pixels;
    for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i, p += 4) {
        const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
        const double light = (high / 255.0 + low / 255.0) / 2.0;
        p[0] = p[1] = p[2] = static_cast<BYTE>((light * 0.9 + 0.1) * 255.0);
        p[3] = static_cast<BYTE>(p[3] / 2);
    }
}

void BoostDib32Levels(HGLOBAL dib)
{
    DibLock lock(dib);
    Dib32Rows image;
    if (!image.Attach(lock)) return;
    ApplyTable(image.pixels, image.width, image.height, LevelsTable(50, 230));
}
