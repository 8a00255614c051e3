// Palette and transparency commands, pastes and the live-preview copies of an image format.
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectGdi.h"
#include "iconmodel/IconObjectOps.h"
#include "image/AlphaMask.h"
#include "image/DibAccess.h"
#include "image/Geometry.h"
#include "image/PackedDib.h"
#include "image/Quantize.h"
#include "image/Resample.h"
#include "globals/AppSettings.h"
#include <algorithm>
#include <cstring>
#include <vector>

using namespace iconfmt;

namespace {

// Compares colours only. peFlags is left out, so two palettes that differ just in their flags
// count as the same.
bool SameRgb(const PALETTEENTRY* a, const PALETTEENTRY* b, int count)
{
    for (int i = 0; i < count; ++i)
        if (a[i].peRed != b[i].peRed || a[i].peGreen != b[i].peGreen || a[i].peBlue != b[i].peBlue) return false;
    return true;
}

// Owns one global memory block for the length of a scope, so the early returns in the functions
// below need no cleanup. It must not be copied, because both copies would free the same block.
struct HeldDib {
    HGLOBAL h = nullptr;
    ~HeldDib()
    {
        if (h) GlobalFree(h);
    }
    void Reset(HGLOBAL n)
    {
        // Handing in the block already held keeps it instead of freeing it and then storing a dead
        // handle.
        if (h && h != n) GlobalFree(h);
        h = n;
    }
};

// The colour bitmap remapped onto a palette: a new screen-format colour bitmap, or null. Pixels
// under a set mask bit (transparent black, inverse white) keep their colour.
HBITMAP RemapColorOntoPalette(HBITMAP color, HBITMAP mask, HPALETTE palette, BOOL dither)
{
    HeldDib picture, reduced, back;
    // The reduction works on a 24-bit copy. Its indexed result is then widened to 24 bits again,
    // so the new bitmap holds plain colours that all come from the palette.
    picture.Reset(BitmapToDibAtDepth(color, 24, nullptr));
    if (!picture.h) return nullptr;
    reduced.Reset(ReduceDibToPalette(picture.h, palette, 256, dither));
    if (!reduced.h) return nullptr;
    back.Reset(ConvertDibTo24BitsOnColor(reduced.h, kNoColor));
    if (!back.h) return nullptr;
    const BITMAPINFOHEADER* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(back.h));
    HBITMAP newColor = nullptr, splitMask = nullptr;
    // The split also delivers a mask, which is not wanted here and is deleted below. The block
    // stays locked until the split has read it.
    const BOOL ok = h && SplitDibToColorAndMask(h, &newColor, &splitMask, kNoColor, 1);
    if (h) GlobalUnlock(back.h);
    if (splitMask) DeleteObject(splitMask);
    if (!ok) return nullptr;
    Surface32 oldPixels, newPixels, maskPixels;
    // If the mask is absent, unreadable or of another size, the remapped picture is returned as it
    // is, with no pixels put back.
    if (mask && ReadPixels(color, oldPixels) && ReadPixels(newColor, newPixels) && ReadPixels(mask, maskPixels) &&
        maskPixels.width == newPixels.width && maskPixels.height == newPixels.height) {
        // Four bytes per pixel. Only the three colour bytes are put back. Without this step a
        // dithered or shifted black under a set mask bit would no longer be pure black and would
        // show up as a partly inverted pixel.
        for (size_t i = 0; i < newPixels.pixels.size(); i += 4)
            if (MaskIsSet(&maskPixels.pixels[i])) memcpy(&newPixels.pixels[i], &oldPixels.pixels[i], 3);
        WritePixels(newColor, newPixels);
    }
    return newColor;
}

}  // namespace

// Changes the palette of an 8-bit format and redraws its picture with the new colours. Returns
// FALSE when the format is not 8-bit, has no full palette, or already has these colours.
BOOL CIconObject::ApplyPalette(const PALETTEENTRY* entries)
{
    if (m_nBitCount != 8 || !entries || !m_palette.GetSafeHandle()) return FALSE;
    PALETTEENTRY current[256] = {};
    if (m_palette.GetPaletteEntries(0, 256, current) != 256) return FALSE;
    // Tested before the selection is dropped and the undo step is pushed, so choosing the same
    // palette again disturbs neither.
    if (SameRgb(current, entries, 256)) return FALSE;
    DropSelection();
    PushUndo(0);
    // The new entries must be in place before the remap, which reads its colours from this palette
    // handle.
    m_palette.SetPaletteEntries(0, 256, entries);
    // In an alpha format m_bmMask holds alpha levels instead of mask bits, so no mask is passed
    // for one.
    HBITMAP remapped = RemapColorOntoPalette(m_bmColor, m_bAlpha ? nullptr : static_cast<HBITMAP>(m_bmMask.GetSafeHandle()),
                                             m_palette, TRUE);
    if (!remapped) {
        // a failed remap leaves the format as it was, palette included
        m_palette.SetPaletteEntries(0, 256, current);
        return FALSE;
    }
    ReplaceBitmap(m_bmColor, remapped);
    return TRUE;
}

// Makes the pixels of exactly this colour transparent; there is no tolerance. Nothing changes if
// either bitmap can't be read or their sizes differ.
void CIconObject::SetBackgroundColor(COLORREF color)
{
    Surface32 c, m;
    if (!ReadPixels(m_bmColor, c) || !ReadPixels(m_bmMask, m) || c.width != m.width || c.height != m.height) return;
    // The two kinds of format use m_bmMask in opposite senses: alpha 0 is transparent, while in an
    // AND mask a set bit (255) is.
    const BYTE transparentMask = m_bAlpha ? 0 : 255;
    for (size_t i = 0; i < c.pixels.size(); i += 4) {
        BYTE* p = &c.pixels[i];
        // The pixel bytes run blue, green, red, so they are swapped to build a COLORREF. The top
        // byte of the argument is masked off since it is not part of the colour.
        if (RGB(p[2], p[1], p[0]) != (color & 0xFFFFFF)) continue;
        if (!m_bAlpha && MaskIsSet(&m.pixels[i])) continue;   // already transparent or inverse
        // The colour must become black as well: under a set mask bit any other value would be
        // XORed onto the background and give an inverse pixel.
        p[0] = p[1] = p[2] = 0;
        m.pixels[i] = m.pixels[i + 1] = m.pixels[i + 2] = transparentMask;
    }
    WritePixels(m_bmColor, c);
    WritePixels(m_bmMask, m);
}

// The counterpart of SetBackgroundColor: puts a colour behind the transparent parts and leaves the
// picture opaque there. Inverse pixels of a mask format are kept.
void CIconObject::FillTransparency(COLORREF color)
{
    Surface32 c, m;
    if (!ReadPixels(m_bmColor, c) || !ReadPixels(m_bmMask, m) || c.width != m.width || c.height != m.height) return;
    // In blue, green, red order to match the pixel bytes, so that index k means the same channel
    // in both.
    const int fill[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
    for (size_t i = 0; i < c.pixels.size(); i += 4) {
        BYTE* p = &c.pixels[i];
        BYTE* q = &m.pixels[i];
        if (m_bAlpha) {
            const int alpha = q[0];
            if (alpha == 255) continue;
            // Weighted mean of pixel and fill, rounded down. A channel of 200 with alpha 128 over
            // a fill of 100 gives (25600 + 12700) / 255 = 150; alpha 0 gives exactly the fill.
            for (int k = 0; k < 3; ++k) p[k] = static_cast<BYTE>((p[k] * alpha + fill[k] * (255 - alpha)) / 255);
            q[0] = q[1] = q[2] = 255;
        } else if (MaskIsSet(q) && IsBlack(p)) {
            // Reached only for a set mask bit over black. A set bit over another colour is an
            // inverse pixel and fails the test above.
            for (int k = 0; k < 3; ++k) p[k] = static_cast<BYTE>(fill[k]);
            q[0] = q[1] = q[2] = 0;
        }
    }
    WritePixels(m_bmColor, c);
    WritePixels(m_bmMask, m);
}

namespace {

struct PasteGeometry {
    // Inclusive: right and bottom are the last column and row covered, so a 16-pixel width runs
    // from 0 to 15.
    RECT rect;
    // Can be smaller than the rectangle when the picture is not stretched.
    int width, height;   // floating size
    bool stretch;
};

// The rectangle and the floating size of a paste of a w x h picture.
bool PlacePaste(const CIconObject& f, int placement, int w, int h, bool square16x15, PasteGeometry& g)
{
    bool skipClamp = false;
    switch (placement) {
    case 0: g.rect = {0, 0, w - 1, h - 1}; break;
    case 1:
        // In a 16 x 15 format the caller can ask for a full 16 x 16 floating picture. Its last row
        // lies below the format, so the clamp further down has to be skipped.
        if (square16x15 && f.m_nWidth == 16 && f.m_nHeight == 15) {
            g.rect = {0, 0, 15, 15};
            skipClamp = true;
        } else {
            // The height the picture would have at the format's full width. For a 64 x 32 picture
            // in a 32 x 32 format it is 32 * 32 / 64 = 16, giving the rectangle 0,0 to 31,15. A 32
            // x 64 picture gives 64, which is too tall, so the height is fixed at 32 and the width
            // becomes 16. The 64-bit products keep large pictures from overflowing.
            const int e = static_cast<int>(static_cast<long long>(f.m_nWidth) * h / w);
            if (f.m_nHeight < e) g.rect = {0, 0, static_cast<int>(static_cast<long long>(w) * f.m_nHeight / h) - 1, f.m_nHeight - 1};
            else g.rect = {0, 0, f.m_nWidth - 1, e - 1};
        }
        break;
    default: g.rect = f.m_rcSelection; break;
    }
    if (!skipClamp) {
        // Only the right and bottom edges are pulled in; left and top stay as they were.
        g.rect.right = std::min<LONG>(g.rect.right, f.m_nWidth - 1);
        g.rect.bottom = std::min<LONG>(g.rect.bottom, f.m_nHeight - 1);
    }
    g.width = g.rect.right - g.rect.left + 1;
    g.height = g.rect.bottom - g.rect.top + 1;
    // 1 fits the picture into the format, 3 stretches it into the current rectangle
    g.stretch = placement == 1 || placement == 3;
    if (!g.stretch) {
        // An unstretched picture is cut to the rectangle but never enlarged: a 10 x 10 picture in
        // a 32 x 32 rectangle floats at 10 x 10.
        g.width = std::min(g.width, w);
        g.height = std::min(g.height, h);
    }
    // Very flat pictures can end here: 1000 x 1 fitted into 32 x 32 gets the height 32 * 1 / 1000
    // = 0 and is refused.
    return g.width > 0 && g.height > 0 && g.width <= kMaxIconSide && g.height <= kMaxIconSide;
}

// Reads the size and depth of a packed bitmap. Success guarantees a positive width and height,
// which PlacePaste relies on when it divides by them. A top-down bitmap, with its negative height,
// is refused.
bool DibSize(HGLOBAL dib, int& w, int& h, int& bits)
{
    DibLock lock(dib);
    if (!lock || !lock.IsValidInfo()) return false;
    w = lock.Info()->biWidth;
    h = lock.Info()->biHeight;
    bits = lock.Info()->biBitCount;
    return w > 0 && h > 0;
}

// A palette handle from a LOGPALETTE block of exactly 256 entries; null otherwise.
HPALETTE PaletteFromBlock(HGLOBAL block)
{
    if (!block) return nullptr;
    const SIZE_T size = GlobalSize(block);
    const LOGPALETTE* log = static_cast<const LOGPALETTE*>(GlobalLock(block));
    if (!log) return nullptr;
    HPALETTE palette = nullptr;
    // LOGPALETTE already contains one entry, hence 255 more. The size is tested first, so the
    // entry count is trusted only when the block can really hold 256. GlobalSize may report more
    // than was asked for, so a larger block is accepted.
    if (size >= sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY) && log->palNumEntries == 256) palette = CreatePalette(log);
    GlobalUnlock(block);
    return palette;
}

}  // namespace

namespace {

// Loads the floating pair of an 8-bit format by palette mode: 1 onto the format's palette, 2 onto
// the pasted palette (which the format and its picture take), 0 onto an optimal palette shared
// by the picture and the image.
void LoadIndexedPaste(CIconObject& f, HGLOBAL dib, const PasteGeometry& g, int mode, HPALETTE pasted, BOOL dither)
{
    // Loaded into locals first: the floating pair of the format is set only at the end, once
    // everything needed has succeeded.
    CBitmap color, mask;
    if (mode == 1) {
        if (!f.LoadDibIntoBitmaps(dib, color, mask, g.width, g.height, g.stretch, 0, 0, 1, 0, &f.m_palette, 0, dither, -1))
            return;
    } else {
        HPALETTE target = pasted;
        if (mode == 0) {
            if (!f.LoadDibIntoBitmaps(dib, color, mask, g.width, g.height, g.stretch, 2, 0, 1, 0, nullptr, 0, dither, -1))
                return;
            // The optimal palette is built from both pictures in 24 bits, so that the colours of
            // each have a say in it.
            HGLOBAL image = BitmapToDibAtDepth(f.m_bmColor, 24, nullptr);
            HGLOBAL picture = BitmapToDibAtDepth(color, 24, nullptr);
            int count = 256;
            RGBQUAD* colors = image && picture ? BuildOptimalPaletteForTwo(image, picture, &count) : nullptr;
            if (image) GlobalFree(image);
            if (picture) GlobalFree(picture);
            if (!colors) return;
            target = CreatePaletteFromColors(colors, 256);
            delete[] colors;
            if (!target) return;
            // The picture was loaded without a palette, so it is brought onto the shared one here;
            // the image follows below.
            HBITMAP remapped = RemapColorOntoPalette(color, mask, target, dither);
            if (remapped) ReplaceBitmap(color, remapped);
        } else {
            CPalette given;
            // A copy, since the CPalette deletes its handle at the end of this block while the
            // pasted palette still belongs to the caller.
            given.Attach(CopyPalette(pasted));
            if (!f.LoadDibIntoBitmaps(dib, color, mask, g.width, g.height, g.stretch, 0, 0, 1, 0, &given, 0, dither, -1))
                return;
            // A second copy, which the format will own.
            target = CopyPalette(pasted);
            if (!target) return;
        }
        // The existing image moves to the same palette as the floating picture, so that both can
        // live in one 8-bit format. Its mask is passed to keep transparent and inverse pixels
        // intact.
        HBITMAP image = RemapColorOntoPalette(f.m_bmColor, f.m_bmMask, target, dither);
        if (image) ReplaceBitmap(f.m_bmColor, image);
        f.m_palette.DeleteObject();
        // The format now owns the target palette, so it must not be deleted here.
        f.m_palette.Attach(target);
    }
    // The old floating pointers are overwritten without a delete; StartPaste must have run first
    // to free and clear them. Detach hands the bitmaps over, so the locals do not delete them on
    // return.
    f.m_pFloatColor = new CBitmap;
    f.m_pFloatColor->Attach(color.Detach());
    f.m_pFloatMask = new CBitmap;
    f.m_pFloatMask->Attach(mask.Detach());
}

}  // namespace

// Shared by the two pastes: the selection floats with the picture's pair.
static void StartPaste(CIconObject& f, const PasteGeometry& g)
{
    f.m_bSelection = 1;
    f.m_bSelectionInPlace = 0;
    f.m_rcSelection = g.rect;
    delete f.m_pFloatColor;
    delete f.m_pFloatMask;
    delete f.m_pFloatShape;
    // Cleared at once because the load that follows can give up without setting them, and deleted
    // bitmaps must not stay reachable.
    f.m_pFloatColor = f.m_pFloatMask = nullptr;
    f.m_pFloatShape = nullptr;
    f.m_bPasteBehind = 0;
}

// Pastes a 32-bit picture as a floating selection; other depths are ignored. In an 8-bit format
// paletteMode picks the palette as described at LoadIndexedPaste, while macPalette matters only
// for the other depths.
void CIconObject::PasteDib(int placement, HGLOBAL dib, int paletteMode, HGLOBAL pastedPalette, int macPalette)
{
    int w = 0, h = 0, bits = 0;
    if (!DibSize(dib, w, h, bits) || bits != 32) return;
    PasteGeometry g;
    // Must come before StartPaste, which overwrites the selection rectangle that some placements
    // read. A refused paste also leaves the present floating selection alone.
    if (!PlacePaste(*this, placement, w, h, false, g)) return;
    StartPaste(*this, g);
    const BOOL dither = AppSettings.ditheringWhileCopyNewformatIcon;
    if (m_nBitCount != 8) {
        CBitmap color, mask;
        if (!LoadDibIntoBitmaps(dib, color, mask, g.width, g.height, g.stretch, 0, 0, 1, 0, nullptr, macPalette, dither, -1))
            return;
        m_pFloatColor = new CBitmap;
        m_pFloatColor->Attach(color.Detach());
        m_pFloatMask = new CBitmap;
        m_pFloatMask->Attach(mask.Detach());
        return;
    }
    HPALETTE pasted = paletteMode == 2 ? PaletteFromBlock(pastedPalette) : nullptr;
    // Without a usable 256-entry block, mode 2 falls back to a palette shared by both pictures.
    const int mode = paletteMode == 2 && !pasted ? 0 : paletteMode;
    LoadIndexedPaste(*this, dib, g, mode, pasted, dither);
    if (pasted) DeleteObject(pasted);
}

// Like PasteDib, but takes a picture of any depth, can use the picture's own colour table as the
// palette, and accepts a separate mask picture that becomes the floating shape.
void CIconObject::PasteDibWithMask(int placement, HGLOBAL dib, HGLOBAL maskDib, int paletteMode, int macPalette)
{
    int w = 0, h = 0, bits = 0;
    if (!DibSize(dib, w, h, bits)) return;
    PasteGeometry g;
    if (!PlacePaste(*this, placement, w, h, true, g)) return;
    StartPaste(*this, g);
    const BOOL dither = AppSettings.ditheringWhileCopyNewformatIcon;
    if (m_nBitCount != 8) {
        CBitmap color, mask;
        if (LoadDibIntoBitmaps(dib, color, mask, g.width, g.height, g.stretch, 0, 0, 1, 0, nullptr, macPalette, dither, -1)) {
            m_pFloatColor = new CBitmap;
            m_pFloatColor->Attach(color.Detach());
            m_pFloatMask = new CBitmap;
            m_pFloatMask->Attach(mask.Detach());
        }
    } else {
        // Taking over the picture's palette needs an 8-bit picture. For other depths, or if its
        // palette can't be created, a shared one is built instead. macPalette overrides both and
        // keeps the format's palette.
        int mode = paletteMode == 2 && bits != 8 ? 0 : paletteMode;
        if (macPalette) mode = 1;
        HPALETTE own = mode == 2 ? CreateDibPalette(dib) : nullptr;
        if (mode == 2 && !own) mode = 0;
        LoadIndexedPaste(*this, dib, g, mode, own, dither);
        if (own) DeleteObject(own);
    }
    // With no mask picture the shape stays null, as StartPaste left it.
    if (!maskDib) return;
    // the mask picture at the floating size; its alpha becomes the floating shape
    int mw = 0, mh = 0, mbits = 0;
    if (!DibSize(maskDib, mw, mh, mbits)) return;
    HGLOBAL sized = nullptr;
    if (mw == g.width && mh == g.height) sized = CopyDibBlock(maskDib);
    else if (g.stretch) {
        HGLOBAL m32 = mbits == 32 ? CopyDibBlock(maskDib) : ConvertDibTo32BitsWithTransparency(maskDib, kTransparencyKeep, 0);
        // The mask goes through the same change as the picture, resampled when that was stretched
        // and cropped when it was not, so that the two stay aligned.
        sized = m32 ? ResampleDib(m32, g.width, g.height) : nullptr;
        if (m32) GlobalFree(m32);
    } else {
        HGLOBAL m32 = mbits == 32 ? CopyDibBlock(maskDib) : ConvertDibTo32BitsWithTransparency(maskDib, kTransparencyKeep, 0);
        sized = m32 ? CropDib(m32, 0, 0, g.width - 1, g.height - 1) : nullptr;
        if (m32) GlobalFree(m32);
    }
    if (!sized) return;
    int sw = 0, sh = 0, sbits = 0;
    if (DibSize(sized, sw, sh, sbits) && sbits == 32) {
        CMask* shape = new CMask;
        if (shape->Create(sw, sh)) {
            DibLock lock(sized);
            const BYTE* px = lock.Pixels();
            // Takes the fourth byte of each pixel. In a shape 16 wide, row 1 and column 2 is entry
            // 18, read from byte 18 * 4 + 3 = 75.
            for (int r = 0; r < sh; ++r)
                for (int x = 0; x < sw; ++x) shape->m_pBits[static_cast<size_t>(r) * sw + x] = px[(static_cast<size_t>(r) * sw + x) * 4 + 3];
            shape->m_nMarker = 1;   // a mask taken from an explicit mask picture
            m_pFloatShape = shape;
        } else {
            delete shape;
        }
    }
    GlobalFree(sized);
}

// Replaces the whole alpha channel of a 32-bit format with the grey levels of a picture, stretched
// to the format's size whatever its proportions. On failure the old alpha stays.
void CIconObject::PasteMaskAsAlpha(HGLOBAL dib)
{
    if (m_nBitCount != 32 || !dib) return;
    HeldDib opaque, sized;
    opaque.Reset(ConvertDibTo32BitsWithTransparency(dib, kTransparencyKeep, 0));
    if (!opaque.h) return;
    // the grey levels, not the alpha, give the new alpha: make the copy opaque
    {
        // The inner block ends the lock before the resampling uses the same handle.
        DibLock lock(opaque.h);
        if (!lock || !lock.IsValidInfo()) return;
        BYTE* px = lock.Pixels();
        const size_t count = static_cast<size_t>(lock.Info()->biWidth) * lock.Info()->biHeight;
        for (size_t i = 0; i < count; ++i) px[i * 4 + 3] = 255;
    }
    sized.Reset(ResampleDib(opaque.h, m_nWidth, m_nHeight));
    if (!sized.h) return;
    const BITMAPINFOHEADER* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(sized.h));
    HBITMAP alpha = nullptr;
    const BOOL ok = h && h->biBitCount == 32 && ApplyMaskAsAlpha(h, &alpha);
    if (h) GlobalUnlock(sized.h);
    if (ok) ReplaceBitmap(m_bmMask, alpha);
}

// Keeps copies of the image and the floating pair for a live preview. Earlier copies are deleted
// first, so there is one set at a time.
void CIconObject::SavePreviewState()
{
    DeletePreviewCopies();
    m_pPreviewColor = CloneBitmap(&m_bmColor);
    m_pPreviewMask = CloneBitmap(&m_bmMask);
    m_pPreviewFloatColor = CloneBitmap(m_pFloatColor);
    m_pPreviewFloatMask = CloneBitmap(m_pFloatMask);
}

// Puts the saved pixels back, so each preview can start from the same state. A nonzero release
// also ends the preview by deleting the copies.
void CIconObject::RestorePreviewState(int release)
{
    if (m_pPreviewColor && m_pPreviewMask) {
        // A copy of the copy is installed, which leaves the saved one available for the next
        // restore.
        ReplaceBitmap(m_bmColor, CopyBitmap(*m_pPreviewColor));
        ReplaceBitmap(m_bmMask, CopyBitmap(*m_pPreviewMask));
    }
    // The floating pair is restored only if it exists both now and in the saved state.
    if (m_pFloatColor && m_pFloatMask && m_pPreviewFloatColor && m_pPreviewFloatMask) {
        ReplaceBitmap(*m_pFloatColor, CopyBitmap(*m_pPreviewFloatColor));
        ReplaceBitmap(*m_pFloatMask, CopyBitmap(*m_pPreviewFloatMask));
    }
    if (release) DeletePreviewCopies();
}
