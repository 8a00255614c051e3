// The icon snapshot renderer: layout, background, the formats at actual size, captions and title.
#include "iconeditor/IconSnapshot.h"
#include "common/TextFormats.h"
#include "fx/FxString.h"
#include "iconmodel/IconObject.h"
#include "image/AlphaMask.h"
#include "image/PackedDib.h"
#include "image/codecs/ImageFile.h"
#include "image/codecs/ResourceImages.h"
#include <algorithm>

namespace {

constexpr COLORREF kCaptionColor = RGB(0x40, 0x40, 0x40);
constexpr COLORREF kCaptionOnBlack = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kTitleColor = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kCaptionLine = RGB(0x80, 0x80, 0x80);

// One-bit formats follow the 4-bit choice. A null entry or another depth, such as 16, is left out
// whatever the choices are.
BOOL IsIncluded(const CIconObject* format, BOOL include32, BOOL include24, BOOL include8, BOOL include4)
{
    if (!format) return FALSE;
    switch (format->m_nBitCount) {
    case 32: return include32;
    case 24: return include24;
    case 8: return include8;
    case 4:
    case 1: return include4;
    default: return FALSE;
    }
}

HBITMAP BackgroundTiles() { return SnapshotBackgroundTiles(); }

// The negated height makes GDI match the character height instead of the cell height, so 11 asks
// for 11-pixel characters. The caller must delete the font.
HFONT MakeFont(int height, int weight, LPCWSTR face)
{
    return ::CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

// "32x32" on the first line and the short depth name on the second.
CString CaptionOf(const CIconObject* format)
{
    CString text;
    text.Format(u"%dx%d - %s", format->m_nWidth, format->m_nHeight,
                GetColorDepthShortName(format->m_nBitCount, format->m_bAlpha));
    // DrawTexts draws captions without DT_SINGLELINE, so DrawText breaks the line at this CR LF.
    text.Replace(u" - ", u"\r\n");
    return text;
}

// Puts back the font, background mode and colour it found, so the caller can delete its font
// afterwards: a font must not be deleted while a DC has it selected. DT_NOPREFIX shows an
// ampersand in a title as typed instead of underlining the next letter.
void DrawTextIn(HDC dc, const CString& text, RECT rect, COLORREF color, HFONT font, UINT flags)
{
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(dc, color);
    ::DrawTextW(dc, text, text.GetLength(), &rect, flags | DT_NOPREFIX);
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
}

void FillSolid(HDC dc, int width, int height, COLORREF color)
{
    RECT rc = {0, 0, width, height};
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc, &rc, brush);
    ::DeleteObject(brush);
}

// The captions (and title) of a layout in the given colours; line: a grey rule above each caption.
void DrawTexts(HDC dc, const CObArray& formats, const IconSnapshotLayout& layout, LPCWSTR title, BOOL showTitle,
               BOOL showCaptions, COLORREF captionColor, COLORREF titleColor, BOOL bigTitle, BOOL line, int offsetY)
{
    if (showCaptions) {
        HFONT font = MakeFont(11, FW_NORMAL, u"Arial");
        for (const IconSnapshotCell& c : layout.cells) {
            // The cell's index counts in the formats array, not among the cells, so the array must
            // not change between layout and drawing.
            auto* format = static_cast<CIconObject*>(formats.GetAt(c.index));
            if (line) {
                // A rule one pixel high, since the bottom of a rectangle is exclusive; it spans
                // the cell and lies just above the caption.
                RECT rule = {c.cell.left, c.caption.top - 4, c.cell.right, c.caption.top - 3};
                HBRUSH brush = ::CreateSolidBrush(kCaptionLine);
                ::FillRect(dc, &rule, brush);
                ::DeleteObject(brush);
            }
            DrawTextIn(dc, CaptionOf(format), c.caption, captionColor, font, DT_CENTER | DT_WORDBREAK);
        }
        ::DeleteObject(font);
    }
    if (showTitle && title && *title) {
        HFONT font = bigTitle ? MakeFont(18, FW_MEDIUM, u"Tahoma") : MakeFont(12, FW_NORMAL, u"Tahoma");
        // The right edge, layout.total, is 10 less than the sheet's width, which matches the left
        // margin. A longer title is cut with an ellipsis.
        RECT rc = {10, offsetY + 5, layout.total, offsetY + 35};
        DrawTextIn(dc, title, rc, titleColor, font, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS);
        ::DeleteObject(font);
    }
}

}  // namespace

// snapshot sheets share the strip: loaded once per run (null when the picture is missing)
HBITMAP SnapshotBackgroundTiles()
{
    static BOOL loaded = FALSE;
    static HBITMAP tiles = nullptr;
    if (!loaded) {
        // Set before the load, so a missing picture is not looked for again. The bitmap is shared
        // by later calls, and callers must not delete it.
        loaded = TRUE;
        tiles = LoadPngResourceToBitmap(u"SNAPSHOTBACK");
    }
    return tiles;
}

// Works in two passes, because images stand on a common bottom line that depends on the tallest
// one. Example: 32x32 and 16x16 with captions and no title give total 116, tallest 42, width 126
// and height 97. The images go to (18, 5) and (84, 21), and both end at y 37.
void ComputeIconSnapshotLayout(const CObArray& formats, BOOL reverse, BOOL include32, BOOL include24,
                               BOOL include8, BOOL include4, BOOL showTitle, BOOL showCaptions, BOOL measured,
                               int offsetY, IconSnapshotLayout& layout)
{
    layout = IconSnapshotLayout();
    // With captions a cell is at least 48 wide, to give the text room under a small icon.
    const int minimum = showCaptions ? 48 : 16;
    const int count = static_cast<int>(formats.GetSize());
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
        const int index = reverse ? count - 1 - i : i;
        if (IsIncluded(static_cast<const CIconObject*>(formats.GetAt(index)), include32, include24, include8, include4))
            order.push_back(index);
    }
    // With nothing selected the layout stays all zero and without cells, which the renderers test
    // for.
    if (order.empty()) return;
    for (int index : order) {
        auto* f = static_cast<const CIconObject*>(formats.GetAt(index));
        layout.total += std::max(f->m_nWidth, minimum) + 10;
        layout.tallest = std::max(layout.tallest, f->m_nHeight + 10);
    }
    layout.titleBand = showTitle ? (measured ? 20 : 40) : 0;
    layout.width = layout.total + 10;
    layout.height = layout.tallest + (showCaptions ? 55 : 5) + layout.titleBand;
    const int top = showTitle ? layout.titleBand : (showCaptions ? 0 : 3);
    int x = 10;
    for (int index : order) {
        auto* f = static_cast<const CIconObject*>(formats.GetAt(index));
        const int cellWidth = std::max(f->m_nWidth, minimum);
        IconSnapshotCell c = {};
        c.index = index;
        // Just the left and right edges are filled in; the rule above the caption takes its width
        // from them.
        c.cell = {x, 0, x + cellWidth, 0};
        c.image = {x + (cellWidth - f->m_nWidth) / 2, offsetY + top + layout.tallest - f->m_nHeight - 5};
        // Measured from the bottom of the sheet: at height 97 the caption runs from y 52 to 95.
        c.caption = {x, offsetY + layout.height - 45, x + cellWidth, offsetY + layout.height - 2};
        layout.cells.push_back(c);
        x += cellWidth + 10;
    }
}

// Draws the texts on white, turns white transparent, and puts the icons on last. The order
// matters: icons drawn before the conversion would lose their own white pixels. The caller owns
// the returned 32-bit DIB; null means an empty selection or a failed step.
HGLOBAL RenderIconSnapshotWithAlpha(const CObArray& formats, BOOL reverse, LPCWSTR title, BOOL include32,
                                    BOOL include24, BOOL include8, BOOL include4, BOOL showTitle, BOOL showCaptions)
{
    IconSnapshotLayout layout;
    ComputeIconSnapshotLayout(formats, reverse, include32, include24, include8, include4, showTitle, showCaptions,
                              FALSE, 0, layout);
    if (layout.cells.empty()) return nullptr;
    HGLOBAL sheet24 = nullptr;
    {
        HGLOBAL blank = CreateDib(layout.width, layout.height, 32);
        HBITMAP bitmap = blank ? DibToDibSection(blank) : nullptr;
        if (blank) ::GlobalFree(blank);
        if (!bitmap) return nullptr;
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        FillSolid(dc, layout.width, layout.height, RGB(255, 255, 255));
        DrawTexts(dc, formats, layout, title, showTitle, showCaptions, kCaptionColor, kCaptionColor, TRUE, TRUE, 0);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        // GDI text and fills leave no usable alpha in a 32-bit bitmap, so the sheet is reduced to
        // plain colour and the conversion below sets the transparency.
        sheet24 = BitmapToDibAtDepth(bitmap, 24, nullptr);
        ::DeleteObject(bitmap);
    }
    if (!sheet24) return nullptr;
    // the white sheet becomes fully transparent; the texts and rules stay opaque
    HGLOBAL sheet32 = ConvertDibTo32BitsWithTransparency(sheet24, kTransparencyColorKey, RGB(255, 255, 255));
    ::GlobalFree(sheet24);
    if (!sheet32) return nullptr;
    HBITMAP bitmap = DibToDibSection(sheet32);
    ::GlobalFree(sheet32);
    if (!bitmap) return nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    for (const IconSnapshotCell& c : layout.cells)
        static_cast<CIconObject*>(formats.GetAt(c.index))->DrawAlphaAt(CDC::FromHandle(dc), c.image.x, c.image.y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    HGLOBAL result = BitmapToDibAtDepth(bitmap, 32, nullptr);
    ::DeleteObject(bitmap);
    return result;
}

// Has three uses. With sizeOut it reports the size and draws nothing; with target it draws into
// the caller's bitmap; otherwise it returns a new 24-bit DIB that the caller must free. The first
// two return null even on success, so null means failure or an empty selection just in the third.
HGLOBAL RenderIconSnapshot(const CObArray& formats, BOOL reverse, LPCWSTR title, BOOL include32, BOOL include24,
                           BOOL include8, BOOL include4, BOOL showTitle, BOOL showCaptions, int background,
                           int* sizeOut, HBITMAP target, int offsetY, COLORREF textColor, LPCWSTR backgroundFile,
                           int backgroundMode)
{
    if (background == kSnapshotTransparent && !sizeOut && !target)
        return RenderIconSnapshotWithAlpha(formats, reverse, title, include32, include24, include8, include4, showTitle,
                                           showCaptions);
    // Both the size query and the drawing into a target use the 20-pixel title band instead of 40,
    // so the size reported fits what is drawn later.
    const BOOL measured = sizeOut || target;
    IconSnapshotLayout layout;
    ComputeIconSnapshotLayout(formats, reverse, include32, include24, include8, include4, showTitle, showCaptions,
                              measured, target ? offsetY : 0, layout);
    // Comes before the test for cells, so an empty selection reports 0 by 0.
    if (sizeOut) {
        sizeOut[0] = layout.width;
        sizeOut[1] = layout.height;
        return nullptr;
    }
    if (layout.cells.empty()) return nullptr;

    HDC screen = ::CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    if (!screen) return nullptr;
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen DC, because a bitmap compatible with a fresh memory DC would be
    // monochrome.
    HBITMAP bitmap = target ? target : ::CreateCompatibleBitmap(screen, layout.width, layout.height);
    ::DeleteDC(screen);
    if (!dc || !bitmap) {
        if (dc) ::DeleteDC(dc);
        return nullptr;
    }
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    // A target keeps the pixels it already has; a background is painted just on a new bitmap.
    if (!target) {
        BOOL drawn = FALSE;
        if (background == kSnapshotCustomImage) {
            ::SelectObject(dc, old);   // the picture drawer selects the target itself
            drawn = backgroundFile && *backgroundFile &&
                    DrawImageFileThumbnail(bitmap, backgroundMode, backgroundFile, RGB(255, 255, 255));
            // A bitmap can be selected into one DC at a time, so it comes back here after the
            // picture drawer is done.
            old = ::SelectObject(dc, bitmap);
        } else if (background >= kSnapshotChecker && background <= kSnapshotBlack) {
            if (HBITMAP tiles = BackgroundTiles()) {
                HDC tileDc = ::CreateCompatibleDC(dc);
                HGDIOBJ oldTile = ::SelectObject(tileDc, tiles);
                // The background value picks a 16-pixel square in the strip: value 2 copies from x
                // 32. Squares that pass the right or bottom edge are clipped by the bitmap.
                for (int y = 0; y < layout.height; y += 16)
                    for (int x = 0; x < layout.width; x += 16)
                        ::BitBlt(dc, x, y, 16, 16, tileDc, background * 16, 0, SRCCOPY);
                ::SelectObject(tileDc, oldTile);
                ::DeleteDC(tileDc);
                drawn = TRUE;
            }
        }
        // White is the fallback for a missing or failed picture, missing tiles and background
        // values outside the tile range.
        if (!drawn) FillSolid(dc, layout.width, layout.height, RGB(255, 255, 255));
    }
    CDC* cdc = CDC::FromHandle(dc);
    for (const IconSnapshotCell& c : layout.cells)
        static_cast<CIconObject*>(formats.GetAt(c.index))->DrawTile(cdc, c.image.x, c.image.y);
    const BOOL custom = textColor != kSnapshotDefaultText;
    // A caller's text colour wins over the background; without one, captions turn light on black
    // to stay readable.
    const COLORREF captionColor = custom ? textColor : background == kSnapshotBlack ? kCaptionOnBlack : kCaptionColor;
    // The sheet's height picks the title font. One 16x16 icon with a 40-pixel title band and no
    // captions gives 26 + 5 + 40 = 71, so the title is small; from 100 on it is large.
    DrawTexts(dc, formats, layout, title, showTitle, showCaptions, captionColor, custom ? textColor : kTitleColor,
              layout.height >= 100, FALSE, target ? offsetY : 0);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The target belongs to the caller, so it is released from the DC but not deleted.
    if (target) return nullptr;
    HGLOBAL dib32 = BitmapToDibAtDepth(bitmap, 32, nullptr);
    ::DeleteObject(bitmap);
    if (!dib32) return nullptr;
    HGLOBAL dib24 = ConvertDibTo24BitsAnyDepth(dib32);
    ::GlobalFree(dib32);
    return dib24;
}
