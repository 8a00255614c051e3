// One entry of a layer list: the layer's thumbnail over the selection colours of the list.
#include "image/codecs/PsdFile.h"
#include "common/DisplayScale.h"
#include "common/DrawPrimitives.h"
#include "fx/Gdi.h"
#include "image/Composite.h"
#include "image/PackedDib.h"
#include "globals/AppGlobals.h"

namespace {

// Draws one layer entry off screen and copies it to the list in one step. The bitmap and brushes
// are made once and shared by later calls, so each call first clears the whole cell, then paints
// selection colours, then the picture over them. The bitmap must be free again when a call ends,
// because the next one selects it into a new memory DC. Widths are expected to stay within the
// 150-pixel cell.
constexpr int kCellWidth = 150, kCellHeight = 80;
constexpr int kBandHeight = 52;   // the thumbnail's band
constexpr int kNameHeight = 67;   // with the name band under it

// GDI objects made at the first call and kept for the program's life (UI thread only).
struct ThumbnailObjects {
    HBITMAP bitmap = nullptr;
    HBRUSH window = nullptr, accent = nullptr, lightAccent = nullptr, grey = nullptr, lightGrey = nullptr,
           black = nullptr, midGrey = nullptr;
};

const ThumbnailObjects& GetThumbnailObjects()
{
    static ThumbnailObjects objects;
    // The bitmap handle also stands for the brushes, which are created in the same pass. It is
    // made from the screen DC because a fresh memory DC would give a monochrome bitmap.
    if (!objects.bitmap) {
        HDC screen = GetDC(nullptr);
        objects.bitmap = CreateCompatibleBitmap(screen, kCellWidth, kCellHeight);
        ReleaseDC(nullptr, screen);
        const COLORREF accent = ThemeColors.clrAccent;
        objects.window = CreateSolidBrush(ThemeColors.clrWindowBack);
        objects.accent = CreateSolidBrush(accent);
        // Two parts accent to one part white: a channel of 90 becomes (180 + 255) / 3 = 145.
        objects.lightAccent = CreateSolidBrush(RGB((2 * GetRValue(accent) + 255) / 3, (2 * GetGValue(accent) + 255) / 3,
                                                   (2 * GetBValue(accent) + 255) / 3));
        objects.grey = CreateSolidBrush(RGB(0x78, 0x78, 0x78));
        objects.lightGrey = CreateSolidBrush(RGB(0xDC, 0xDC, 0xDC));
        objects.black = CreateSolidBrush(RGB(0, 0, 0));
        objects.midGrey = CreateSolidBrush(RGB(0xAA, 0xAA, 0xAA));
    }
    return objects;
}

void FillBox(HDC dc, int left, int top, int right, int bottom, HBRUSH brush)
{
    // FillRect leaves out the right and bottom edges, so 0 to 52 fills rows 0 to 51.
    RECT r = {left, top, right, bottom};
    FillRect(dc, &r, brush);
}

// Rounds the two corners of a band whose edge is row: three pixels along that row at each end
// and two more along the outermost columns, going inward (1 down, -1 up).
void CutCorners(HDC dc, int width, int row, int inward, COLORREF color)
{
    // With width 150, row 51 and inward -1, the left corner is (0..2, 51), (0, 50) and (0, 49),
    // mirrored from x = 149.
    const POINT points[10] = {{0, row},          {1, row},          {2, row},          {0, row + inward},
                              {0, row + 2 * inward}, {width - 1, row}, {width - 2, row}, {width - 3, row},
                              {width - 1, row + inward}, {width - 1, row + 2 * inward}};
    for (const POINT& p : points) SetPixel(dc, p.x, p.y, color);
}

}  // namespace

void CPsdLayer::DrawThumbnail(CDC* dc, int x, int y, BOOL selected, int state, BOOL nameBand, int width)
{
    if (!dc) return;
    const ThumbnailObjects& objects = GetThumbnailObjects();
    HDC mem = CreateCompatibleDC(*dc);
    if (!mem) return;
    HGDIOBJ oldBitmap = SelectObject(mem, objects.bitmap);
    const bool focus = state == 1;
    const COLORREF window = ThemeColors.clrWindowBack;
    FillBox(mem, 0, 0, kCellWidth, kCellHeight, objects.window);

    if (GetScreenColorDepth() > 8) {
        // A disabled list gets no fill here, so a selected entry keeps the window colour behind
        // its thumbnail.
        if (selected && state != 2) FillBox(mem, 0, 0, width, kBandHeight, focus ? objects.lightAccent : objects.lightGrey);
        CutCorners(mem, width, 0, 1, window);
        if (selected && nameBand) {
            // Row 52 is a dividing line; the name's colour starts at row 53. The fill runs to the
            // cell's end, but only rows up to 66 are copied out.
            FillBox(mem, 0, kBandHeight, width, kBandHeight + 1, focus ? objects.black : objects.midGrey);
            FillBox(mem, 0, kBandHeight + 1, width, kCellHeight, focus ? objects.accent : objects.grey);
            CutCorners(mem, width, kNameHeight - 1, -1, window);
        } else if (selected) {
            CutCorners(mem, width, kBandHeight - 1, -1, window);
        }
    } else {
        if (selected) {
            const RECT band = {0, 0, width, kBandHeight};
            DrawDitherOverlay(mem, band, focus ? ThemeColors.clrAccent : RGB(0x78, 0x78, 0x78));
        }
        if (nameBand) FillBox(mem, 0, kBandHeight + 1, width, kCellHeight, state != 0 ? objects.accent : objects.grey);
    }

    const int imageWidth = m_image.GetWidth(), imageHeight = m_image.GetHeight();
    if (imageWidth > 0 && imageHeight > 0) {
        // Fits the picture to the width less 3 pixels a side, or to 46 rows if that is too tall.
        // At width 66, 200 x 100 becomes 60 x 30, and 100 x 200 becomes 23 x 46. Small pictures
        // are enlarged.
        int tw = width - 6;
        int th = imageHeight * tw / imageWidth;
        if (th > 46) {
            th = 46;
            tw = imageWidth * 46 / imageHeight;
        }
        const int tx = (width - tw) / 2, ty = (kBandHeight - th) / 2;
        // Only 32-bit images carry alpha to blend over the selection colours; others are painted
        // opaque.
        if (m_image.GetBitCount() == 32) {
            AlphaBlendDibStretched(mem, tx, ty, tw, th, m_image.m_hDib, 0, 0, 0, 0);
        } else {
            const RECT dest = {tx, ty, tx + tw, ty + th};
            const RECT source = {0, 0, imageWidth, imageHeight};
            PaintDib(mem, &dest, m_image.m_hDib, &source, m_image.m_palette);
        }
    }
    BitBlt(*dc, x, y, width, nameBand ? kNameHeight : kBandHeight, mem, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so the shared one is released before
    // the DC goes.
    SelectObject(mem, oldBitmap);
    DeleteDC(mem);
}
