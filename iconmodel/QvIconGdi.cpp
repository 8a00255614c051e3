// Drawing an icon image: through its mask, by its alpha, or through a resampled rendition.
#include "iconmodel/QvIcon.h"
#include "common/DrawPrimitives.h"
#include "fx/Gdi.h"
#include "image/Composite.h"

namespace {

// Uses the plain copy when no scaling is needed; otherwise the whole source, from its origin, is
// stretched to the target size.
void Blit(HDC dc, int x, int y, int cx, int cy, HDC source, int width, int height, DWORD rop)
{
    if (cx == width && cy == height) BitBlt(dc, x, y, cx, cy, source, 0, 0, rop);
    else StretchBlt(dc, x, y, cx, cy, source, 0, 0, width, height, rop);
}

}  // namespace

// A width or height of 0 means the image's own size; negative sizes draw nothing.
void CQvIcon::Draw(CDC* dc, int x, int y, int cx, int cy, BOOL smooth, BOOL dimmed)
{
    HDC target = dc ? dc->GetSafeHdc() : nullptr;
    if (!target || !GetRecord()) return;
    if (cx == 0) cx = m_nWidth;
    if (cy == 0) cy = m_nHeight;
    if (cx <= 0 || cy <= 0) return;

    if (smooth || dimmed) {
        // The rendition is cached by size alone, so a change of the record's pixels is not noticed
        // here.
        if (m_dibRendition.IsEmpty() || m_nRenditionWidth != cx || m_nRenditionHeight != cy) {
            m_dibRendition.SetDib(nullptr);
            // Zeroed before rebuilding, so that a failed attempt is not taken for a valid
            // rendition and the next call tries again.
            m_nRenditionWidth = m_nRenditionHeight = 0;
            if (const auto* record = static_cast<const BITMAPINFOHEADER*>(GlobalLock(GetRecord()))) {
                m_dibRendition.SetDib(IconImageToDib32(record, GlobalSize(GetRecord())));
                GlobalUnlock(GetRecord());
            }
            if (!m_dibRendition.IsEmpty() && (cx != m_nWidth || cy != m_nHeight) && !m_dibRendition.Resize(cx, cy))
                m_dibRendition.SetDib(nullptr);
            if (!m_dibRendition.IsEmpty()) m_nRenditionWidth = cx, m_nRenditionHeight = cy;
        }
        if (!m_dibRendition.IsEmpty()) {
            AlphaBlendDib(target, x, y, 0, 0, m_dibRendition.m_hDib, 0, 0, 0, 0, dimmed ? 66 : 255);
            return;
        }
    }

    // Also reached when no rendition could be made; the image is then drawn without smoothing or
    // dimming.
    DrawBitmaps(target, x, y, cx, cy, nullptr);
}

void CQvIcon::DrawBitmaps(HDC dc, int x, int y, int cx, int cy, HDC maskTarget)
{
    if (!dc || !GetRecord()) return;
    CBitmap color, mask;
    GetBitmaps(color, mask);
    if (!color.GetSafeHandle() || !mask.GetSafeHandle()) return;
    // Declared after the bitmaps, so these are destroyed first, while the bitmaps still exist.
    SelectedBitmap colorDc(static_cast<HBITMAP>(color.GetSafeHandle()), dc);
    SelectedBitmap maskDc(static_cast<HBITMAP>(mask.GetSafeHandle()), dc);
    if (!colorDc.dc() || !maskDc.dc()) return;
    // Here the mask holds grey alpha, which raster operations cannot apply; maskTarget is left
    // untouched on this path.
    if (m_b32Bit) {
        AlphaBlendBitmapStretched(dc, x, y, cx, cy, colorDc.dc(), maskDc.dc(), 0, 0, m_nWidth, m_nHeight);
        return;
    }
    // Must come before the XOR: black mask pixels clear the target to 0, so XOR with 0x30 yields
    // 0x30, while white ones keep it, so XOR with black changes nothing.
    Blit(dc, x, y, cx, cy, maskDc.dc(), m_nWidth, m_nHeight, SRCAND);
    if (maskTarget) Blit(maskTarget, x, y, cx, cy, maskDc.dc(), m_nWidth, m_nHeight, SRCCOPY);
    Blit(dc, x, y, cx, cy, colorDc.dc(), m_nWidth, m_nHeight, SRCINVERT);
}

// Stretches to 32 by 32 whatever the image's size; a null dc draws nothing.
void CQvIcon::DrawLarge(CDC* dc, int x, int y, CDC* maskDc)
{
    DrawBitmaps(dc ? dc->GetSafeHdc() : nullptr, x, y, 32, 32, maskDc ? maskDc->GetSafeHdc() : nullptr);
}

void CQvIcon::DrawSmall(CDC* dc, CDC* maskDc)
{
    DrawBitmaps(dc ? dc->GetSafeHdc() : nullptr, 0, 0, 16, 16, maskDc ? maskDc->GetSafeHdc() : nullptr);
}
