// Small GDI routines shared by owner-drawn controls, bars, lists, views and print code, and the
// program-wide pattern bitmaps that show transparency in the editors. They take a device context
// handle or a CDC, and report no failures.
#pragma once
#include <windows.h>
#include "fx/Gdi.h"

// The header of a 32-bit uncompressed DIB of width x height pixels; a negative height gives
// top-down rows. biSizeImage and the fields after biCompression are 0.
inline BITMAPINFOHEADER Dib32Header(int width, int height)
{
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    return header;
}
// The same header in a BITMAPINFO, whose one colour-table entry (unused at 32 bits) is 0.
inline BITMAPINFO Dib32Info(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader = Dib32Header(width, height);
    return info;
}

// Keeps a memory DC with a bitmap selected for as long as the object lives.
class SelectedBitmap {
public:
    explicit SelectedBitmap(HBITMAP bmp, HDC compatibleWith = nullptr)
    {
        m_dc = CreateCompatibleDC(compatibleWith);
        if (m_dc) m_old = SelectObject(m_dc, bmp);
    }
    ~SelectedBitmap()
    {
        if (!m_dc) return;
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
    HDC dc() const { return m_dc; }

private:
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Fills the rectangle with a solid brush of the colour.
void FillSolidRect(HDC dc, const RECT& rect, COLORREF color);
// Draws a one-pixel frame (FrameRect) in the colour.
void FrameSolidRect(HDC dc, const RECT& rect, COLORREF color);
// DrawText in the font and colour on a transparent background; the DC is left as it was.
// Returns DrawText's result.
int DrawTextInColor(HDC dc, RECT* rect, LPCWSTR text, HFONT font, COLORREF color, UINT flags);
// Fills rect with fillColor, then draws the text in rect moved by (dx, dy); the DC is left as it
// was. Returns DrawText's result.
int DrawTextOnFill(HDC dc, HFONT font, LPCWSTR text, COLORREF textColor, UINT flags, COLORREF fillColor,
                   int dx, int dy, RECT rect);
// Etched frame inside the rectangle: grey on the left and top, white on the right and bottom.
void DrawEtchedFrame(HDC dc, const RECT& rect);
// A white ellipse with a white outline filling the rectangle.
void FillWhiteEllipse(HDC dc, const RECT& rect);
// Two frames just outside the rectangle: the inner one in clrDoubleFrameInner, the outer one in
// clrDoubleFrameOuter.
void DrawDoubleFrame(HDC dc, RECT rect);
// Tiles one tile of a horizontal strip (the tile at srcX, row 0) over the destination rectangle,
// cutting the last column and row at its edges.
void TileBitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int tileWidth, int tileHeight);
// Paints every other pixel of the rectangle (those whose column + row offset from its top-left
// corner is even) in the colour and keeps the rest. Returns TRUE.
BOOL DrawDitherOverlay(HDC dc, const RECT& rect, COLORREF color);
// On screens of more than 8 bits, replaces the classic greys of a toolbar-style bitmap: exact
// RGB(192,192,192) becomes clrControlBack and exact RGB(128,128,128) clrSeparator.
void RemapBitmapSystemGrays(HBITMAP bitmap);
// Fills *bitmap with colour a (level 0) or a checkerboard of a and b (levels 1 to 5; a takes the
// top-left cell). Cells are 4 pixels at level 1 when width is 8, else 8, doubling per level; level
// 5 gives 1-pixel cells. A null *bitmap is first created compatible with the screen at width x
// height; nothing happens when bitmap is null.
void FillCheckerBitmap(HBITMAP* bitmap, int level, COLORREF a, COLORREF b, int width, int height);

// The same for the framework's device contexts and bitmaps. A CBitmap without a handle gets the
// bitmap FillCheckerBitmap creates.
inline void FillSolidRect(CDC* dc, const RECT& rect, COLORREF color) { FillSolidRect(dc->GetSafeHdc(), rect, color); }
inline void FrameSolidRect(CDC* dc, const RECT& rect, COLORREF color) { FrameSolidRect(dc->GetSafeHdc(), rect, color); }
inline int DrawTextInColor(CDC* dc, RECT* rect, LPCWSTR text, HFONT font, COLORREF color, UINT flags)
{
    return DrawTextInColor(dc->GetSafeHdc(), rect, text, font, color, flags);
}
inline int DrawTextOnFill(CDC* dc, HFONT font, LPCWSTR text, COLORREF textColor, UINT flags, COLORREF fillColor,
                          int dx, int dy, RECT rect)
{
    return DrawTextOnFill(dc->GetSafeHdc(), font, text, textColor, flags, fillColor, dx, dy, rect);
}
inline void DrawEtchedFrame(CDC* dc, const RECT& rect) { DrawEtchedFrame(dc->GetSafeHdc(), rect); }
inline void FillWhiteEllipse(CDC* dc, const RECT& rect) { FillWhiteEllipse(dc->GetSafeHdc(), rect); }
inline void DrawDoubleFrame(CDC* dc, RECT rect) { DrawDoubleFrame(dc->GetSafeHdc(), rect); }
inline void TileBitBlt(CDC* dst, int x, int y, int width, int height, CDC* src, int srcX, int tileWidth, int tileHeight)
{
    TileBitBlt(dst->GetSafeHdc(), x, y, width, height, src->GetSafeHdc(), srcX, tileWidth, tileHeight);
}
inline BOOL DrawDitherOverlay(CDC* dc, const RECT& rect, COLORREF color)
{
    return DrawDitherOverlay(dc->GetSafeHdc(), rect, color);
}
inline void RemapBitmapSystemGrays(CBitmap* bitmap)
{
    if (bitmap) RemapBitmapSystemGrays(static_cast<HBITMAP>(*bitmap));
}
void FillCheckerBitmap(CBitmap* bitmap, int level, COLORREF a, COLORREF b, int width, int height);

// The two 8x8 transparency patterns, made on first use by UpdateTransparencyPatterns: the
// transparent-pixel pattern and its plain-colour companion. The icon editor makes pattern
// brushes of them.
extern HBITMAP g_transparencyPattern;
extern HBITMAP g_transparencyPlainPattern;
// Rebuilds both patterns from "GridColorA" and "GridStyle".
void UpdateTransparencyPatterns();
// The shades of the checker colour the patterns use, per channel: dark = c * 5 / 9,
// light = (c * 5 + 1020) / 9.
COLORREF TransparencyPatternDark(COLORREF checker);
COLORREF TransparencyPatternLight(COLORREF checker);

// Rebuilds the transparency pictures g_transparentBackground (64 x 64, style
// "TransparencyStyle"), g_transparentPattern (8 x 8, style 1 unless the style is 0) and
// g_inversePattern (as the pattern, each colour channel c replaced by 255 - c) from
// "TransparentColor1A" (the top-left cell) and "TransparentColor2A".
void RebuildTransparentBackgrounds();
// The colour with every channel inverted.
COLORREF InvertColor(COLORREF c);

// The selection dash bitmaps: 64x1 and 1x64 colour bitmaps (32 bits per pixel) alternating the
// checker colour and black, and their monochrome masks alternating black and white.
extern HBITMAP g_dashBitmapH, g_dashMaskH, g_dashBitmapV, g_dashMaskV;
void CreateSelectionDashBitmaps();

// Deletes the pattern and dash bitmaps (at exit).
void DeleteDrawingPatterns();
