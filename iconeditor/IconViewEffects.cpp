// CIconView: the live effect preview (WM_QV_EFFECTPREVIEW from the adjustment dialogs), the
// effects themselves, the drop-shadow renderer and the seven adjustment commands that open the
// previewing dialogs around a kept copy of the format.
#include "iconeditor/IconViewEffects.h"
#include "iconeditor/IconView.h"
#include "fx/CmdUI.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/dialogs/AdjustDialogs.h"
#include "iconeditor/dialogs/IconImageCommands.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectGdi.h"
#include "image/Adjust.h"
#include "image/AlphaMask.h"
#include "image/Convolve.h"
#include "image/PackedDib.h"
#include "image/Surface32.h"
#include "native/NativeFreeImage.h"
#include "resources/icondialogs_ids.h"
#include "ui/MessageBox.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace iconfmt;

// These values hold what was last confirmed with OK in the dialogs and are offered again the next
// time; cancelling leaves them alone.
int g_levelsShadow = 0;
int g_levelsHighlight = 255;
int g_hueShift = 0;
int g_saturationShift = 0;
int g_brightnessShift = 0;
COLORREF g_shadowColor = RGB(0, 0, 0);
// The columns are opacity, angle, distance and size, and the row comes from DropShadowSizeClass.
// OnDropShadow writes confirmed values back into the row it started from, so each size class
// remembers its own.
int g_dropShadowPresets[7][4] = {
    {25, -45, 1, 0}, {30, -45, 1, 1}, {37, -45, 2, 2}, {45, -45, 3, 3},
    {50, -45, 4, 4}, {55, -45, 5, 5}, {60, -45, 6, 5},
};

// Maps a side length to a row of g_dropShadowPresets. The limits are inclusive: 16 gives 0, 17
// gives 1, 48 gives 3 and anything above 128 gives 6. A change in the number of limits needs the
// same change in the table's rows.
int DropShadowSizeClass(int smallerSide)
{
    static const int limits[6] = {16, 24, 32, 48, 72, 128};
    for (int i = 0; i < 6; ++i)
        if (smallerSide <= limits[i]) return i;
    return 6;
}

namespace {


// Pixel (x, y) of a surface, y counted from the top.
BYTE* TopAt(Surface32& s, int x, int y) { return s.At(x, s.height - 1 - y); }

// The bitmap's brightness, then its contrast, adjusted by the image library: a new bitmap, or
// null when the library cannot take it (a value of 0 skips its step).
HBITMAP AdjustThroughLibrary(HBITMAP bitmap, int brightness, int contrast)
{
    Surface32 surface;
    if (!ReadBitmapPixels32(bitmap, surface) || surface.width <= 0 || surface.height <= 0) return nullptr;
    // A packed DIB is a 40-byte header followed directly by the pixels. The zero fill supplies the
    // header fields that are not set below, among them the compression, where 0 means
    // uncompressed.
    std::vector<uint8_t> packed(40 + surface.pixels.size(), 0);
    // The height is positive, so the rows run from the bottom up, which is also the order in which
    // Surface32 stores them.
    const int32_t header[] = {40, surface.width, surface.height};
    memcpy(packed.data(), header, sizeof(header));
    const uint16_t planes = 1, bits = 32;
    memcpy(packed.data() + 12, &planes, 2);
    memcpy(packed.data() + 14, &bits, 2);
    memcpy(packed.data() + 40, surface.pixels.data(), surface.pixels.size());
    native::FiBitmap* image = native::FiFromPackedBytes(packed.data(), packed.size());
    // From here on the library's image has to be unloaded, so the later failures do not return
    // early but fall through to FiUnload with out still null.
    if (!image) return nullptr;
    if (brightness) native::FiAdjustBrightness(image, brightness);
    if (contrast) native::FiAdjustContrast(image, contrast);
    std::vector<uint8_t> result;
    HBITMAP out = nullptr;
    // The library builds its own packed bytes, so their length is checked before the header is
    // read, and the size and depth must match the source before the pixels are copied back.
    if (native::FiToPackedBytes(image, result) && result.size() >= 40 + surface.pixels.size()) {
        int32_t w = 0, h = 0;
        uint16_t b = 0;
        memcpy(&w, result.data() + 4, 4);
        memcpy(&h, result.data() + 8, 4);
        memcpy(&b, result.data() + 14, 2);
        if (w == surface.width && h == surface.height && b == 32) {
            memcpy(surface.pixels.data(), result.data() + 40, surface.pixels.size());
            out = MakeScreenBitmapFromSurface(surface);
        }
    }
    native::FiUnload(image);
    return out;
}

// The shadow's softening kernel: the smoothing filter.
constexpr int kSmoothFilter = 1;

}  // namespace

// Puts a shadow below the picture. With enlarge the bitmaps grow to hold it: both handles are
// replaced, the old ones deleted, and offset tells how far the top-left corner moved. Without it
// the existing bitmaps are rewritten and the shadow is cut off at their edges. If it fails with
// enlarge, the caller's handles remain as they were.
BOOL ApplyDropShadow(HBITMAP& color, HBITMAP& alpha, BOOL enlarge, COLORREF shadowColor, int opacity, int angle,
                     int distance, int size, POINT* offset)
{
    // Set before the first failure exit, so the caller reads no movement after a FALSE.
    if (offset) *offset = POINT{0, 0};
    Surface32 c, m;
    if (!color || !alpha || !ReadBitmapPixels32(color, c) || !ReadBitmapPixels32(alpha, m) || c.width != m.width ||
        c.height != m.height || c.width <= 0 || c.height <= 0)
        return FALSE;
    // the dialog's ranges; the margins and the canvases stay bounded whatever a caller passes
    size = std::clamp(size, 0, 100);
    distance = std::clamp(distance, 0, 100);
    opacity = std::clamp(opacity, 0, 100);
    int dx = 0, dy = 0;
    // The added half pixel offsets part of the truncation in the casts. Distance 2 at -45 degrees
    // gives 2.5 * 0.707 = 1.77, so dx is 1; the sign of dy is turned because rows count downwards,
    // giving 1 as well, a shadow to the lower right.
    if (distance) {
        const double r = distance + 0.5;
        const double a = angle * 3.14159265358979323846 / 180.0;
        dx = static_cast<int>(std::cos(a) * r);
        dy = -static_cast<int>(std::sin(a) * r);
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    // The margins leave room for the softened edge on each side. With size 2 and dx = dy = 1, left
    // and top are 1 and right and bottom are 4, so a 32-pixel picture becomes 37 pixels wide. A
    // shadow moved far to one side needs no margin on the other, hence the limit at 0.
    if (enlarge) {
        left = std::max(0, size - dx);
        top = std::max(0, size - dy);
        right = std::max(0, size + 1 + dx);
        bottom = std::max(0, size + 1 + dy);
    }
    const int W = c.width, H = c.height;
    const int outW = W + left + right, outH = H + top + bottom;

    // the silhouette on a black canvas with a border of two pixels, softened and faded; the
    // canvas is a section whose pixels every step works on in place
    DibSection32 canvas;
    // The four extra pixels are the border of two on both sides; it is skipped again when the
    // canvas is read below.
    if (!canvas.Create(outW + 4, outH + 4)) return FALSE;
    ::GdiFlush();
    const int canvasW = canvas.Width(), canvasH = canvas.Height();
    memset(canvas.Bits(), 0, static_cast<size_t>(canvasW) * canvasH * 4);
    // When enlarging, dx + left and dy + top are at least size, so the softening has that much
    // room at the left and top of the silhouette.
    ApplyAlphaThreshold(canvas.Bits(), canvasW, canvasH, dx + left + 2, dy + top + 2, W, H, m);
    // Size 0 leaves the edge hard, 1 uses the small smoothing kernel and larger values a Gaussian
    // blur of that radius.
    if (size == 1) {
        if (const ConvolutionKernel* kernel = GetFilterKernel(kSmoothFilter)) ConvolveBitmap(canvas.Bitmap(), *kernel, 0);
    } else if (size >= 2) {
        GaussianBlurBitmap(canvas.Bitmap(), size);
    }
    // The opacity is passed as a change from full strength: 25 becomes -75, and 100 becomes 0.
    AdjustBitmapOpacity(canvas.Bitmap(), opacity - 100, TRUE);
    ::GdiFlush();
    // the picture composed over the shadow, a row at a time; the shadow's grey of output pixel
    // (x, y) is the canvas's at (x + 2, y + 2), rows from the top
    // (into the picture's own copies when the size stays: each pixel is read before it is written)
    Surface32 grownColor, grownAlpha;
    if (enlarge && (!grownColor.Allocate(outW, outH) || !grownAlpha.Allocate(outW, outH))) return FALSE;
    // Without enlarge the output refers to the same surfaces as the input. That works because the
    // margins are then 0, so a picture pixel is read at the very position that is written next.
    Surface32& outColor = enlarge ? grownColor : c;
    Surface32& outAlpha = enlarge ? grownAlpha : m;
    const int sr = GetRValue(shadowColor), sg = GetGValue(shadowColor), sb = GetBValue(shadowColor);
    for (int y = 0; y < outH; ++y) {
        // At counts rows from the bottom. For y = 0 this is row canvasH - 3, the third from the
        // top, just inside the two-pixel border.
        const BYTE* shadow = canvas.At(2, canvasH - 3 - y);
        BYTE* p = outColor.At(0, outH - 1 - y);
        BYTE* q = outAlpha.At(0, outH - 1 - y);
        const int iy = y - top;
        const bool pictureRow = iy >= 0 && iy < H;
        const BYTE* cRow = pictureRow ? TopAt(c, 0, iy) : nullptr;
        const BYTE* mRow = pictureRow ? TopAt(m, 0, iy) : nullptr;
        for (int x = 0; x < outW; ++x, shadow += 4, p += 4, q += 4) {
            // The canvas is grey, so one channel is enough to give the shadow's alpha.
            const int sa = shadow[0];
            // The starting values are the shadow alone, which is what the margins outside the
            // picture keep.
            int ob = sb, og = sg, orr = sr, oa = sa;
            const int ix = x - left;
            if (pictureRow && ix >= 0 && ix < W) {
                const BYTE* cp = cRow + static_cast<size_t>(ix) * 4;
                const int ia = mRow[static_cast<size_t>(ix) * 4];
                if (ia == 255) {
                    // nothing of the shadow shows under an opaque pixel
                    ob = cp[0], og = cp[1], orr = cp[2], oa = 255;
                } else if (ia == 0) {
                    // the shadow alone (its colour, or black where it has no alpha either)
                    if (!sa) ob = og = orr = 0;
                } else {
                    // The shadow counts by what the picture lets through. With ia = 128 and sa =
                    // 100, under is 49 and oa 177; a channel of 200 over a black shadow becomes
                    // 200 * 128 / 177 = 144. oa cannot be 0 here, since ia is at least 1.
                    const int under = sa * (255 - ia) / 255;
                    oa = ia + under;
                    ob = (cp[0] * ia + sb * under) / oa;
                    og = (cp[1] * ia + sg * under) / oa;
                    orr = (cp[2] * ia + sr * under) / oa;
                }
            }
            p[0] = static_cast<BYTE>(ob), p[1] = static_cast<BYTE>(og), p[2] = static_cast<BYTE>(orr), p[3] = 0;
            // The alpha bitmap holds its value as a grey, so the three colour channels get the
            // same number.
            q[0] = q[1] = q[2] = static_cast<BYTE>(oa);
            q[3] = 0;
        }
    }

    if (enlarge) {
        HBITMAP newColor = MakeScreenBitmapFromSurface(outColor);
        HBITMAP newAlpha = newColor ? MakeScreenBitmapFromSurface(outAlpha) : nullptr;
        // Both new bitmaps must exist before the old ones are deleted, so a failure here leaves
        // the caller with its original pair.
        if (!newColor || !newAlpha) {
            if (newColor) ::DeleteObject(newColor);
            return FALSE;
        }
        ::DeleteObject(color);
        ::DeleteObject(alpha);
        color = newColor;
        alpha = newAlpha;
        // The margins are handed back as a negative offset, ready to be added to the position of
        // the enlarged bitmaps.
        if (offset) *offset = POINT{-left, -top};
        return TRUE;
    }
    // The pixels go back into the same bitmaps, so the handles keep their values.
    return WriteBitmapPixels32(color, outColor) && WriteBitmapPixels32(alpha, outAlpha) ? TRUE : FALSE;
}

// The gate shared by the preview and the final run. A 24-bit format without alpha takes the colour
// effects and the blur, but not opacity or drop shadow, which work on the alpha values. An unknown
// effect is refused.
BOOL EffectAppliesToFormat(const CIconObject& format, int effect)
{
    const bool colorsOrAlpha = format.m_nBitCount == 24 || format.m_bAlpha;
    switch (effect) {
    case kEffectHueSaturation:
    case kEffectBrightnessContrast:
    case kEffectColorLevels:
    case kEffectGamma:
        return colorsOrAlpha;
    case kEffectOpacity:
    case kEffectDropShadow:
        return format.m_bAlpha != 0;
    case kEffectGaussianBlur:
        return format.m_nBitCount >= 24;
    default:
        return FALSE;
    }
}

// Runs one effect on the bitmaps that CIconCommandTarget takes from the format, which can be the
// floating selection. The meaning of block depends on the effect, so its entries must be in the
// order the cases below read them. TRUE means the effect was accepted; with zero values several
// cases leave the pixels unchanged.
BOOL ApplyIconEffect(CIconObject& format, int effect, const int32_t* block)
{
    if (!block || !EffectAppliesToFormat(format, effect) || !format.m_bmColor.GetSafeHandle()) return FALSE;
    const bool alphaFormat = format.m_nBitCount == 32;
    // These effects read or change the mask bitmap, so it has to be taken along with the colours.
    const bool withMask = effect == kEffectGaussianBlur || effect == kEffectDropShadow || effect == kEffectOpacity;
    CIconCommandTarget target(format);
    if (!target.Take(withMask)) return FALSE;
    switch (effect) {
    case kEffectHueSaturation:
        // block[3] is the colourize switch. The hue is shifted by 180 and the saturation is halved
        // and raised by 50, so a hue of -180 becomes 0 and a saturation of 20 becomes 60.
        // Brightness is applied first, as ColorizeBitmap is not given it.
        if (block[3]) {
            if (block[2]) AdjustBitmapBrightness(target.Color(), block[2]);
            ColorizeBitmap(target.Color(), block[0] + 180, block[1] / 2 + 50);
        } else {
            AdjustBitmapHueSaturation(target.Color(), block[0], block[1], block[2]);
        }
        break;
    case kEffectBrightnessContrast:
        if (block[0] || block[1]) target.SetColor(AdjustThroughLibrary(target.Color(), block[0], block[1]));
        break;
    case kEffectOpacity:
        if (block[0]) AdjustBitmapOpacity(target.Mask(), block[0], TRUE);
        break;
    case kEffectGaussianBlur:
        if (block[0] > 0) {
            const int radius = std::min<int>(block[0], 100);
            // In a 32-bit format the colours and the alpha are blurred together, so the outline
            // softens too; otherwise the mask keeps its hard edge.
            if (alphaFormat) {
                GaussianBlurColorAndAlpha(target.Color(), target.Mask(), radius);
            } else {
                GaussianBlurBitmap(target.Color(), radius);
            }
        }
        break;
    case kEffectColorLevels:
        AdjustBitmapLevels(target.Color(), block[0], block[1]);
        break;
    case kEffectGamma:
        GammaCorrectBitmap(target.Color(), block[0]);
        break;
    case kEffectDropShadow: {
        if (block[1] <= 0) break;
        // Just a floating selection may grow with its shadow. The format itself has a fixed size,
        // so there the shadow is cut off at the edge.
        const bool floating = target.Mode() == kIconTargetFloating;
        HBITMAP color = target.Color(), mask = target.Mask();
        if (floating) {
            // the floating bitmaps are handed over while the shadow replaces them
            color = static_cast<HBITMAP>(format.m_pFloatColor->Detach());
            mask = static_cast<HBITMAP>(format.m_pFloatMask->Detach());
        }
        POINT offset = {0, 0};
        const BOOL made = ApplyDropShadow(color, mask, floating, static_cast<COLORREF>(block[0]), block[1], block[2],
                                          block[3], block[4], &offset);
        if (floating) {
            // Attached again on success and on failure alike, since color and mask hold a valid
            // pair in both cases.
            format.m_pFloatColor->Attach(color);
            format.m_pFloatMask->Attach(mask);
            int w = 0, h = 0;
            if (made && BitmapSize(color, w, h)) {
                RECT& r = format.m_rcSelection;
                // The selection follows the enlarged bitmaps. From left = 10, an offset of -1 and
                // a width of 37 give left = 9 and right = 45, because the right side is inclusive.
                r.left += offset.x;
                r.top += offset.y;
                r.right = r.left + w - 1;
                r.bottom = r.top + h - 1;
            }
        }
        break;
    }
    default:
        return FALSE;
    }
    target.PutBack();
    // formats with an AND mask keep black colour pixels under their transparent ones
    if (format.m_nBitCount < 32 && !format.m_bAlpha && effect == kEffectGaussianBlur) {
        // The blur can carry colour into transparent pixels. DrawZoomedImage combines the colours
        // by XOR, so anything but black there would show on the checkerboard.
        if (target.Mode() == kIconTargetFloating)
            ClearPixelsUnderOpaqueMask(target.Color(), target.Mask());
        else
            ClearPixelsUnderOpaqueMask(format.m_bmColor, format.m_bmMask);
    }
    return TRUE;
}

// ------------------------------------------------------------------------------ the view

LRESULT CIconView::OnEffectPreview(WPARAM wParam, LPARAM lParam)
{
    // Exceptions are stopped here because this runs as a message handler and must not let them
    // pass through the window procedure; a failed preview is dropped without a message.
    try {
        CIconObject* format = GetCurrentFormat();
        const auto* block = reinterpret_cast<const int32_t*>(lParam);
        const int effect = static_cast<int>(wParam);
        if (!format || !block || !EffectAppliesToFormat(*format, effect)) return 0;
        // every preview starts again from the state kept when the dialog opened
        if (m_pEffectFormat != format) {
            m_pEffectFormat = format;
            m_rcEffectSelection = format->m_rcSelection;
        }
        // FALSE is passed while the dialog is still running and more previews may need the kept
        // state; RunAdjustDialog passes TRUE once it has closed.
        format->RestorePreviewState(FALSE);
        // A drop shadow on a floating selection moves and enlarges the rectangle, so without this
        // the frame would drift further with each preview.
        format->m_rcSelection = m_rcEffectSelection;
        ApplyIconEffect(*format, effect, block);
        if (m_hWnd) Invalidate(FALSE);
        RefreshSidePreviews();
        if (m_pDocument) m_pDocument->UpdateAllViews(nullptr);
    } catch (...) {
    }
    return 0;
}

// Keeps the format's state, runs the dialog with live previews and then undoes their changes. On
// TRUE the caller applies the confirmed values itself, so the final effect starts from the
// original pixels and not from the last preview.
BOOL CIconView::RunAdjustDialog(CDialIconAdjustBase& dialog, CIconObject* format)
{
    // Shared with the dialog through m_pParams. Eight entries cover the longest block used here,
    // the five values of the drop shadow.
    int32_t block[8] = {};
    dialog.m_bPreview = AppSettings.filterPreview ? 1 : 0;
    dialog.m_pParams = block;
    dialog.m_hTarget = m_hWnd;
    format->SavePreviewState();
    m_pEffectFormat = format;
    m_rcEffectSelection = format->m_rcSelection;
    const INT_PTR answer = RunIconDialog(dialog);
    // whatever the answer, the format is exactly as before the dialog
    format->RestorePreviewState(TRUE);
    format->m_rcSelection = m_rcEffectSelection;
    // Cleared so that a later preview message notes the selection afresh.
    m_pEffectFormat = nullptr;
    // block ends with this function while the dialog object lives on in the caller, so the pointer
    // is removed.
    dialog.m_pParams = nullptr;
    if (answer != IDOK) return FALSE;
    AppSettings.filterPreview = dialog.m_bPreview ? 1 : 0;
    return TRUE;
}

namespace {

// The adjustment on OK: one undo step, the effect, the modified flag.
void CommitEffect(CIconView* view, CIconObject* format, int effect, const int32_t* block)
{
    // The undo step has to be stored before the effect runs, or it would hold the changed pixels.
    format->PushUndo(0);
    ApplyIconEffect(*format, effect, block);
    if (CDocument* doc = view->GetDocument()) doc->SetModifiedFlag(TRUE);
    view->UpdateModifiedIndicator();
}

// Called after a cancelled dialog too, because the window may still show the last preview although
// the format has been restored.
void ShowAfterDialog(CIconView* view)
{
    if (view->m_hWnd) view->Invalidate(FALSE);
    view->RefreshSidePreviews();
    if (CDocument* doc = view->GetDocument()) doc->UpdateAllViews(nullptr);
}

// Shows a message when it returns false, so callers can simply leave. The condition is the one
// EffectAppliesToFormat applies to the four colour effects.
bool NeedsColorsOrAlpha(const CIconObject& format)
{
    if (format.m_nBitCount == 24 || format.m_bAlpha) return true;
    AppMessageBox(IDS_FILTER_NEEDS_RGB, MB_ICONINFORMATION);
    return false;
}

}  // namespace

void CIconView::OnAdjustColorLevels()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !NeedsColorsOrAlpha(*format)) return;
    CDialIconAdjustColorLevels dialog;
    dialog.m_nShadow = g_levelsShadow;
    dialog.m_nHighlight = g_levelsHighlight;
    if (RunAdjustDialog(dialog, format)) {
        // The confirmed values are remembered even when the test below finds nothing to apply.
        g_levelsShadow = dialog.m_nShadow;
        g_levelsHighlight = dialog.m_nHighlight;
        if (dialog.m_nShadow || dialog.m_nHighlight) {
            const int32_t block[2] = {dialog.m_nShadow, dialog.m_nHighlight};
            CommitEffect(this, format, kEffectColorLevels, block);
        }
    }
    ShowAfterDialog(this);
}

void CIconView::OnAdjustGamma()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !NeedsColorsOrAlpha(*format)) return;
    CDialIconAdjustGamma dialog;
    dialog.m_nGamma = 0;
    // The dialog starts at 0, which stands for no change. Confirming it unchanged therefore
    // creates no undo step and leaves the document's modified flag alone.
    if (RunAdjustDialog(dialog, format) && dialog.m_nGamma) {
        const int32_t block[1] = {dialog.m_nGamma};
        CommitEffect(this, format, kEffectGamma, block);
    }
    ShowAfterDialog(this);
}

void CIconView::OnAdjustBrightnessContrast()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !NeedsColorsOrAlpha(*format)) return;
    CDialIconAdjustBrightnessContrast dialog;
    if (RunAdjustDialog(dialog, format) && (dialog.m_nBrightness || dialog.m_nContrast)) {
        // The order matches ApplyIconEffect, which reads brightness from block[0] and contrast
        // from block[1].
        const int32_t block[2] = {dialog.m_nBrightness, dialog.m_nContrast};
        CommitEffect(this, format, kEffectBrightnessContrast, block);
    }
    ShowAfterDialog(this);
}

void CIconView::OnAdjustHueSaturation()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !NeedsColorsOrAlpha(*format)) return;
    CDialIconAdjustHueSaturation dialog;
    dialog.m_nHue = g_hueShift;
    dialog.m_nSaturation = g_saturationShift;
    dialog.m_nBrightness = g_brightnessShift;
    // The three shifts are offered again from the last run, but colourizing starts switched off
    // each time.
    dialog.m_bColorize = 0;
    if (RunAdjustDialog(dialog, format)) {
        g_hueShift = dialog.m_nHue;
        g_saturationShift = dialog.m_nSaturation;
        g_brightnessShift = dialog.m_nBrightness;
        // Colourizing alone is enough to commit, because it changes the colours even with the
        // three shifts at 0.
        if (dialog.m_nHue || dialog.m_nSaturation || dialog.m_nBrightness || dialog.m_bColorize) {
            const int32_t block[4] = {dialog.m_nHue, dialog.m_nSaturation, dialog.m_nBrightness, dialog.m_bColorize ? 1 : 0};
            CommitEffect(this, format, kEffectHueSaturation, block);
        }
    }
    ShowAfterDialog(this);
}

void CIconView::OnAdjustOpacity()
{
    CIconObject* format = GetCurrentFormat();
    if (!format) return;
    // A 24-bit format is not enough here, since the effect changes the alpha values; hence a
    // different message from the colour commands.
    if (!format->m_bAlpha) {
        AppMessageBox(IDS_FILTER_NEEDS_RGBA, MB_ICONINFORMATION);
        return;
    }
    CDialIconAdjustOpacity dialog;
    dialog.m_nOpacity = 0;
    if (RunAdjustDialog(dialog, format) && dialog.m_nOpacity) {
        const int32_t block[1] = {dialog.m_nOpacity};
        CommitEffect(this, format, kEffectOpacity, block);
    }
    ShowAfterDialog(this);
}

void CIconView::OnGaussianBlur()
{
    CIconObject* format = GetCurrentFormat();
    if (!format) return;
    if (format->m_nBitCount < 24) {
        AppMessageBox(IDS_FILTER_NEEDS_RGB, MB_ICONINFORMATION);
        return;
    }
    CDialIconGaussianBlur dialog;
    // The stored radius is brought into the range 2 to 50 before it is shown, so a setting of 0
    // opens the dialog at 2.
    dialog.m_nRadius = std::clamp(AppSettings.gaussianBlurRadius, 2, 50);
    if (RunAdjustDialog(dialog, format)) {
        AppSettings.gaussianBlurRadius = dialog.m_nRadius;
        if (dialog.m_nRadius) {
            // This command goes through ApplyGaussianBlur where the others use CommitEffect, and
            // it returns without calling ShowAfterDialog.
            ApplyGaussianBlur(dialog.m_nRadius);
            return;
        }
    }
    ShowAfterDialog(this);
}

void CIconView::OnDropShadow()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !format->m_bAlpha) return;
    int side = std::min(format->m_nWidth, format->m_nHeight);
    // A floating selection receives the shadow itself, so its size and not the format's picks the
    // preset.
    if (format->m_pFloatColor && format->m_pFloatMask && HasSelectionRect(*format)) {
        const RECT& r = format->m_rcSelection;
        side = std::min(r.right - r.left, r.bottom - r.top);
    }
    const int sizeClass = DropShadowSizeClass(side);
    // Points into the table, so the assignments after OK change the stored row directly.
    int* preset = g_dropShadowPresets[sizeClass];
    CDialIconDropShadow dialog;
    dialog.m_color = g_shadowColor;
    dialog.m_nOpacity = preset[0];
    dialog.m_nAngle = preset[1];
    dialog.m_nDistance = preset[2];
    dialog.m_nSize = preset[3];
    if (RunAdjustDialog(dialog, format)) {
        g_shadowColor = dialog.m_color;
        preset[0] = dialog.m_nOpacity;
        preset[1] = dialog.m_nAngle;
        preset[2] = dialog.m_nDistance;
        preset[3] = dialog.m_nSize;
        // The order is colour, opacity, angle, distance, size, as the drop shadow case of
        // ApplyIconEffect reads it. An opacity of 0 makes that case leave the picture alone.
        const int32_t block[5] = {static_cast<int32_t>(dialog.m_color), dialog.m_nOpacity, dialog.m_nAngle,
                                  dialog.m_nDistance, dialog.m_nSize};
        CommitEffect(this, format, kEffectDropShadow, block);
    }
    ShowAfterDialog(this);
}

void CIconView::OnUpdateDropShadow(CCmdUI* pCmdUI)
{
    CIconObject* format = GetCurrentFormat();
    // Uses the same condition as OnDropShadow, which returns without a message when the format has
    // no alpha.
    pCmdUI->Enable(format && format->m_bAlpha);
}
