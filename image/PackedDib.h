// Packed bitmaps: one movable global-memory block holding a BITMAPINFOHEADER, the colour table
// and the bottom-up pixel rows padded to 4 bytes, at 1, 4, 8, 16, 24 or 32 bits per pixel.
// Every image operation of the program takes and returns them as HGLOBAL handles; a returned
// handle is new and owned by the caller, null means failure. No function here shows a message.
#pragma once
#include <windows.h>

class CPalette;

// Bytes of one pixel row: ((width × bits + 31) / 32) × 4.
inline DWORD DibStride(LONG width, WORD bits) { return ((static_cast<DWORD>(width) * bits + 31) / 32) * 4; }

// Largest side of an image the toolkit creates or reads, and the largest pixel area in bytes.
constexpr LONG kMaxDibSide = 65535;
constexpr DWORD kMaxDibPixelBytes = 0x40000000;

// The colour table of a locked packed bitmap starts right after its header; the pixel rows follow
// the table (header size + GetDibPaletteSize). A header whose size is 12 is a core header.
inline BYTE* DibColorTable(void* header) { return static_cast<BYTE*>(header) + *static_cast<const DWORD*>(header); }
BYTE* DibPixels(void* header);
inline const BYTE* DibPixels(const void* header) { return DibPixels(const_cast<void*>(header)); }
// Width, height (as stored, bottom-up when positive) and bit count of an info or core header.
LONG DibWidth(const void* header);
LONG DibHeight(const void* header);
WORD DibBitCount(const void* header);

HGLOBAL CreateDib(int width, int height, int bits);
// A new movable block holding the same bytes as the whole block (GlobalSize); null on failure.
HGLOBAL CopyDibBlock(HGLOBAL dib);
WORD GetDibPaletteSize(const void* header);
WORD GetDibNumColors(HGLOBAL dib);
HPALETTE CreateDibPalette(HGLOBAL dib);
HPALETTE CreatePaletteFromColors(const RGBQUAD* colors, int count);
BOOL FillPaletteFromDib(HGLOBAL dib, CPalette* palette);
HBITMAP DibToDibSection(HGLOBAL dib);
HGLOBAL BitmapToDib(HBITMAP bitmap, HPALETTE palette);
HGLOBAL BitmapToDibAtDepth(HBITMAP bitmap, int bits, HPALETTE palette);
HGLOBAL ConvertDibToLowDepth(HGLOBAL dib, int bits);
int PaintDib(HDC dc, const RECT* dest, HGLOBAL dib, const RECT* source, HPALETTE palette);
HBITMAP CopyScreenToBitmap(const RECT* screenRect);
HGLOBAL CaptureScreenRectToDib(const RECT* screenRect);
// BMP files. The reader checks every field against the bytes present before allocating and
// returns a plain packed bitmap at 1, 4, 8, 24 or 32 bits (16-bit and bit-field files are decoded
// by their masks into 24 bits, or 32 with an alpha mask; RLE8 is decoded); RLE4, top-down and
// damaged files give null. ReadBmpFile reads a 32-bit file whose alpha bytes are all 0 as 24 bits.
HGLOBAL ReadBmpFile(LPCWSTR path);
// Reads from the file's current position.
HGLOBAL ReadDibFromFile(HANDLE file);
// The same reader over a BMP file held in memory.
HGLOBAL ReadDibFromMemory(const void* data, size_t size);
// A 32-bit packed bitmap whose alpha bytes are all 0 becomes 24 bits (the 32-bit one is freed);
// any other is returned as it is.
HGLOBAL OpaqueIfAlphaAllZero(HGLOBAL dib);
// 0 on success, 3 when the bitmap cannot be locked or is damaged, 4 when the file cannot be
// written (the previous file is then left as it was), 20 for a null handle. dpi 0 takes the
// setting "DefaultSaveBitmapPPI"; the V4 form is used for 32-bit bitmaps when v4Header is set.
int WriteBmpFile(LPCWSTR path, HGLOBAL dib, int dpi, BOOL v4Header);
DWORD WriteBytesWithProgress(HANDLE file, const void* bytes, DWORD count);
BOOL SetDibColorTableFromPalette(BITMAPINFOHEADER* header, HPALETTE palette);
int CopyPaletteToColorTable(RGBQUAD* table, HPALETTE palette, int count);
HPALETTE CopyPalette(HPALETTE palette);
HBITMAP CopyBitmap(HBITMAP bitmap);
HBITMAP CopyBitmapRect(HBITMAP bitmap, const RECT* rect, COLORREF fill);
HBITMAP CopyBitmapToScreenFormat(HBITMAP bitmap);
// The rectangle of a bitmap (inside it) as a new screen-compatible bitmap of the rectangle's
// size; null when the rectangle is empty or leaves the bitmap.
HBITMAP CopyBitmapRectToScreenFormat(HBITMAP bitmap, const RECT& rect);
BOOL BlitBitmapAt(HBITMAP dest, HBITMAP source, int x, int y);
BOOL DibHasTransparency(HGLOBAL dib);
// y counts from the top; FALSE when the block cannot be locked or (x, y) lies outside the image.
BOOL GetDibPixel(HGLOBAL dib, int x, int y, BYTE* red, BYTE* green, BYTE* blue, BYTE* alpha);
HGLOBAL ExtractDibGridCell(HGLOBAL dib, int columns, int rows, int index);
HGLOBAL ConvertDibTo24BitsAnyDepth(HGLOBAL dib);
void CaptureDcPixelsToDib(BITMAPINFOHEADER* dib8, HDC dc, HPALETTE palette);
