// Drawing an image format outside the pixel editor: on white as a packed bitmap, at actual size
// or stretched onto a device context, and as a 32-bit picture with alpha.
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectGdi.h"
#include "image/Composite.h"
#include "image/PackedDib.h"

namespace {

// The format's colour and mask selected into two memory contexts compatible with a target
// context; 8-bit formats realise their palette (as a background palette) in all three.
class FormatDcs {
public:
    FormatDcs(const CIconObject& format, HDC target) : m_target(target)
    {
        m_color = CreateCompatibleDC(target);
        m_mask = CreateCompatibleDC(target);
        // Leaves the old-object handles null, so Ok() reports failure; the destructor still
        // deletes whichever context was made.
        if (!m_color || !m_mask) return;
        // SelectObject returns null on failure, for instance when the bitmap is already selected
        // into another context. Ok() relies on that.
        m_oldColor = SelectObject(m_color, format.m_bmColor.GetSafeHandle());
        m_oldMask = SelectObject(m_mask, format.m_bmMask.GetSafeHandle());
        if (format.m_bIndexed && format.m_palette.GetSafeHandle()) {
            HPALETTE palette = static_cast<HPALETTE>(format.m_palette.GetSafeHandle());
            if (target) {
                // The caller's context is changed here, so its former palette is remembered and
                // put back by the destructor.
                m_oldTargetPalette = SelectPalette(target, palette, TRUE);
                RealizePalette(target);
            }
            m_oldColorPalette = SelectPalette(m_color, palette, TRUE);
            RealizePalette(m_color);
            m_oldMaskPalette = SelectPalette(m_mask, palette, TRUE);
            RealizePalette(m_mask);
        }
    }
    // Undoes the constructor. The old palettes and bitmaps go back before the contexts are
    // deleted; a bitmap still selected could be neither deleted nor selected elsewhere.
    ~FormatDcs()
    {
        if (m_oldTargetPalette) SelectPalette(m_target, m_oldTargetPalette, TRUE);
        if (m_oldColorPalette) SelectPalette(m_color, m_oldColorPalette, TRUE);
        if (m_oldMaskPalette) SelectPalette(m_mask, m_oldMaskPalette, TRUE);
        if (m_oldColor) SelectObject(m_color, m_oldColor);
        if (m_oldMask) SelectObject(m_mask, m_oldMask);
        if (m_color) DeleteDC(m_color);
        if (m_mask) DeleteDC(m_mask);
    }
    // A copy would restore and delete the same contexts a second time.
    FormatDcs(const FormatDcs&) = delete;
    FormatDcs& operator=(const FormatDcs&) = delete;
    bool Ok() const { return m_oldColor && m_oldMask; }
    HDC Color() const { return m_color; }
    HDC Mask() const { return m_mask; }

private:
    HDC m_target;
    HDC m_color = nullptr, m_mask = nullptr;
    HGDIOBJ m_oldColor = nullptr, m_oldMask = nullptr;
    HPALETTE m_oldTargetPalette = nullptr, m_oldColorPalette = nullptr, m_oldMaskPalette = nullptr;
};

// Draws the format into the rectangle: alpha formats blended by their alpha, others by the AND
// mask then the XOR colour (transparent pixels keep the background, inverse pixels invert it).
void DrawFormat(const CIconObject& format, HDC dc, int x, int y, int cx, int cy)
{
    if (!dc || !format.m_bmColor.GetSafeHandle() || !format.m_bmMask.GetSafeHandle()) return;
    const int w = format.m_nWidth, h = format.m_nHeight;
    FormatDcs dcs(format, dc);
    if (!dcs.Ok()) return;
    if (format.m_bAlpha) {
        // For alpha formats the mask bitmap holds the alpha levels, so it is passed as the blend's
        // alpha source.
        AlphaBlendBitmapStretched(dc, x, y, cx, cy, dcs.Color(), dcs.Mask(), 0, 0, w, h);
    } else if (cx == w && cy == h) {
        // When a monochrome mask is blitted to a colour context, 0 bits take the text colour and 1
        // bits the background colour. Black and white make them clear or keep the target.
        const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0)), oldBack = SetBkColor(dc, RGB(255, 255, 255));
        // The AND has to come first, to clear the opaque pixels for the XOR. On a background of
        // C0, an opaque 40 gives C0 & 00 = 00, then 00 ^ 40 = 40. An inverse FF gives C0 & FF =
        // C0, then C0 ^ FF = 3F.
        BitBlt(dc, x, y, w, h, dcs.Mask(), 0, 0, SRCAND);
        BitBlt(dc, x, y, w, h, dcs.Color(), 0, 0, SRCINVERT);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
    } else {
        const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0)), oldBack = SetBkColor(dc, RGB(255, 255, 255));
        // This mode drops surplus rows and columns instead of combining them. Mixed mask or colour
        // pixels would spoil the AND and XOR pair.
        const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, x, y, cx, cy, dcs.Mask(), 0, 0, w, h, SRCAND);
        StretchBlt(dc, x, y, cx, cy, dcs.Color(), 0, 0, w, h, SRCINVERT);
        SetStretchBltMode(dc, oldMode);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
    }
}

}  // namespace

// Returns a new global block that the caller must free, or null on failure. Transparent areas come
// out white and inverse pixels as their inverse on white.
HGLOBAL CIconObject::RenderForDisplay() const
{
    if (!m_bmColor.GetSafeHandle() || !m_bmMask.GetSafeHandle() || m_nWidth <= 0 || m_nHeight <= 0) return nullptr;
    HBITMAP target = iconfmt::NewScreenBitmap(m_nWidth, m_nHeight);
    if (!target) return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc ? SelectObject(dc, target) : nullptr;
    // A non-null old object means that both the context and the selection worked; the conversion
    // below depends on it too.
    if (old) {
        RECT all = {0, 0, m_nWidth, m_nHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawFormat(*this, dc, 0, 0, m_nWidth, m_nHeight);
        // The bitmap must leave the context before it is converted and deleted.
        SelectObject(dc, old);
    }
    if (dc) DeleteDC(dc);
    HGLOBAL dib = old ? BitmapToDib(target, m_bIndexed ? static_cast<HPALETTE>(m_palette.GetSafeHandle()) : nullptr) : nullptr;
    DeleteObject(target);
    return dib;
}

// Passing the format's own size lets mask formats take the unscaled path in DrawFormat.
void CIconObject::DrawTile(CDC* dc, int x, int y) const
{
    DrawTileScaled(dc, x, y, m_nWidth, m_nHeight);
}

// Without a usable context it draws straight onto the screen, and x and y are then screen
// coordinates.
void CIconObject::DrawTileScaled(CDC* dc, int x, int y, int cx, int cy) const
{
    HDC target = dc ? dc->GetSafeHdc() : nullptr;
    if (target) {
        DrawFormat(*this, target, x, y, cx, cy);
        return;
    }
    HDC screen = GetDC(nullptr);
    if (!screen) return;
    DrawFormat(*this, screen, x, y, cx, cy);
    ReleaseDC(nullptr, screen);
}

// Goes through a temporary 32-bit picture instead of DrawFormat. Unlike DrawTile, it draws nothing
// when there is no context.
void CIconObject::DrawAlphaAt(CDC* dc, int x, int y) const
{
    if (!dc || !dc->GetSafeHdc()) return;
    HGLOBAL dib = ToDib32();
    if (!dib) return;
    DrawDib32(dc->GetSafeHdc(), x, y, m_nWidth, m_nHeight, dib, 0, 0, 0, 0);
    GlobalFree(dib);
}
