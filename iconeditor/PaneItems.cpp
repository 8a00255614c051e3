// The three pane item renderers of the icon editor's side lists.
#include "iconeditor/PaneItems.h"
#include "common/DisplayScale.h"
#include "common/DrawPrimitives.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectOps.h"
#include "iconmodel/QveLayers.h"
#include "image/Composite.h"
#include "image/PackedDib.h"
#include "image/codecs/ResourceImages.h"
#include <algorithm>

namespace {

// An off-screen bitmap in the screen's format, made on first use and kept for the run.
HBITMAP CachedBitmap(HBITMAP& bitmap, int width, int height)
{
    // The size counts only in the call that creates the bitmap; later calls get the same one
    // whatever they pass. Each cache therefore needs one fixed size. A failed creation leaves null
    // and is tried again at the next call.
    if (!bitmap) {
        // The screen's DC is used because a new memory DC holds a monochrome bitmap, and a bitmap
        // compatible with it would be monochrome too.
        HDC screen = ::GetDC(nullptr);
        bitmap = ::CreateCompatibleBitmap(screen, width, height);
        ::ReleaseDC(nullptr, screen);
    }
    return bitmap;
}

// The format and strip bitmaps are squares of 120 scaled pixels; the layer bitmap is 400 by 50
// unscaled pixels. An item must fit its bitmap to be painted whole.
HBITMAP g_formatItemBitmap = nullptr;
HBITMAP g_stripItemBitmap = nullptr;
HBITMAP g_layerItemBitmap = nullptr;

// A PNG resource decoded once into a 32-bit image with alpha; null when it cannot be had.
HGLOBAL CachedPng(HGLOBAL& image, BOOL& tried, LPCWSTR name)
{
    if (!tried) {
        // Set before the load, so a resource that cannot be decoded is not looked up again at each
        // repaint.
        tried = TRUE;
        image = LoadPngResourceByName(name);
    }
    return image;
}
HGLOBAL g_compressedBadge = nullptr;
BOOL g_compressedBadgeTried = FALSE;
HGLOBAL g_layerIcons = nullptr;
BOOL g_layerIconsTried = FALSE;

// Applies f to red, green and blue separately. RGB keeps only the low byte of each result, so f
// must stay within 0 to 255.
COLORREF Channels(COLORREF c, int (*f)(int))
{
    return RGB(f(GetRValue(c)), f(GetGValue(c)), f(GetBValue(c)));
}

void RoundedRect(HDC dc, const RECT& r, COLORREF fill, COLORREF outline)
{
    const int corner = ScaleByDpi(7);
    HBRUSH brush = ::CreateSolidBrush(fill);
    HPEN pen = ::CreatePen(PS_SOLID, 1, outline);
    // The old brush and pen are kept so they can be selected back before the new ones are deleted;
    // GDI objects must not be deleted while selected into a DC.
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    ::RoundRect(dc, r.left, r.top, r.right, r.bottom, corner, corner);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
}

// The picture of a format or strip image with its floating selection merged in: copies owned by
// the holder, or the format's own bitmaps.
class ShownPicture {
public:
    // Starts with the format's own bitmaps and switches to merged copies only when there is a
    // floating selection with a place. The format itself is not changed, so painting a list item
    // does not commit the selection.
    explicit ShownPicture(CIconObject* format)
    {
        color = static_cast<HBITMAP>(format->m_bmColor.GetSafeHandle());
        mask = static_cast<HBITMAP>(format->m_bmMask.GetSafeHandle());
        if (!format->m_bSelection || !format->m_pFloatColor || !format->m_pFloatMask ||
            (format->m_rcSelection.left == -1 && format->m_rcSelection.right == -1))
            return;
        HBITMAP c = CopyBitmapToScreenFormat(color), m = CopyBitmapToScreenFormat(mask);
        // If either copy fails, the other is deleted and the picture is shown without its floating
        // selection.
        if (!c || !m) {
            if (c) ::DeleteObject(c);
            if (m) ::DeleteObject(m);
            return;
        }
        m_color.Attach(c);
        m_mask.Attach(m);
        format->MergeImage(&m_color, &m_mask, format->m_pFloatColor, format->m_pFloatMask, AppSettings.transparentCopy,
                           GetFormatDropKey(), 0, format->m_bPasteBehind, format->m_pFloatShape,
                           format->m_rcSelection.left, format->m_rcSelection.top, format->m_rcSelection.right,
                           format->m_rcSelection.bottom);
        // The public handles move to the copies only after the merge has been done.
        color = c;
        mask = m;
    }
    HBITMAP color = nullptr;
    HBITMAP mask = nullptr;

private:
    // These own the copies and delete them with the holder, so color and mask may be used only as
    // long as the ShownPicture lives.
    CBitmap m_color, m_mask;
};

// Draws the format's picture at (x, y) with the size (cx, cy): alpha blended, or the mask with
// AND and the colours with XOR through the format's palette.
void DrawPicture(HDC dc, CIconObject* format, int x, int y, int cx, int cy)
{
    if (!format->m_bmColor.GetSafeHandle() || !format->m_bmMask.GetSafeHandle()) return;
    ShownPicture picture(format);
    // Declared after picture and so destroyed before it: the DCs are finished with the bitmaps
    // when the holder deletes its copies.
    SelectedBitmap colorDc(picture.color, dc), maskDc(picture.mask, dc);
    const int w = format->m_nWidth, h = format->m_nHeight;
    // Pictures with alpha are blended directly and need neither the palette nor the AND and XOR
    // steps.
    if (format->m_bAlpha) {
        AlphaBlendBitmapStretched(dc, x, y, cx, cy, colorDc.dc(), maskDc.dc(), 0, 0, w, h);
        return;
    }
    HPALETTE palette = static_cast<HPALETTE>(format->m_palette.GetSafeHandle());
    HPALETTE old1 = nullptr, old2 = nullptr;
    // The palette goes into both the target and the source DC, so that colour indexes mean the
    // same on either side. Without one, both DCs keep theirs.
    if (palette) {
        old1 = ::SelectPalette(dc, palette, TRUE);
        ::RealizePalette(dc);
        old2 = ::SelectPalette(colorDc.dc(), palette, TRUE);
        ::RealizePalette(colorDc.dc());
    }
    // The mask has to come first. Where it is black, AND clears the target to 0 and XOR then sets
    // the colour; where it is white, the target stays, and a black colour pixel leaves it
    // unchanged.
    if (cx == w && cy == h) {
        ::BitBlt(dc, x, y, w, h, maskDc.dc(), 0, 0, SRCAND);
        ::BitBlt(dc, x, y, w, h, colorDc.dc(), 0, 0, SRCINVERT);
    } else {
        // COLORONCOLOR drops surplus pixels instead of combining them. Combined mask and colour
        // pixels would no longer match, and the AND and XOR steps would leave wrong colours at the
        // edges.
        const int mode = ::SetStretchBltMode(dc, COLORONCOLOR);
        ::StretchBlt(dc, x, y, cx, cy, maskDc.dc(), 0, 0, w, h, SRCAND);
        ::StretchBlt(dc, x, y, cx, cy, colorDc.dc(), 0, 0, w, h, SRCINVERT);
        ::SetStretchBltMode(dc, mode);
    }
    if (old1) ::SelectPalette(dc, old1, TRUE);
    if (old2) ::SelectPalette(colorDc.dc(), old2, TRUE);
}

}  // namespace

// Focus state 1 gives the full selection colour, in dark mode 8/9 of it. Other states give a
// weaker one: a channel of 90 becomes 145 in light mode, (180 + 255) / 3, and 60 in dark mode.
COLORREF GetPaneItemSelectionFill(int focusState)
{
    const COLORREF s = ThemeColors.clrSelection;
    if (focusState == 1) return g_darkMode ? Channels(s, [](int c) { return c * 8 / 9; }) : s;
    return g_darkMode ? Channels(s, [](int c) { return c * 2 / 3; }) : Channels(s, [](int c) { return (2 * c + 255) / 3; });
}

// Picks one of three layouts by the larger side: 32 still takes the small one, 40 the 48 box and
// 100 the 64 box. The item size is returned scaled, but box is not, so the caller has to scale it.
// box may be null.
SIZE GetTbfImageItemSize(int largerSide, int* box)
{
    int b = 64, cx = 76, cy = 86;
    if (largerSide <= 32) {
        b = 32;
        cx = 53;
        cy = 66;
    } else if (largerSide <= 48) {
        b = 48;
        cx = 63;
        cy = 75;
    }
    if (box) *box = b;
    return SIZE{ScaleByDpi(cx), ScaleByDpi(cy)};
}

// Composes the item off-screen and copies it in one step, which avoids flicker. Bit 0 of style
// adds a band below the item, and a style of 2 or more draws the frame in the accent colour, so 3
// does both.
void DrawIconFormatListItem(CIconObject* format, HDC dc, int x, int y, BOOL selected, int focusState, int style,
                            int maxImageSize, int itemWidth, int itemHeight)
{
    if (!format || !dc) return;
    const int side = ScaleByDpi(120);
    HBITMAP bitmap = CachedBitmap(g_formatItemBitmap, side, side);
    if (!bitmap) return;
    SelectedBitmap item(bitmap, dc);
    HDC mdc = item.dc();
    const COLORREF background = ThemeColors.clrWindowBack;
    const int band = (style & 1) ? ScaleByDpi(15) : 0;
    const BOOL shownSelected = selected && focusState != 2;
    FillSolidRect(mdc, RECT{0, 0, side, side}, background);
    RECT frame = {0, 0, itemWidth - 1, itemHeight - 1 + band};
    if (shownSelected) {
        // The selected frame is pulled in: without a band, an item height of 60 gives a bottom of
        // 59, then 57, then 56 after the inset.
        frame.bottom -= 2;
        ::InflateRect(&frame, -1, -1);
        const COLORREF fill = GetPaneItemSelectionFill(focusState);
        RoundedRect(mdc, frame, fill, style >= 2 ? ThemeColors.clrAccent : fill);
    } else {
        RoundedRect(mdc, frame, background, style >= 2 ? ThemeColors.clrAccent : background);
    }
    // The badge is 18 pixels wide and ends one pixel before the right edge. It is drawn before the
    // picture, which covers it where they overlap.
    if (format->m_icon.m_bPngCompressed)
        if (HGLOBAL badge = CachedPng(g_compressedBadge, g_compressedBadgeTried, u"VISTACOMPRESSED"))
            AlphaBlendDibStretched(mdc, itemWidth - 19, 1, 18, 18, badge, 0, 0, 18, 18);
    const int w = format->m_nWidth, h = format->m_nHeight;
    // One side over the limit is enough to fit the picture into a square of maxImageSize. Smaller
    // pictures keep their size and are centred: 48 pixels in an item of 60 start at 6.
    if (w > maxImageSize || h > maxImageSize)
        DrawPicture(mdc, format, (itemWidth - maxImageSize) / 2, (itemHeight - maxImageSize) / 2, maxImageSize, maxImageSize);
    else
        DrawPicture(mdc, format, (itemWidth - w) / 2, (itemHeight - h) / 2, w, h);
    // Drawn last so that it dims frame, badge and picture together. State 2 also suppresses the
    // selected look above.
    if (focusState == 2) DrawDitherOverlay(mdc, RECT{0, 0, itemWidth, itemHeight + band}, background);
    ::BitBlt(dc, x, y, itemWidth, itemHeight + band, mdc, 0, 0, SRCCOPY);
}

void DrawTbfImageListItem(CIconObject* image, HDC dc, int x, int y, BOOL selected, int focusState, int largerSide,
                          LPCWSTR caption, HFONT font)
{
    if (!image || !dc) return;
    const int side = ScaleByDpi(120);
    HBITMAP bitmap = CachedBitmap(g_stripItemBitmap, side, side);
    if (!bitmap) return;
    SelectedBitmap item(bitmap, dc);
    HDC mdc = item.dc();
    int box = 32;
    const SIZE size = GetTbfImageItemSize(largerSide, &box);
    box = ScaleByDpi(box);
    // The painted area is 4 pixels smaller than the item each way, which leaves a gap to the next
    // item. At a scale of 100 percent, a 53 by 66 item paints 49 by 62.
    const int paintedWidth = size.cx - 4, paintedHeight = size.cy - 4;
    RECT frame = {0, 0, size.cx - 5, size.cy - 5};
    const COLORREF background = ThemeColors.clrWindowBack;
    const BOOL shownSelected = selected && focusState != 2;
    FillSolidRect(mdc, RECT{0, 0, side, side}, background);
    if (shownSelected) {
        RECT r = frame;
        ::InflateRect(&r, -1, -1);
        const COLORREF fill = GetPaneItemSelectionFill(focusState);
        RoundedRect(mdc, r, fill, fill);
    } else {
        RoundedRect(mdc, frame, background, background);
    }
    const int w = image->m_nWidth, h = image->m_nHeight;
    // A picture too large for the box is stretched to fill it. A smaller one is centred in the box
    // and the box in the painted width: at 100 percent, 16 by 16 in a box of 32 gives x = 8 + 8 =
    // 16 and y = 8 + 7 = 15.
    if (w > box || h > box)
        DrawPicture(mdc, image, (ScaleByDpi(76) - box) / 2, ScaleByDpi(7), box, box);
    else
        DrawPicture(mdc, image, (box - w) / 2 + (paintedWidth - box) / 2, (box - h) / 2 + ScaleByDpi(7), w, h);
    if (caption && *caption) {
        RECT text = {frame.left, frame.bottom - ScaleByDpi(20), frame.right, frame.bottom};
        // The title text colour belongs to the full selection fill; on the weaker fill and on the
        // plain background the normal text colour is used.
        const COLORREF color = shownSelected && focusState == 1 ? ThemeColors.clrTitleText : ThemeColors.clrText;
        DrawTextInColor(mdc, &text, caption, font, color, DT_NOPREFIX | DT_SINGLELINE | DT_CENTER);
    }
    ::BitBlt(dc, x, y, paintedWidth, paintedHeight, mdc, 0, 0, SRCCOPY);
}

// The row is laid out in fixed, unscaled pixels: the visibility icon from 3, the second icon from
// 28, the thumbnail frame from 53 to 105 and the name from 110. Later fills cover earlier ones, so
// the drawing order matters.
void DrawLayerListItem(CQveLayer* layer, HDC dc, int x, int y, BOOL selected, int focusState, int itemWidth,
                       int itemHeight)
{
    if (!layer || !dc) return;
    HBITMAP bitmap = CachedBitmap(g_layerItemBitmap, 400, 50);
    if (!bitmap) return;
    SelectedBitmap item(bitmap, dc);
    HDC mdc = item.dc();
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    const COLORREF grey = 0x888684;
    const BOOL focus = focusState == 1;
    const BOOL shownSelected = selected && focusState != 2;
    const COLORREF accent = ThemeColors.clrAccent;
    const COLORREF lightAccent = Channels(accent, [](int c) { return (2 * c + 255) / 3; });

    FillSolidRect(mdc, RECT{0, 0, 400, 50}, window);
    FillSolidRect(mdc, RECT{0, 42, itemWidth, 43}, grey);
    COLORREF separator = 0xD0C9C4;
    if (shownSelected) {
        FillSolidRect(mdc, RECT{0, 1, itemWidth, 41}, focus ? lightAccent : 0xDCDCDC);
        // The selection bar has just covered the row, so the areas behind the thumbnail and the
        // two icons are set back to the window colour.
        FillSolidRect(mdc, RECT{52, 2, 106, 40}, window);
        FrameSolidRect(mdc, RECT{53, 3, 105, 39}, grey);
        FillSolidRect(mdc, RECT{54, 4, 104, 38}, window);
        FillSolidRect(mdc, RECT{3, 13, 21, 31}, window);
        FillSolidRect(mdc, RECT{28, 13, 46, 31}, window);
        separator = focus ? 0xEEE7E2 : window;
    } else {
        FrameSolidRect(mdc, RECT{53, 3, 105, 39}, grey);
        FillSolidRect(mdc, RECT{54, 4, 104, 38}, window);
    }
    FillSolidRect(mdc, RECT{24, 2, 25, 40}, separator);
    FillSolidRect(mdc, RECT{49, 2, 50, 40}, separator);
    // the checkerboard behind the thumbnail
    for (int cy = 5, row = 0; cy < 37; cy += 4, ++row)
        for (int cx = 55, column = 0; cx <= 102; cx += 4, ++column)
            if ((column + row) % 2 == 0) FillSolidRect(mdc, RECT{cx, cy, cx + 4, cy + 4}, 0xD7D7D7);
    // The resource is a strip of cells 18 pixels wide. Offset 54 is the fourth cell, shown for a
    // visible layer, and 18 the second, shown for the selected one; both icons use the first cell
    // otherwise. If it cannot be loaded, the row is drawn without icons.
    if (HGLOBAL icons = CachedPng(g_layerIcons, g_layerIconsTried, u"LAYER_ICONS")) {
        AlphaBlendDibStretched(mdc, 3, 13, 18, 18, icons, layer->m_bVisible ? 54 : 0, 0, 18, 18);
        AlphaBlendDibStretched(mdc, 28, 13, 18, 18, icons, shownSelected ? 18 : 0, 0, 18, 18);
    }
    if (layer->m_hImage) {
        int w = 0, h = 0;
        if (const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(layer->m_hImage))) {
            // The header is read only when the block is large enough to hold one; otherwise the
            // size stays 0 and no thumbnail is drawn.
            if (::GlobalSize(layer->m_hImage) >= sizeof(BITMAPINFOHEADER)) {
                w = header->biWidth;
                // A top-down DIB has a negative height, so the absolute value is used.
                h = std::abs(header->biHeight);
            }
            ::GlobalUnlock(layer->m_hImage);
        }
        if (w > 0 && h > 0) {
            // Fits the picture into the 48 by 32 area and keeps its proportions. 200 by 50 gives
            // 48 by 12. 64 by 64 would give a height of 48, so the height becomes 32 and the width
            // 32 * 64 / 64 = 32, drawn from x = 8 + 55 = 63.
            int cx = 48, cy = 48 * h / w;
            if (cy > 32) {
                cx = 32 * w / h;
                cy = 32;
            }
            AlphaBlendDibStretched(mdc, (48 - cx) / 2 + 55, (32 - cy) / 2 + 5, cx, cy, layer->m_hImage, 0, 0, 0, 0);
        }
    }
    if (!layer->m_strName.IsEmpty()) {
        static HFONT bold = nullptr;
        HFONT normal = g_uiFont01 ? g_uiFont01 : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        // The bold font is made once from the normal font of that moment and kept for later calls.
        // If it cannot be created, the selected name is drawn in the normal font.
        if (!bold) {
            LOGFONTW lf = {};
            ::GetObjectW(normal, sizeof(lf), &lf);
            lf.lfWeight = FW_BOLD;
            bold = ::CreateFontIndirectW(&lf);
        }
        RECT text = {110, 13, itemWidth, 28};
        DrawTextInColor(mdc, &text, layer->m_strName, shownSelected && bold ? bold : normal,
                        ::GetSysColor(shownSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT), 0);
    }
    ::BitBlt(dc, x, y, itemWidth, itemHeight, mdc, 0, 0, SRCCOPY);
}

// DT_CALCRECT only measures, with the font currently selected into dc, so the caller must have
// selected the font it will draw with. A caption exactly as wide as the band still fits; one pixel
// more gives the short caption.
CString FormatListCaption(HDC dc, const CIconObject& format, int bandWidth)
{
    RECT measured = {0, 0, 0, 0};
    ::DrawTextW(dc, format.m_strCaption, -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return measured.right - measured.left <= bandWidth ? format.m_strCaption : format.m_strShortCaption;
}
