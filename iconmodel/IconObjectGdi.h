// Bitmap helpers of the image formats: bitmaps in the screen's format and 1-bit masks, their
// pixels read and written as 32-bit surfaces, and the colour tables of indexed formats.
#pragma once
#include <windows.h>
#include <vector>
#include "image/Surface32.h"

class CBitmap;

namespace iconfmt {

// A device bitmap in the screen's format (planes and bits of the desktop window's context).
HBITMAP NewScreenBitmap(int width, int height);
// A 1-bit device bitmap.
HBITMAP NewMonoBitmap(int width, int height);
// The mask of a format: in the screen's format for alpha formats, else 1 bit.
HBITMAP NewMaskBitmap(int width, int height, BOOL alpha);
// Fills the whole bitmap with one colour.
BOOL FillBitmap(HBITMAP bitmap, COLORREF color);
// The pixels of a bitmap (any format) as a 32-bit surface: blue, green, red, fourth byte.
bool ReadPixels(HBITMAP bitmap, Surface32& surface);
// Stores a surface into a bitmap of its size. A 1-bit bitmap takes white where the pixel's
// blue byte is 128 or more, black elsewhere.
bool WritePixels(HBITMAP bitmap, const Surface32& surface);
// TRUE for a bitmap of one bit per pixel.
bool IsMonoBitmap(HBITMAP bitmap);
// Width and height of a bitmap; false when it is none.
bool BitmapSize(HBITMAP bitmap, int& width, int& height);
// Replaces the object's bitmap by a handle (null frees it).
void ReplaceBitmap(CBitmap& target, HBITMAP bitmap);
// A new CBitmap owning a copy of the bitmap, or null.
CBitmap* CloneBitmap(const CBitmap* source);
// The entries of a palette as a colour table (blue, green, red, 0); count entries at most.
int PaletteColors(HPALETTE palette, RGBQUAD* table, int count);
// Maps pixels (blue, green, red) onto a colour table: an exact entry when there is one, else
// the nearest by squared distance.
class ColorTableMap {
public:
    ColorTableMap(const RGBQUAD* table, int count);
    BYTE Index(BYTE blue, BYTE green, BYTE red);

private:
    std::vector<RGBQUAD> m_table;
    std::vector<int> m_cache;    // recent answers, by a hash of the colour
    std::vector<DWORD> m_keys;
};

// Pixel tests of a format without alpha (surface values as ReadPixels returns them).
inline bool IsWhite(const BYTE* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; }
inline bool IsBlack(const BYTE* p) { return !p[0] && !p[1] && !p[2]; }
inline bool MaskIsSet(const BYTE* p) { return p[0] >= 128; }

}  // namespace iconfmt
