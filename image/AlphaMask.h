// Alpha, masks and conversions: packed bitmaps to 32 bits (opaque, colour-keyed or with an alpha
// made from colour similarity) and back to 24 bits over a background; icon images as a colour
// bitmap plus an AND mask or an alpha bitmap, split from and merged into 32-bit images; and the
// 32-bit DIB-section operations the effects work on.
//
// Colours are COLORREF 0x00BBGGRR; kNoColor (0xFF000000) as a key or background means none.
// Colour, mask and alpha bitmaps made here are device bitmaps in the screen's format; a mask
// pixel is white where the image is transparent, an alpha bitmap is grey with the alpha in its
// first (blue) byte. Nothing here shows a message; the caller owns everything it receives.
#pragma once
#include <windows.h>

constexpr COLORREF kNoColor = 0xFF000000;

// Modes of ConvertDibTo32BitsWithTransparency.
enum TransparencyMode {
    kTransparencyKeep = 0,      // the source's own alpha (255 below 32 bits)
    kTransparencySoftKey = 1,   // alpha from the colour's similarity to the key
    kTransparencyColorKey = 2,  // exactly the key colour transparent
};

// Conversions of packed bitmaps; each returns a new packed bitmap or null.
HGLOBAL ConvertDibTo32Bits(HGLOBAL dib);
HGLOBAL ConvertDibTo32BitsWithTransparency(HGLOBAL dib, int mode, COLORREF key);
HGLOBAL ConvertDib8To32WithTransparentIndex(HGLOBAL dib, int index);
HGLOBAL ConvertDibTo24BitsOnColor(HGLOBAL dib, COLORREF background);
HGLOBAL CopyAlphaAsMask(HBITMAP alphaBitmap);

// Between packed bitmaps (given as locked headers, pixels right after the header) and icon
// bitmap pairs. TRUE on success; the out bitmaps are new.
BOOL SplitDibToColorAndMask(const BITMAPINFOHEADER* dib24, HBITMAP* color, HBITMAP* mask, COLORREF key, int tolerance);
BOOL SplitDib32ToColorAndMask(const BITMAPINFOHEADER* dib32, HBITMAP* color, HBITMAP* mask);
BOOL CreateIconBitmapsFromDib(const BITMAPINFOHEADER* dib32, HBITMAP* color, HBITMAP* alpha, BOOL fullHeight);
BOOL ApplyMaskAsAlpha(const BITMAPINFOHEADER* dib32, HBITMAP* result);
BOOL ClearColorUnderMask(HBITMAP color, HBITMAP mask);

// Merges into a caller's buffer of bufferSize bytes: a 40-byte header and the 32-bit rows
// (MergeIconBitmapsToDib32 adds the AND-mask rows). FALSE when the buffer is too small or the
// bitmaps differ in size.
SIZE_T MergedDib32Size(int width, int height, BOOL withAndMask);
BOOL MergeColorAndMaskToDib32(HBITMAP color, HBITMAP mask, void* buffer, SIZE_T bufferSize);
BOOL MergeColorAndAlphaToDib32(HBITMAP color, HBITMAP alpha, void* buffer, SIZE_T bufferSize);
BOOL MergeIconBitmapsToDib32(HBITMAP color, HBITMAP alpha, void* buffer, SIZE_T bufferSize);
BOOL MergeMetafileLayersToDib32(HBITMAP first, HBITMAP second, void* buffer, SIZE_T bufferSize);
// MergeColorAndAlphaToDib32's pixels into a surface in memory; false as there.
struct Surface32;
bool ReadColorAndAlpha32(HBITMAP color, HBITMAP alpha, Surface32& out);

// 32-bit DIB-section operations on bitmap handles.
HBITMAP GetBitmapAsDibSection(HBITMAP bitmap);
BOOL StoreBitmapBits(HBITMAP target, HBITMAP section);
HBITMAP MergeColorWithAlphaBitmap(HBITMAP color, HBITMAP alpha);
BOOL SplitBitmapColorAndAlpha(HBITMAP section, HBITMAP color, HBITMAP alpha);
// The Gaussian blur of the pair merged (MergeColorWithAlphaBitmap), split back into the two
// bitmaps (SplitBitmapColorAndAlpha), all in memory.
BOOL GaussianBlurColorAndAlpha(HBITMAP color, HBITMAP alpha, int radius);
BOOL ClearPixelsUnderOpaqueMask(HBITMAP color, HBITMAP mask);
// Stamps an image's coverage into a grey canvas: the alpha picture's value (its first byte) of
// each pixel of its width x height area becomes the canvas's grey at (x, y) onwards where it is
// larger than what the canvas holds; parts outside the canvas are skipped. FALSE when either
// bitmap cannot be read or written.
BOOL ApplyAlphaThresholdToBitmap(HBITMAP canvas, int x, int y, int width, int height, HBITMAP alpha);
// The same on 32-bit pixels in memory: the canvas's width x height pixels (rows bottom-up) and
// the alpha picture's.
struct Surface32;
void ApplyAlphaThreshold(BYTE* canvas, int canvasWidth, int canvasHeight, int x, int y, int width, int height,
                         const Surface32& alpha);
BOOL CopyDibSectionRect(HBITMAP target, int x, int y, int width, int height, HBITMAP source);
BOOL CopyBitmapColorsKeepAlpha(HBITMAP source, HBITMAP targetSection);
