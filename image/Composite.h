// Composing 32-bit images with alpha (straight, not premultiplied): alpha masks, blending and
// copying packed bitmaps into each other at an offset, merging a floating image into an icon
// image pair, and drawing 32-bit images onto device contexts with per-pixel alpha.
// Every operation clips to the images and surfaces involved; nothing is written outside them.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstring>

class CMask;

// A new 32-bit image with the colour of image and alpha = the mask pixel's first byte × alpha / 255;
// null unless both are 32-bit and of the same size.
HGLOBAL ApplyAlphaMaskDib32(HGLOBAL image, HGLOBAL mask);

// Offsets are target image coordinates (y from the top) of the source's top-left pixel and may be
// negative. FALSE unless both are 32-bit and -target width < x < target width (and likewise y).
// Target alpha = source alpha × target alpha / 255 where the two overlap.
BOOL MultiplyDibAlphaAt(HGLOBAL target, HGLOBAL source, int x, int y);
// The source composed over the target where the two overlap.
BOOL BlendDibOverAt(HGLOBAL target, HGLOBAL source, int x, int y);
// The source rows copied into the target from column x, top-aligned; FALSE unless both are 32-bit.
BOOL CopyDib32At(HGLOBAL target, HGLOBAL source, int x);

// Front over back with straight alpha, both alphas non-zero: the colour's three bytes into out
// (which may be front or back), the alpha returned.
inline int ComposeOverStraight(BYTE* out, const BYTE* front, int fa, const BYTE* back, int ba)
{
    const int a = (fa * 255 + ba * (255 - fa) + 127) / 255;
    const int w = (ba * (255 - fa) + 127) / 255;
    for (int ch = 0; ch < 3; ++ch) out[ch] = static_cast<BYTE>((front[ch] * fa + back[ch] * w + a / 2) / a);
    return a;
}

// One pixel of the icon merge below in alpha mode (or behind), unmasked: the front colour of
// alpha fa over the back colour of alpha ba, or with erase the back cleared by the front's
// alpha. The colour's three bytes go to out (which may be back), the alpha is returned; where
// neither shows the colour is white.
inline int ComposeIconPixel(const BYTE* front, int fa, const BYTE* back, int ba, BOOL erase, BYTE* out)
{
    if (erase) {
        if (fa <= 240)
            memmove(out, back, 3);
        else
            out[0] = out[1] = out[2] = 255;
        return (255 - fa) * ba / 255;
    }
    if (fa == 255 || (fa && !ba)) {
        // an opaque front, or nothing behind it: the front as it is (what the blend gives too)
        memcpy(out, front, 3);
        return fa;
    }
    if (!fa && !ba) {
        out[0] = out[1] = out[2] = 255;
        return 0;
    }
    if (!fa) {
        memmove(out, back, 3);
        return ba;
    }
    return ComposeOverStraight(out, front, fa, back, ba);
}

// Merges a floating image (source colour and alpha DCs, from (0, 0)) into an icon image pair
// (destination colour and alpha DCs, at (x, y)) over width × height, under the icon editor's
// rules: alpha mode blends by alpha, erase clears by the front alpha, behind puts the floating
// image behind the destination, and a selection mask (or null) weighs the floating image.
// FALSE when a working surface cannot be made or a copy between device contexts fails. An empty
// mask counts as none.
BOOL DrawIconImageComposite(HDC destColor, HDC destAlpha, int x, int y, int width, int height, HDC sourceColor,
                            HDC sourceAlpha, BOOL alphaMode, BOOL erase, BOOL behind, const CMask* selection);
// The same with the selection given as maskWidth × maskHeight bytes (row 0 pairs with the bottom
// row of the area); mask pixels outside those bytes count as unselected.
BOOL DrawIconImageCompositeBytes(HDC destColor, HDC destAlpha, int x, int y, int width, int height,
                                 HDC sourceColor, HDC sourceAlpha, BOOL alphaMode, BOOL erase, BOOL behind,
                                 const BYTE* mask, int maskWidth, int maskHeight);
// What DrawIconImageComposite in alpha mode (neither behind nor masked) does where the floating
// image is fully transparent, without one: the area's pixels keep their colour and alpha, fully
// transparent ones take white (unless erasing), and the fourth bytes and the alpha's channels
// are written as the merge writes them. For the parts of an image a merge does not cover.
BOOL ComposeTransparentOver(HDC destColor, HDC destAlpha, int x, int y, int width, int height, BOOL erase);

// Copies the bottom-left width × height pixels of a 32-bit image to (x, y), unblended. Zero sizes
// take the defaults, and zero defaults the image's size; sizes are limited to the image.
BOOL DrawDib32(HDC dc, int x, int y, int width, int height, HGLOBAL dib, int unused1, int unused2,
               int defaultWidth, int defaultHeight);
// Blends the image's pixels from column sourceX and stored row sourceRow upward onto the DC at
// (x, y), scaled by opacity (255 = the pixels' own alpha). Zero sizes take the defaults, then the
// image's size; pixels outside the image leave the background as it is.
BOOL AlphaBlendDib(HDC dc, int x, int y, int width, int height, HGLOBAL dib, int sourceX, int sourceRow,
                   int defaultWidth, int defaultHeight, int opacity);
// Blends the source rectangle (sourceY from the top; zero sizes take the image's) stretched by
// nearest neighbour to the target size (zero sizes take the source size).
BOOL AlphaBlendDibStretched(HDC dc, int x, int y, int width, int height, HGLOBAL dib, int sourceX, int sourceY,
                            int sourceWidth, int sourceHeight);
// Blends a 32-bit bitmap selected in sourceDc (rectangle sourceX, 0, sourceWidth, sourceHeight)
// stretched to width × height, by the alpha in its fourth bytes.
BOOL AlphaBlendBitmap(HDC dc, int x, int y, int width, int height, HDC sourceDc, int sourceX, int unused,
                      int sourceWidth, int sourceHeight);
// Blends the colour picture by the grey alpha picture (its first byte), both stretched from the
// source rectangle to width × height.
BOOL AlphaBlendBitmapStretched(HDC dc, int x, int y, int width, int height, HDC colorDc, HDC alphaDc,
                               int sourceX, int sourceY, int sourceWidth, int sourceHeight);
// The same blended straight into 32-bit pixels in memory: pixels is the area's top-left pixel and
// stride steps one row down (negative for bottom-up rows). Whatever drew those pixels through
// GDI is flushed first.
BOOL AlphaBlendBitmapStretchedInto(BYTE* pixels, ptrdiff_t stride, int width, int height, HDC colorDc, HDC alphaDc,
                                   int sourceX, int sourceY, int sourceWidth, int sourceHeight);

// The 32-bit image composed over white, as a new packed bitmap of the screen's format; null for
// other depths.
HGLOBAL PrepareDibForDisplay(HGLOBAL dib);
