// Colour adjustments and effects: hue, saturation and lightness, colourising, opacity, inversion,
// brightness, contrast, greyscale, levels, gamma and lightening, on bitmap handles (changed in
// place through a 32-bit working copy) and as area commands on packed bitmaps; and the disabled
// and highlighted looks of 32-bit interface images. Alpha is changed only by the opacity
// operations. Each returns TRUE, or FALSE when a working copy cannot be made (the target is then
// unchanged).
#pragma once
#include <windows.h>
#include <functional>

// Every pixel takes the hue (degrees) and saturation (percent) and keeps its lightness.
BOOL ColorizeBitmap(HBITMAP bitmap, int hue, int saturation);
// Hue turned by degrees; grey pixels unchanged.
BOOL ShiftBitmapHue(HBITMAP bitmap, int degrees);
// Saturation scaled toward 0 (percent -100..0) or toward full (0..100); grey pixels unchanged.
BOOL AdjustBitmapSaturation(HBITMAP bitmap, int percent);
// The hue turned by degrees, then the saturation changed by percent, then the brightness by
// brightness (as the three calls one after the other, each left out at 0), in one pass.
BOOL AdjustBitmapHueSaturation(HBITMAP bitmap, int degrees, int percent, int brightness);
// The hue and saturation steps work on groups of eight or four pixels where the processor has the
// registers for them, else on pairs; every width gives the same bytes. This caps the width (8, 4
// or 2) for the calls that follow, so that each narrower path can be checked against the same
// results on a processor that has the wider ones; 8 (the default) lets the processor decide.
void LimitHueSaturationGroup(int pixels);
// Lightness inverted, hue and saturation kept: white becomes black and black white.
BOOL InvertBitmapLightness(HBITMAP bitmap);
// Alpha (or, with greyPicture, the grey value of an alpha picture) scaled toward 0 (percent
// -100..0) or toward full (0..100); nearly transparent pixels are kept.
BOOL AdjustBitmapOpacity(HBITMAP bitmap, int percent, BOOL greyPicture);
// Blue, green and red inverted; alpha kept.
BOOL InvertBitmap32(HBITMAP bitmap);
// A new bitmap (a copy of the source) with every colour inverted; the source is unchanged.
HBITMAP InvertBitmap(HBITMAP bitmap);
// Value > 0 brightens (150 doubles every value), value < 0 darkens (-100 gives black).
BOOL AdjustBitmapBrightness(HBITMAP bitmap, int value);
// Value -100..100; 0 is the identity, 100 nearly a threshold at 128.
BOOL AdjustBitmapContrast(HBITMAP bitmap, int value);
// Grey = (299 × red + 587 × green + 114 × blue) / 1000.
BOOL GrayscaleBitmap(HBITMAP bitmap);
// The range black..white stretched to 0..255.
BOOL AdjustBitmapLevels(HBITMAP bitmap, int black, int white);
// Value -100..100: positive lightens (50 gives gamma 0.5), negative darkens, -100 gives black.
BOOL GammaCorrectBitmap(HBITMAP bitmap, int value);
// Blends every value percent of the way toward white.
BOOL LightenBitmap(HBITMAP bitmap, int percent);

// Area commands on 24- or 32-bit packed bitmaps, changed in place. left, top, right, bottom is an
// inclusive rectangle (y from the top), clipped to the image; all four -1 mean the whole image.
// FALSE for other depths and for a rectangle that lies wholly outside the image.
BOOL InvertDibLightness(HGLOBAL dib, int left, int top, int right, int bottom);
BOOL AdjustDibBrightnessContrast(HGLOBAL dib, int brightness, int contrast, int left, int top, int right, int bottom);
// Hue -180..180, saturation and lightness -100..100; with colorize every pixel takes the hue
// and saturation.
BOOL AdjustDibHueSaturation(HGLOBAL dib, int hue, int saturation, int lightness, BOOL colorize, int left, int top,
                            int right, int bottom);
// 32-bit images only.
BOOL AdjustDibOpacity(HGLOBAL dib, int percent, int left, int top, int right, int bottom);
BOOL InvertDibColors(HGLOBAL dib, int left, int top, int right, int bottom);

// The frame of the area commands: copies the area of a 24- or 32-bit packed bitmap (32-bit only
// with only32) into a 32-bit DIB section (24-bit pixels get alpha 255), runs work on it under the
// wait cursor and copies the result back when work returns TRUE. The whole image keeps its row
// order; a rectangle is held upside down (image row top + k becomes stored row k).
BOOL RunOnDibArea(HGLOBAL dib, int left, int top, int right, int bottom, bool only32,
                  const std::function<BOOL(HBITMAP section)>& work);

// The disabled look of a 32-bit bottom-up interface image: light grey of its lightness at half its
// alpha. Other images are left as they are.
void GrayOutDib32(HGLOBAL dib);
// The highlighted look of a 32-bit bottom-up interface image: levels 50..230 stretched to 0..255.
// A null handle or another image is left as it is.
void BoostDib32Levels(HGLOBAL dib);

// Runs edit(pixels, width, height) on the 32-bit pixels of a bitmap (bottom-up rows of
// width × 4 bytes) and stores them back: directly on a 32-bit bottom-up DIB section, else
// through a 32-bit working copy. FALSE when the copy cannot be made or stored.
BOOL EditBitmapPixels(HBITMAP bitmap, const std::function<void(BYTE* pixels, int width, int height)>& edit);
