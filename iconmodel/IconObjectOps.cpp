// Pixel operations of an image format: composing, lifting and erasing the selection, exporting
// the format, loading pictures into it.
#include "iconmodel/IconObjectOps.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectGdi.h"
#include "image/AlphaMask.h"
#include "image/Composite.h"
#include "image/Convolve.h"
#include "image/DepthConvert.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "image/Geometry.h"
#include "image/PackedDib.h"
#include "image/Palette.h"
#include "image/Quantize.h"
#include "image/Resample.h"
#include "globals/AppSettings.h"
#include <algorithm>
#include <cstring>
#include <memory>

// While this is set, SetFromDib and SetFromDibPlaced filter a 32-bit format after loading a
// picture of another size.
BOOL g_makingIconFromImage = FALSE;
DWORD (*g_pfnColorBarBackground)(int depth) = nullptr;

// Gives the key that DropSelection and ExportToDib hand to MergeImage. Without a callback it is
// the transparent draw colour, so only pixels of that value count as the key.
DWORD GetFormatDropKey()
{
    return g_pfnColorBarBackground ? g_pfnColorBarBackground(0) : DRAWCOLOR_TRANSPARENT;
}

namespace iconfmt {

// A packed bitmap freed on every way out unless released.
class DibHolder {
public:
    explicit DibHolder(HGLOBAL dib = nullptr) : m_dib(dib) {}
    ~DibHolder()
    {
        if (m_dib) GlobalFree(m_dib);
    }
    DibHolder(const DibHolder&) = delete;
    DibHolder& operator=(const DibHolder&) = delete;
    HGLOBAL Get() const { return m_dib; }
    // The argument is evaluated before the old block is freed, which is what lets a caller write
    // work.Reset(resize(work.Get())). Passing the handle already held leaves it alone.
    void Reset(HGLOBAL dib)
    {
        if (m_dib && m_dib != dib) GlobalFree(m_dib);
        m_dib = dib;
    }
    // Ownership moves to the caller, and the destructor then has nothing to free.
    HGLOBAL Release()
    {
        HGLOBAL dib = m_dib;
        m_dib = nullptr;
        return dib;
    }
    explicit operator bool() const { return m_dib != nullptr; }

private:
    HGLOBAL m_dib;
};

// Owns one GDI bitmap. The converters below write straight into the address of handle, so the
// holder must be empty at that point or the earlier bitmap would leak.
struct BitmapHolder {
    HBITMAP handle = nullptr;
    ~BitmapHolder()
    {
        if (handle) DeleteObject(handle);
    }
    HBITMAP Release()
    {
        HBITMAP h = handle;
        handle = nullptr;
        return h;
    }
};

// Reads size and depth without changing the block. A negative biHeight marks a top-down bitmap, so
// -32 is reported as 32; a zero width or height makes the result false.
bool DibInfo(HGLOBAL dib, int& width, int& height, int& bits)
{
    DibLock lock(dib);
    if (!lock || !lock.IsValidInfo()) return false;
    width = lock.Info()->biWidth;
    height = lock.Info()->biHeight < 0 ? -lock.Info()->biHeight : lock.Info()->biHeight;
    bits = lock.Info()->biBitCount;
    return width > 0 && height > 0;
}

// A 1-bit copy of a mask held in the screen's format (white where the picture is transparent).
HBITMAP ToMonoMask(HBITMAP mask)
{
    Surface32 s;
    if (!ReadPixels(mask, s)) return nullptr;
    HBITMAP mono = NewMonoBitmap(s.width, s.height);
    // WritePixels cuts the grey levels at 128: a mask value of 127 becomes black (opaque) and 128
    // becomes white (transparent).
    if (mono && !WritePixels(mono, s)) {
        DeleteObject(mono);
        mono = nullptr;
    }
    return mono;
}

// The value of a pixel of a format without alpha as a draw colour.
DWORD PixelValue(const BYTE* color, const BYTE* mask)
{
    // Under a set mask only pure white counts as inverse; each other colour there is taken as
    // transparent, even if it is not black.
    if (MaskIsSet(mask)) return IsWhite(color) ? DRAWCOLOR_INVERSE : DRAWCOLOR_TRANSPARENT;
    return RGB(color[2], color[1], color[0]);
}

// The key as a draw colour to compare pixel values with: a palette entry's colour for indexed
// formats (the key's low 24 bits are the index), else the key itself.
DWORD ResolveKey(DWORD key, BOOL indexed, HPALETTE palette)
{
    // Values from 0xF0000000 up are special draw colours and are no palette index. In an indexed
    // format key 5 becomes the colour of entry 5; if the entry cannot be read, the key is returned
    // unchanged.
    if (!indexed || key >= 0xF0000000 || !palette) return key;
    PALETTEENTRY e = {};
    if (!GetPaletteEntries(palette, key & 0xFF, 1, &e)) return key;
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

}  // namespace iconfmt

using namespace iconfmt;

// ---------------------------------------------------------------------------------------------
// Composing

void CIconObject::MergeImage(CBitmap* dstColor, CBitmap* dstMask, CBitmap* srcColor, CBitmap* srcMask,
                             int transparent, DWORD key, int alphaOption, int behind, CMask* shape, int left, int top,
                             int right, int bottom)
{
    if (!dstColor || !dstMask || !srcColor || !srcMask || !srcColor->GetSafeHandle() || !srcMask->GetSafeHandle())
        return;
    // A shape whose marker is set forces an opaque copy, whatever the caller asked for, so
    // transparent source pixels overwrite the destination too.
    if (shape && shape->m_nMarker) transparent = 0;
    const int width = right - left + 1, height = bottom - top + 1;
    if (width <= 0 || height <= 0) return;

    // Alpha formats are blended through four device contexts, one per bitmap. Drawing needs all
    // four selections to succeed, and each old object is selected back before its context is
    // deleted so that the bitmaps are free for other use. The key plays no part here, just as
    // alphaOption plays none in the branch below.
    if (m_bAlpha) {
        HDC dc = CreateCompatibleDC(nullptr), da = CreateCompatibleDC(nullptr);
        HDC sc = CreateCompatibleDC(nullptr), sa = CreateCompatibleDC(nullptr);
        HGDIOBJ o1 = dc ? SelectObject(dc, dstColor->GetSafeHandle()) : nullptr;
        HGDIOBJ o2 = da ? SelectObject(da, dstMask->GetSafeHandle()) : nullptr;
        HGDIOBJ o3 = sc ? SelectObject(sc, srcColor->GetSafeHandle()) : nullptr;
        HGDIOBJ o4 = sa ? SelectObject(sa, srcMask->GetSafeHandle()) : nullptr;
        if (o1 && o2 && o3 && o4)
            DrawIconImageComposite(dc, da, left, top, width, height, sc, sa, transparent, alphaOption, behind, shape);
        if (o1) SelectObject(dc, o1);
        if (o2) SelectObject(da, o2);
        if (o3) SelectObject(sc, o3);
        if (o4) SelectObject(sa, o4);
        for (HDC h : {dc, da, sc, sa})
            if (h) DeleteDC(h);
        return;
    }

    // Without alpha the work is done on surfaces and stored at the end, so a failed read or
    // allocation leaves the destination as it was.
    Surface32 dc, dm, sc, sm;
    if (!ReadPixels(*dstColor, dc) || !ReadPixels(*dstMask, dm) || !ReadPixels(*srcColor, sc) ||
        !ReadPixels(*srcMask, sm))
        return;
    // One pair of coordinates addresses both colour and mask, so the two bitmaps of each pair must
    // have the same size.
    if (dc.width != dm.width || dc.height != dm.height || sc.width != sm.width || sc.height != sm.height) return;
    const DWORD keyValue = ResolveKey(key, m_bIndexed, static_cast<HPALETTE>(m_palette.GetSafeHandle()));
    auto dstAt = [&](Surface32& s, int x, int y) { return s.At(x, s.height - 1 - y); };
    auto put = [&](int x, int y, const BYTE* color, const BYTE* mask) {
        BYTE* c = dstAt(dc, x, y);
        BYTE* m = dstAt(dm, x, y);
        memcpy(c, color, 3);
        m[0] = m[1] = m[2] = mask[0];
    };
    if (!behind) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int tx = left + x, ty = top + y;
                // The rectangle may hang over the edges or exceed the source. With left = -3,
                // source columns 0 to 2 fall outside and column 3 lands at x = 0.
                if (tx < 0 || ty < 0 || tx >= dc.width || ty >= dc.height || x >= sc.width || y >= sc.height) continue;
                const BYTE* c = sc.At(x, sc.height - 1 - y);
                const BYTE* m = sm.At(x, sm.height - 1 - y);
                if (transparent) {
                    const DWORD value = PixelValue(c, m);
                    // The first test skips both transparent and inverse source pixels, the second
                    // skips the key colour.
                    if (value >= 0xF0000000 || value == keyValue) continue;
                }
                put(tx, ty, c, m);
            }
    } else {
        // the source shows only where the destination shows the key
        Surface32 outColor, outMask;
        if (!outColor.Allocate(dc.width, dc.height) || !outMask.Allocate(dc.width, dc.height)) return;
        // The result starts with a white mask. The source is written first and the destination
        // over it, each without its key pixels, so the destination wins where both have something
        // to show. With the transparent key, a red destination pixel stays red and a transparent
        // one takes the source pixel.
        for (size_t i = 0; i < outMask.pixels.size(); i += 4) outMask.pixels[i] = outMask.pixels[i + 1] = outMask.pixels[i + 2] = 255;
        auto write = [&](int x, int y, const BYTE* c, const BYTE* m) {
            BYTE* oc = outColor.At(x, outColor.height - 1 - y);
            BYTE* om = outMask.At(x, outMask.height - 1 - y);
            memcpy(oc, c, 3);
            om[0] = om[1] = om[2] = m[0];
        };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int tx = left + x, ty = top + y;
                if (tx < 0 || ty < 0 || tx >= dc.width || ty >= dc.height || x >= sc.width || y >= sc.height) continue;
                const BYTE* c = sc.At(x, sc.height - 1 - y);
                const BYTE* m = sm.At(x, sm.height - 1 - y);
                if (PixelValue(c, m) != keyValue) write(tx, ty, c, m);
            }
        // This pass runs over the whole destination and not just the rectangle, because the new
        // surfaces replace the old ones; a narrower loop would lose the picture around the
        // selection.
        for (int y = 0; y < dc.height; ++y)
            for (int x = 0; x < dc.width; ++x) {
                const BYTE* c = dstAt(dc, x, y);
                const BYTE* m = dstAt(dm, x, y);
                if (PixelValue(c, m) != keyValue) write(x, y, c, m);
            }
        dc = outColor;
        dm = outMask;
    }
    WritePixels(*dstColor, dc);
    WritePixels(*dstMask, dm);
}

// Merges the floating pair into the picture and then clears the selection state. No undo step is
// saved here, so a caller that wants the drop to be undoable has to call PushUndo first.
void CIconObject::DropSelection()
{
    const bool hasRect = !(m_rcSelection.left == -1 && m_rcSelection.right == -1);
    if (m_pFloatColor && m_pFloatMask && hasRect)
        MergeImage(&m_bmColor, &m_bmMask, m_pFloatColor, m_pFloatMask, AppSettings.transparentCopy, GetFormatDropKey(), 0,
                   m_bPasteBehind, m_pFloatShape, m_rcSelection.left, m_rcSelection.top, m_rcSelection.right,
                   m_rcSelection.bottom);
    // The merge above reads the floating bitmaps, the shape, the rectangle and the paste-behind
    // flag, so they can be freed and reset only now. This happens even when nothing was merged.
    delete m_pFloatColor;
    delete m_pFloatMask;
    delete m_pFloatShape;
    m_pFloatColor = m_pFloatMask = nullptr;
    m_pFloatShape = nullptr;
    m_bPasteBehind = 0;
    m_rcSelection = {-1, -1, -1, -1};
    m_bSelection = 0;
    m_bSelectionInPlace = 1;
}

namespace {

// Fills the inclusive rectangle of a format's pair with the transparent colour.
void EraseRect(CIconObject& f, int left, int top, int right, int bottom)
{
    Surface32 c, m;
    if (!ReadPixels(f.m_bmColor, c) || !ReadPixels(f.m_bmMask, m) || c.width != m.width || c.height != m.height) return;
    // Clamping limits the erase to the overlap with the picture. The "no selection" rectangle of
    // -1 values gives left = 0 and right = -1, so the check below returns without a change.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, c.width - 1);
    bottom = std::min(bottom, c.height - 1);
    if (right < left || bottom < top) return;
    // Transparent means 0 in an alpha channel but white in a 1-bit mask. The colour must be set to
    // black as well, because white under a white mask would read as inverse.
    const BYTE maskValue = f.m_bAlpha ? 0 : 255;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            BYTE* pc = c.At(x, c.height - 1 - y);
            BYTE* pm = m.At(x, m.height - 1 - y);
            pc[0] = pc[1] = pc[2] = 0;
            pm[0] = pm[1] = pm[2] = maskValue;
        }
    WritePixels(f.m_bmColor, c);
    WritePixels(f.m_bmMask, m);
}

}  // namespace

// Works on the picture's own bitmaps only; a floating selection is left untouched.
void CIconObject::EraseSelection()
{
    EraseRect(*this, m_rcSelection.left, m_rcSelection.top, m_rcSelection.right, m_rcSelection.bottom);
}

void CIconObject::LiftSelection(CBitmap** outColor, CBitmap** outMask, int keepSource, int left, int top, int right,
                                int bottom)
{
    // Outputs that already hold a bitmap are refused, so an existing floating pair is neither
    // overwritten nor leaked.
    if (!outColor || !outMask || *outColor || *outMask) return;
    const int width = right - left + 1, height = bottom - top + 1;
    if (width <= 0 || height <= 0) return;
    // The inclusive rectangle becomes one with exclusive right and bottom edges: columns 0 to 15
    // give right = 16 and a width of 16.
    RECT rect = {left, top, right + 1, bottom + 1};
    HBITMAP color = CopyBitmapRect(m_bmColor, &rect, 0);
    HBITMAP mask = color ? NewMaskBitmap(width, height, m_bAlpha) : nullptr;
    if (mask) {
        Surface32 whole, part;
        if (ReadPixels(m_bmMask, whole) && part.Allocate(width, height)) {
            // The mask is copied pixel by pixel so that parts of the rectangle outside the picture
            // come out transparent: 0 for alpha, white for a 1-bit mask.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const int sx = left + x, sy = top + y;
                    BYTE* d = part.At(x, height - 1 - y);
                    if (sx < 0 || sy < 0 || sx >= whole.width || sy >= whole.height) {
                        d[0] = d[1] = d[2] = m_bAlpha ? 0 : 255;
                        continue;
                    }
                    memcpy(d, whole.At(sx, whole.height - 1 - sy), 4);
                }
            if (!WritePixels(mask, part)) {
                DeleteObject(mask);
                mask = nullptr;
            }
        } else {
            DeleteObject(mask);
            mask = nullptr;
        }
    }
    // Both bitmaps or neither: with just one of them the outputs stay null and the picture is not
    // erased.
    if (!color || !mask) {
        if (color) DeleteObject(color);
        if (mask) DeleteObject(mask);
        return;
    }
    *outColor = new CBitmap;
    (*outColor)->Attach(color);
    *outMask = new CBitmap;
    (*outMask)->Attach(mask);
    // The high bit of GetAsyncKeyState tells that the key is down at this moment. Holding Ctrl or
    // Alt thus turns a move into a copy.
    const bool modifier = (GetAsyncKeyState(VK_CONTROL) & 0x8000) || (GetAsyncKeyState(VK_MENU) & 0x8000);
    // The erase has to follow the two copies above, which read the same bitmaps.
    if (!keepSource && !modifier) EraseRect(*this, left, top, right, bottom);
}

// ---------------------------------------------------------------------------------------------
// Exporting

namespace {

// A new 32-bit packed bitmap with alpha from a colour and a mask (alpha or AND mask).
HGLOBAL PairToDib32(HBITMAP color, HBITMAP mask, BOOL alpha)
{
    int width = 0, height = 0;
    if (!BitmapSize(color, width, height)) return nullptr;
    // The holder frees the block on each failing return; only a successful merge releases it to
    // the caller.
    DibHolder dib(CreateDib(width, height, 32));
    if (!dib) return nullptr;
    void* buffer = GlobalLock(dib.Get());
    if (!buffer) return nullptr;
    const SIZE_T size = GlobalSize(dib.Get());
    // The format kind decides how the mask is read: as grey alpha levels, or as an AND mask that
    // has to be turned into alpha.
    const BOOL ok = alpha ? MergeColorAndAlphaToDib32(color, mask, buffer, size)
                          : MergeColorAndMaskToDib32(color, mask, buffer, size);
    GlobalUnlock(dib.Get());
    return ok ? dib.Release() : nullptr;
}

bool HasRect(const RECT& r) { return !(r.left == -1 && r.right == -1); }

}  // namespace

// The result comes from one of three sources: the whole picture, with a floating selection merged
// in; the floating pair alone; or the picture cropped to the selection rectangle. If the
// conversion fails, the CDIB keeps what it had.
void CIconObject::ExportToDib(CDIB& dib, int whole)
{
    HGLOBAL result = nullptr;
    bool crop = false;
    const bool floating = m_pFloatColor && m_pFloatMask && m_pFloatColor->GetSafeHandle() && m_pFloatMask->GetSafeHandle();
    if (!m_bSelection || whole) {
        if (m_bSelection && floating && HasRect(m_rcSelection)) {
            // the floating selection dropped into copies; the format stays as it is
            CBitmap color, mask;
            // The copies belong to the local CBitmap objects and are freed at the end of the
            // block, after PairToDib32 has read them.
            color.Attach(CopyBitmap(m_bmColor));
            mask.Attach(CopyBitmap(m_bmMask));
            if (!color.GetSafeHandle() || !mask.GetSafeHandle()) return;
            MergeImage(&color, &mask, m_pFloatColor, m_pFloatMask, AppSettings.transparentCopy, GetFormatDropKey(), 0,
                       m_bPasteBehind, m_pFloatShape, m_rcSelection.left, m_rcSelection.top, m_rcSelection.right,
                       m_rcSelection.bottom);
            result = PairToDib32(color, mask, m_bAlpha);
        } else {
            result = PairToDib32(m_bmColor, m_bmMask, m_bAlpha);
        }
    } else if (floating) {
        result = PairToDib32(*m_pFloatColor, *m_pFloatMask, m_bAlpha);
    } else {
        // Nothing floats here, so the selected pixels are still part of the picture: all of it is
        // converted and the rectangle is cut out at the end.
        result = PairToDib32(m_bmColor, m_bmMask, m_bAlpha);
        crop = HasRect(m_rcSelection);
    }
    if (!result) return;
    dib.SetDib(result);
    if (crop) dib.Crop(m_rcSelection.left, m_rcSelection.top, m_rcSelection.right, m_rcSelection.bottom);
}

bool CIconObject::ExportWholeToSurface(Surface32& out)
{
    const bool floating = m_pFloatColor && m_pFloatMask && m_pFloatColor->GetSafeHandle() && m_pFloatMask->GetSafeHandle();
    // The direct read is right only when the stored bitmaps already are the complete picture. A
    // 1-bit mask needs the conversion to alpha, and a floating selection has to be merged, so both
    // take the longer way through ExportToDib.
    if (m_bAlpha && !(m_bSelection && floating && HasRect(m_rcSelection)))
        return ReadColorAndAlpha32(m_bmColor, m_bmMask, out);
    CDIB dib;
    ExportToDib(dib, 1);
    int bits = 0;
    return !dib.IsEmpty() && ReadDibPixels32(dib.m_hDib, out, &bits) && bits == 32;
}

void CIconObject::ExportToDibOnBackground(CDIB& dib, COLORREF background)
{
    const bool floating = m_bSelection && m_pFloatColor && m_pFloatMask && m_pFloatColor->GetSafeHandle() &&
                          m_pFloatMask->GetSafeHandle();
    HBITMAP color = floating ? static_cast<HBITMAP>(m_pFloatColor->GetSafeHandle()) : static_cast<HBITMAP>(m_bmColor.GetSafeHandle());
    HBITMAP mask = floating ? static_cast<HBITMAP>(m_pFloatMask->GetSafeHandle()) : static_cast<HBITMAP>(m_bmMask.GetSafeHandle());
    // A floating pair holds just the selection, so cropping it by picture coordinates would cut
    // the wrong area. Only the picture itself is cropped.
    const bool crop = m_bSelection && !floating && HasRect(m_rcSelection);
    HGLOBAL result = nullptr;
    // The background colour is not used for alpha formats, which keep their transparency.
    if (m_bAlpha) {
        result = PairToDib32(color, mask, TRUE);
    } else {
        Surface32 c, m;
        if (!ReadPixels(color, c) || !ReadPixels(mask, m) || c.width != m.width || c.height != m.height) return;
        const BYTE bg[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
        // With a background byte of 0xC0, a transparent pixel (mask set, black) gives 0xC0, an
        // inverse one (mask set, white) gives 0xC0 ^ 0xFF = 0x3F, and an opaque one (mask clear)
        // gives 0 ^ colour, which is the colour itself.
        for (size_t i = 0; i < c.pixels.size(); i += 4)
            for (int k = 0; k < 3; ++k)   // (background AND mask) XOR colour
                c.pixels[i + k] = static_cast<BYTE>((MaskIsSet(&m.pixels[i]) ? bg[k] : 0) ^ c.pixels[i + k]);
        if (crop) {
            // cut before the depth conversion: low depths cannot be cropped afterwards
            const int left = std::max<int>(m_rcSelection.left, 0), top = std::max<int>(m_rcSelection.top, 0);
            const int right = std::min<int>(m_rcSelection.right, c.width - 1), bottom = std::min<int>(m_rcSelection.bottom, c.height - 1);
            Surface32 part;
            if (right < left || bottom < top || !part.Allocate(right - left + 1, bottom - top + 1)) return;
            // Both surfaces count rows from the bottom, so each line is flipped twice: line top
            // goes to the last row of the part.
            for (int y = top; y <= bottom; ++y)
                memcpy(part.At(0, part.height - 1 - (y - top)), c.At(left, c.height - 1 - y), static_cast<size_t>(part.width) * 4);
            c = part;
        }
        BitmapHolder flat;
        flat.handle = MakeScreenBitmapFromSurface(c);
        if (!flat.handle) return;
        // The palette matters just for depths up to 8 bits; 24-bit output is made without one.
        result = BitmapToDibAtDepth(flat.handle, m_nBitCount, m_nBitCount <= 8 ? static_cast<HPALETTE>(m_palette.GetSafeHandle()) : nullptr);
    }
    if (!result) return;
    dib.SetDib(result);
    // Formats without alpha were already cut on the surface above, so a second crop would remove
    // too much.
    if (crop && m_bAlpha) dib.Crop(m_rcSelection.left, m_rcSelection.top, m_rcSelection.right, m_rcSelection.bottom);
    if (m_pFloatShape && !m_pFloatShape->IsEmpty()) m_pFloatShape->ApplyToDib(dib.m_hDib);
}

void CIconObject::CopyFaceAndMask(CDIB& face, CDIB& mask)
{
    const bool floating = m_bSelection && m_pFloatColor && m_pFloatMask && m_pFloatColor->GetSafeHandle() &&
                          m_pFloatMask->GetSafeHandle();
    int width = 0, height = 0;
    if (floating) {
        width = m_rcSelection.right - m_rcSelection.left + 1;
        height = m_rcSelection.bottom - m_rcSelection.top + 1;
    } else if (m_bSelection && HasRect(m_rcSelection)) {
        // The size is that of the overlap with the picture: columns -2 to 9 count as 0 to 9, a
        // width of 10.
        width = std::min(m_rcSelection.right, m_nWidth - 1) - std::max<int>(m_rcSelection.left, 0) + 1;
        height = std::min(m_rcSelection.bottom, m_nHeight - 1) - std::max<int>(m_rcSelection.top, 0) + 1;
    } else {
        width = m_nWidth;
        height = m_nHeight;
    }
    // The size is checked before anything is converted, so a selection of up to 32 x 32 works even
    // in a larger picture, while a bigger one leaves both outputs unchanged.
    if (width <= 0 || height <= 0 || width > 32 || height > 32) return;
    CDIB picture;
    ExportToDib(picture, 0);
    if (picture.IsEmpty()) return;
    // ExportToDib does not apply the shape, so it is done here, before the face and the mask are
    // derived from the same picture.
    if (m_pFloatShape && !m_pFloatShape->IsEmpty()) m_pFloatShape->ApplyToDib(picture.m_hDib);
    // the face: opaque, composed over the toolbar grey for alpha formats, over black otherwise
    CDIB flat(picture);
    if (!flat.ConvertTo24Bits(m_bAlpha ? RGB(0xEB, 0xEB, 0xEB) : RGB(0, 0, 0))) return;
    HGLOBAL faceDib = ConvertDibTo32BitsWithTransparency(flat.m_hDib, kTransparencyKeep, 0);
    if (!faceDib) return;
    // the mask: white where the picture is fully transparent
    Surface32 pixels;
    if (!ReadDibPixels32(picture.m_hDib, pixels)) {
        GlobalFree(faceDib);
        return;
    }
    // Only alpha 0 gives white in the mask. A nearly invisible pixel with alpha 1 already counts
    // as part of the face.
    for (size_t i = 0; i < pixels.pixels.size(); i += 4) {
        const BYTE v = pixels.pixels[i + 3] ? 0 : 255;
        pixels.pixels[i] = pixels.pixels[i + 1] = pixels.pixels[i + 2] = v;
    }
    BitmapHolder maskBitmap;
    maskBitmap.handle = MakeScreenBitmapFromSurface(pixels);
    HGLOBAL maskDib = maskBitmap.handle ? BitmapToDibAtDepth(maskBitmap.handle, 1, nullptr) : nullptr;
    if (!maskDib) {
        GlobalFree(faceDib);
        return;
    }
    // The outputs are set together once both blocks exist, so a failure never leaves a new face
    // with an old mask.
    face.SetDib(faceDib);
    mask.SetDib(maskDib);
}

// ---------------------------------------------------------------------------------------------
// Loading

namespace {

// Made on the first call and then shared by every 4-bit load, so callers must not delete the
// handle.
HPALETTE Shared16ColorPalette()
{
    static HPALETTE palette = Create16ColorPalette();
    return palette;
}

HPALETTE MacPalette()
{
    // The palette is built once, on first use. If the colour table cannot be made the handle stays
    // null, and later calls return that null without another try.
    static HPALETTE palette = [] {
        std::unique_ptr<RGBQUAD[]> colors(MakeMacSystemPalette(FALSE));
        return colors ? CreatePaletteFromColors(colors.get(), 256) : nullptr;
    }();
    return palette;
}

// The colour (and mask) of a 24-bit picture after the reduction of an indexed depth.
struct Reduced {
    HBITMAP color = nullptr;
    HBITMAP mask = nullptr;
};

}  // namespace

BOOL CIconObject::LoadDibIntoBitmaps(HGLOBAL dib, CBitmap& colorOut, CBitmap& maskOut, int width, int height,
                                     int stretch, int paletteMode, int /*ignored1*/, int keyTolerance, int /*ignored2*/,
                                     CPalette* palette, int macPalette, int dither, int transparentIndex)
{
    if (!dib || width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide) return FALSE;
    int sw = 0, sh = 0, bits = 0;
    if (!DibInfo(dib, sw, sh, bits)) return FALSE;

    // working copy: 24 bits, or the source as it is above 24 bits
    CPalette lent;
    // An 8-bit source without a given palette lends its own colours. With paletteMode 0 an 8-bit
    // format is then reduced to exactly these entries instead of a newly computed set.
    if (bits == 8 && !palette && FillPaletteFromDib(dib, &lent)) palette = &lent;
    // The work goes on in a private block, so the caller's bitmap is neither changed nor freed.
    DibHolder work(bits == 24 || bits == 32 ? CopyDibBlock(dib) : ConvertDibTo24BitsOnColor(dib, kNoColor));
    if (!work) return FALSE;
    // Cropping does not enlarge: a 50 x 20 picture loaded into 32 x 32 without stretch keeps
    // columns 0 to 31 and rows 0 to 19, so the result is 32 x 20.
    auto resize = [&](HGLOBAL picture) -> HGLOBAL {
        if (stretch) return ResampleDib(picture, width, height);
        int pw = 0, ph = 0, pb = 0;
        if (!DibInfo(picture, pw, ph, pb)) return nullptr;
        return CropDib(picture, 0, 0, std::min(pw, width) - 1, std::min(ph, height) - 1);
    };
    work.Reset(resize(work.Get()));
    if (!work) return FALSE;
    int ww = 0, wh = 0, wbits = 0;
    if (!DibInfo(work.Get(), ww, wh, wbits)) return FALSE;

    // an 8-bit source with a transparent index is handled as a 32-bit picture
    if (transparentIndex != -1 && bits == 8 && wbits != 32) {
        DibHolder keyed(ConvertDib8To32WithTransparentIndex(dib, transparentIndex));
        if (!keyed) return FALSE;
        work.Reset(resize(keyed.Get()));
        if (!work || !DibInfo(work.Get(), ww, wh, wbits)) return FALSE;
    }

    BitmapHolder color, mask;
    auto lockedHeader = [](HGLOBAL h) { return static_cast<const BITMAPINFOHEADER*>(GlobalLock(h)); };
    if (m_nBitCount == 32) {
        if (wbits != 32) work.Reset(ConvertDibTo32BitsWithTransparency(work.Get(), kTransparencyKeep, 0));
        if (!work) return FALSE;
        const BITMAPINFOHEADER* h = lockedHeader(work.Get());
        const BOOL ok = h && CreateIconBitmapsFromDib(h, &color.handle, &mask.handle, TRUE);
        if (h) GlobalUnlock(work.Get());
        if (!ok) return FALSE;
    } else if (m_nBitCount == 24) {
        const BITMAPINFOHEADER* h = lockedHeader(work.Get());
        BitmapHolder screenMask;
        // A 32-bit source gives the mask from its alpha; otherwise the split works from the
        // colours with keyTolerance. In both cases the mask arrives in the screen's format and
        // must be cut to 1 bit for this format.
        const BOOL ok = h && (wbits == 32 ? SplitDib32ToColorAndMask(h, &color.handle, &screenMask.handle)
                                          : SplitDibToColorAndMask(h, &color.handle, &screenMask.handle, kNoColor, keyTolerance));
        if (h) GlobalUnlock(work.Get());
        if (!ok) return FALSE;
        mask.handle = ToMonoMask(screenMask.handle);
        if (!mask.handle) return FALSE;
    } else if (m_nBitCount == 1 || m_nBitCount == 4 || m_nBitCount == 8) {
        // the alpha-derived mask of a 32-bit picture, and its colour as 24 bits
        BitmapHolder alphaMask;
        DibHolder picture24;
        // Transparency is taken off before the colours are reduced, because the reduction works on
        // 24-bit pixels that carry no alpha.
        if (wbits == 32) {
            BitmapHolder colorOver;
            const BITMAPINFOHEADER* h = lockedHeader(work.Get());
            const BOOL ok = h && SplitDib32ToColorAndMask(h, &colorOver.handle, &alphaMask.handle);
            if (h) GlobalUnlock(work.Get());
            if (!ok) return FALSE;
            picture24.Reset(BitmapToDibAtDepth(colorOver.handle, 24, nullptr));
        } else {
            picture24.Reset(CopyDibBlock(work.Get()));
        }
        if (!picture24) return FALSE;
        DibHolder reduced;
        if (m_nBitCount == 8) {
            // The Mac palette wins over everything else. Then paletteMode 0 uses the given palette
            // if there is one, modes 0 and 1 otherwise compute 256 colours from the picture, and
            // other modes keep the pixels unreduced.
            if (macPalette) reduced.Reset(ReduceDibToPalette(picture24.Get(), MacPalette(), 256, dither));
            else if (paletteMode == 0 && palette && palette->GetSafeHandle())
                reduced.Reset(ReduceDibToPalette(picture24.Get(), *palette, 256, dither));
            else if (paletteMode == 0 || paletteMode == 1) reduced.Reset(ReduceDibTo256Colors(picture24.Get(), dither));
            else reduced.Reset(CopyDibBlock(picture24.Get()));
            // The format's palette has to follow the reduced picture, or its pixels would hold
            // colours the palette lacks. Mode 2 reduces nothing and so leaves m_palette alone.
            if (reduced && paletteMode != 2) FillPaletteFromDib(reduced.Get(), &m_palette);
        } else if (m_nBitCount == 4) {
            reduced.Reset(ReduceDibToPalette(picture24.Get(), Shared16ColorPalette(), 16, dither));
        } else {
            reduced.Reset(dither ? DitherDibToMonochrome(picture24.Get()) : ThresholdDibToMonochrome(picture24.Get()));
        }
        if (!reduced) return FALSE;
        // Bitmaps are kept in the screen's format at each depth, so the reduced picture goes back
        // to 24 bits; only the choice of colours stays limited.
        DibHolder back24(ConvertDibTo24BitsOnColor(reduced.Get(), kNoColor));
        if (!back24) return FALSE;
        BitmapHolder splitMask;
        const BITMAPINFOHEADER* h = lockedHeader(back24.Get());
        const BOOL ok = h && SplitDibToColorAndMask(h, &color.handle, &splitMask.handle, kNoColor, keyTolerance);
        if (h) GlobalUnlock(back24.Get());
        if (!ok) return FALSE;
        // The mask from the alpha replaces the one found by colour. The colour below it must be
        // cleared first, since a white pixel left under a white mask would turn into an inverse
        // one.
        if (alphaMask.handle) {
            if (!ClearColorUnderMask(color.handle, alphaMask.handle)) return FALSE;
            mask.handle = ToMonoMask(alphaMask.handle);
        } else {
            mask.handle = ToMonoMask(splitMask.handle);
        }
        if (!mask.handle) return FALSE;
    } else {
        return FALSE;
    }
    // The outputs may be the format's own bitmaps, so they are replaced only after every
    // conversion has succeeded; each earlier return leaves the old pair in place.
    ReplaceBitmap(colorOut, color.Release());
    ReplaceBitmap(maskOut, mask.Release());
    return TRUE;
}

namespace {

// Strength of the sharpening after a load that shrinks a picture: 100, 75 or 50.
int ShrinkStrength(int sourceWidth, int sourceHeight, int width, int height)
{
    // One side is enough to decide, with integer division. From 256 to 48 gives 256 / 5 = 51 >=
    // 48, so 100; to 64 gives 51 < 64 but 256 / 3 = 85 >= 64, so 75; to 128 gives 50. Enlarging
    // also gives 50.
    if (sourceWidth / 5 >= width || sourceHeight / 5 >= height) return 100;
    if (sourceWidth / 3 >= width || sourceHeight / 3 >= height) return 75;
    return 50;
}

}  // namespace

void CIconObject::SetFromDib(HGLOBAL dib, int macPalette, int dither, int transparentIndex)
{
    m_bSelection = 0;
    m_bSelectionInPlace = 1;
    int sw = 0, sh = 0, bits = 0;
    if (!DibInfo(dib, sw, sh, bits)) return;
    // The picture is stretched to the format's size with paletteMode 1, so an 8-bit format gets a
    // palette computed from the picture unless the Mac palette is asked for.
    LoadDibIntoBitmaps(dib, m_bmColor, m_bmMask, m_nWidth, m_nHeight, 1, 1, 0, 1, 0, nullptr, macPalette, dither,
                       transparentIndex);
    // A filter setting of 10 skips this step, as does a picture that already has the format's
    // size.
    if (g_makingIconFromImage && (sw != m_nWidth || sh != m_nHeight) && m_nBitCount == 32 &&
        AppSettings.applyFilterToCreateIconFromImage && AppSettings.applyFilterToCreateIconFromImageValue != 10) {
        const int strength = ShrinkStrength(sw, sh, m_nWidth, m_nHeight);
        BlurOrSharpenBitmap(m_bmColor, AppSettings.applyFilterToCreateIconFromImageValue, strength);
        // The alpha channel is filtered at half the strength of the colours: 100 becomes 50 and 75
        // becomes 37.
        BlurOrSharpenBitmap(m_bmMask, AppSettings.applyFilterToCreateIconFromImageValue, strength / 2);
    }
    m_rcSelection = {-1, -1, -1, -1};
}

void CIconObject::SetFromDibPlaced(HGLOBAL dib, int a, int b, int c, int /*ignored*/, int transparentIndex,
                                   CPalette* palette)
{
    m_bSelection = 0;
    m_bSelectionInPlace = 1;
    int sw = 0, sh = 0, bits = 0;
    if (!DibInfo(dib, sw, sh, bits)) return;
    // The picture is brought to 32 bits before the cell is cut out, so a transparent colour is
    // turned into alpha while the whole picture is at hand. An index of -1 means that no colour
    // key is applied.
    DibHolder picture(bits == 32 ? CopyDibBlock(dib)
                                 : ConvertDibTo32BitsWithTransparency(
                                       dib, transparentIndex == -1 ? kTransparencyKeep : kTransparencyColorKey,
                                       static_cast<COLORREF>(transparentIndex)));
    if (!picture) return;
    DibHolder cell(ExtractDibGridCell(picture.Get(), a, b, c));
    if (!cell) return;
    // The last argument is -1 because transparency is already in the alpha channel. With
    // paletteMode 0 an 8-bit format takes the palette passed by the caller, if there is one.
    LoadDibIntoBitmaps(cell.Get(), m_bmColor, m_bmMask, m_nWidth, m_nHeight, 1, 0, 0, 1, 0, palette, 0, 0, -1);
    if (g_makingIconFromImage && (sw != m_nWidth || sh != m_nHeight) && m_nBitCount == 32) {
        const int l = ShrinkStrength(sw, sh, m_nWidth, m_nHeight);
        // The weights add up to 8 + 8 * 1 = 16, the same as the divisor, so an evenly coloured
        // area keeps its value: 200 * 16 / 16 = 200.
        static const int coefficients[9] = {1, 1, 1, 1, 8, 1, 1, 1, 1};
        ConvolutionKernel kernel = {};
        kernel.width = kernel.height = 3;
        kernel.divisor = 16;
        kernel.bias = 0;
        memcpy(kernel.weights, coefficients, sizeof(coefficients));
        // The amount falls as the picture shrinks more: l = 100 gives 0 + 50 = 50, 75 gives 25 +
        // 37 = 62 and 50 gives 50 + 25 = 75. The mask uses half of l, so l = 100 gives 50 + 25 =
        // 75 there.
        ConvolveBitmap(m_bmColor, kernel, 100 - l + l / 2);
        const int m = l / 2;
        ConvolveBitmap(m_bmMask, kernel, 100 - m + m / 2);
    }
    m_rcSelection = {-1, -1, -1, -1};
}

void CIconObject::ConvertFrom(const CIconObject& other, int macPalette, int dither)
{
    CDIB scratch;
    // The cast is needed because ExportToDib is not const. With whole set it merges a floating
    // selection into copies, so the other format does not change.
    const_cast<CIconObject&>(other).ExportToDib(scratch, 1);
    // The 32-bit picture in between carries the transparency across, so formats with and without
    // alpha can be converted into each other.
    if (!scratch.IsEmpty()) SetFromDib(scratch.m_hDib, macPalette, dither, -1);
    m_rcSelection = {-1, -1, -1, -1};
}
