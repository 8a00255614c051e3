/*
 * Runs the icon editor's image commands on one icon format: filters, blur, inversion, flips,
 * tones, rotation and added text. A typical command checks the depth or the picture, takes an undo
 * step, builds a CIconCommandTarget, calls Take, changes Color() and Mask() in place or swaps in
 * new bitmaps, then calls PutBack. Rotation first lifts a plain selected rectangle into a floating
 * one, and text arrives as a new floating selection. Dialog answers, the last filter and the last
 * text stay in globals, so repeating a command or reopening a dialog starts from them.
 */
#include "iconeditor/dialogs/IconImageCommands.h"
#include "iconeditor/dialogs/AdjustDialogs.h"
#include "fx/WaitCursor.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectGdi.h"
#include "image/Adjust.h"
#include "image/AlphaMask.h"
#include "image/Convolve.h"
#include "image/Geometry.h"
#include "image/PackedDib.h"
#include "image/ShearTurn.h"
#include "image/Surface32.h"
#include "resources/icondialogs_ids.h"
#include "shell/dialogs/InsertTextDialog.h"
#include "ui/MessageBox.h"
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

// -1 lies outside the range 1 to 13 that CanRepeatIconFilter accepts, so nothing can be repeated
// until a filter has set this.
int g_lastFilter = -1;
int g_rotateDirection = 0;
int g_rotateChoice = 0;
int g_rotateFreeAngle = 45;
IconDialogHook g_iconDialogHook = nullptr;

INT_PTR RunIconDialog(CDialog& dialog)
{
    if (g_iconDialogHook) return g_iconDialogHook(dialog);
    return dialog.DoModal();
}

using namespace iconfmt;

// The mode is decided once, here. A command that changes the selection's kind has to do so before
// it builds the target, as RotateIconImage does.
CIconCommandTarget::CIconCommandTarget(CIconObject& format) : m_format(format), m_mode(GetIconTargetMode(format)) {}

// Only the rectangle copies belong to the target. In the other two modes Color() and Mask() hand
// out bitmaps that belong to the format, and both copy members stay null.
CIconCommandTarget::~CIconCommandTarget()
{
    if (m_colorCopy) DeleteObject(m_colorCopy);
    if (m_maskCopy) DeleteObject(m_maskCopy);
}

// Has to succeed before Color() and Mask() are used: in rectangle mode both are null until the
// copies exist. In the other modes nothing is copied and the call only checks that the bitmaps are
// there. If the colour copy succeeds and the mask copy fails, the destructor frees the first.
bool CIconCommandTarget::Take(bool withMask)
{
    m_withMask = withMask;
    if (m_mode == kIconTargetRectangle) {
        const RECT& s = m_format.m_rcSelection;
        // The selection's right and bottom are inclusive, while a RECT for copying ends one past
        // the last pixel. Columns 4 to 11 become 4 to 12, which is 8 pixels.
        RECT r = {s.left, s.top, s.right + 1, s.bottom + 1};
        m_colorCopy = CopyBitmapRect(m_format.m_bmColor, &r, 0);
        if (withMask) m_maskCopy = CopyBitmapRect(m_format.m_bmMask, &r, MaskFill());
        return m_colorCopy && (!withMask || m_maskCopy);
    }
    return Color() && (!withMask || Mask());
}

HBITMAP CIconCommandTarget::Color() const
{
    if (m_mode == kIconTargetRectangle) return m_colorCopy;
    if (m_mode == kIconTargetFloating) return m_format.m_pFloatColor ? static_cast<HBITMAP>(*m_format.m_pFloatColor) : nullptr;
    return m_format.m_bmColor;
}

HBITMAP CIconCommandTarget::Mask() const
{
    if (m_mode == kIconTargetRectangle) return m_maskCopy;
    if (m_mode == kIconTargetFloating) return m_format.m_pFloatMask ? static_cast<HBITMAP>(*m_format.m_pFloatMask) : nullptr;
    return m_format.m_bmMask;
}

// Work on a selected rectangle reaches the picture only through this call; returning earlier
// leaves the picture's pixels as they were. The mask goes back only if Take was asked for it.
void CIconCommandTarget::PutBack()
{
    if (m_mode != kIconTargetRectangle) return;
    const RECT& s = m_format.m_rcSelection;
    if (m_colorCopy) BlitBitmapAt(m_format.m_bmColor, m_colorCopy, s.left, s.top);
    if (m_withMask && m_maskCopy) BlitBitmapAt(m_format.m_bmMask, m_maskCopy, s.left, s.top);
}

// In rectangle mode this is the whole picture and not the copy, so it shows the command's work
// only after PutBack.
HBITMAP CIconCommandTarget::FinalColor() const { return m_mode == kIconTargetFloating ? Color() : static_cast<HBITMAP>(m_format.m_bmColor); }
HBITMAP CIconCommandTarget::FinalMask() const { return m_mode == kIconTargetFloating ? Mask() : static_cast<HBITMAP>(m_format.m_bmMask); }
// The value of a fully transparent pixel: 0 in an alpha channel, but white in a one-bit mask,
// where set bits let the background through.
COLORREF CIconCommandTarget::MaskFill() const { return m_format.m_bAlpha ? RGB(0, 0, 0) : RGB(255, 255, 255); }

// Takes ownership of result whatever happens: it ends up in the target's slot or is deleted on
// failure, so callers must not free it afterwards. A null result returns false, which lets callers
// pass the outcome of an image function straight in.
bool CIconCommandTarget::Store(HBITMAP result, bool mask)
{
    if (!result) return false;
    // Image functions may return a mask in a deeper format. Without alpha the mask has to be one
    // bit per pixel, so it is drawn into a new monochrome bitmap, and that one is stored.
    if (mask && !m_format.m_bAlpha && !IsMonoBitmap(result)) {
        int w = 0, h = 0;
        HBITMAP mono = BitmapSize(result, w, h) ? NewMaskBitmap(w, h, FALSE) : nullptr;
        if (!mono || !BlitBitmapAt(mono, result, 0, 0)) {
            if (mono) DeleteObject(mono);
            DeleteObject(result);
            return false;
        }
        DeleteObject(result);
        result = mono;
    }
    // The old copy is deleted only now, when result is complete, because result was usually made
    // from that copy.
    if (m_mode == kIconTargetRectangle) {
        HBITMAP& slot = mask ? m_maskCopy : m_colorCopy;
        if (slot) DeleteObject(slot);
        slot = result;
    } else if (m_mode == kIconTargetFloating) {
        CBitmap* slot = mask ? m_format.m_pFloatMask : m_format.m_pFloatColor;
        if (!slot) {
            DeleteObject(result);
            return false;
        }
        ReplaceBitmap(*slot, result);
    } else {
        ReplaceBitmap(mask ? m_format.m_bmMask : m_format.m_bmColor, result);
    }
    return true;
}

namespace {



bool IsTrueColor(const CIconObject& format) { return format.m_nBitCount >= 24; }
bool HasColorsOrAlpha(const CIconObject& format) { return format.m_nBitCount == 24 || format.m_bAlpha; }

// The format's mask picture (below 32 bits) keeps black colour pixels under transparent ones.
void KeepTransparentBlack(const CIconObject& format, const CIconCommandTarget& target)
{
    // Icons without alpha are drawn by ANDing the mask and XORing the colours, so a colour other
    // than black under a transparent mask bit would alter the background. This reads FinalColor
    // and FinalMask and therefore has to come after PutBack.
    if (format.m_nBitCount < 32 && !format.m_bAlpha) ClearPixelsUnderOpaqueMask(target.FinalColor(), target.FinalMask());
}

// ----- free-angle rotation through the image library

// Where a turned picture's kept part comes from and goes to. A whole format keeps the centred
// part of its own size: on each axis a turned picture smaller than that lies whole in the middle
// of it, the rest black; a floating selection keeps all of the turned picture (keepAll).
struct KeptPart {
    int width = 0, height = 0;   // the result's size
    int fromX = 0, fromY = 0;    // the first turned pixel taken, from the top left
    int toX = 0, toY = 0;        // where it lands in the result
    int countX = 0, countY = 0;  // the turned pixels taken on each axis
};

KeptPart PartToKeep(int turnedWidth, int turnedHeight, int width, int height, bool keepAll)
{
    KeptPart part;
    // For a turned side of 46 and a size of 32, offset is 7: pixels 7 to 38 are taken and land at
    // 0. For a turned side of 20, offset is -6: all 20 pixels are taken and land at 6. With
    // keepAll, size becomes the turned side, so from and to are both 0 and everything is taken.
    auto axis = [keepAll](int turned, int size, int& result, int& from, int& to, int& count) {
        const int offset = (turned - size) / 2;
        if (keepAll) size = turned;
        result = size;
        from = turned < size || keepAll ? 0 : offset;
        to = turned < size ? -offset : 0;
        count = std::min(turned, size);
    };
    axis(turnedWidth, width, part.width, part.fromX, part.toX, part.countX);
    axis(turnedHeight, height, part.height, part.fromY, part.toY, part.countY);
    return part;
}

// A new bitmap in the screen's format holding the kept part of the bitmap turned by degrees on
// the background (blue, green, red, alpha bytes), sharpened with kernel where one is given, on
// the calling thread alone (the colours and the alpha are turned side by side).
// Only the pixels the kept ones are made from are turned and sharpened: the kept area and a
// margin around it inside the turned picture, whose pixels the kernel reads as it would in the
// whole picture (its edges repeated where they are reached).
HBITMAP TurnAndKeep(HBITMAP bitmap, double degrees, const BYTE background[4], bool keepAll, const ConvolutionKernel* kernel)
{
    Surface32 source;
    if (!ReadPixels(bitmap, source) || !source.width || !source.height) return nullptr;
    // the fourth byte is opaque so that the blend at the edges keeps the picture
    for (size_t i = 3; i < source.pixels.size(); i += 4) source.pixels[i] = 255;
    int turnedWidth = 0, turnedHeight = 0;
    ShearTurnSize(source.width, source.height, degrees, turnedWidth, turnedHeight);
    const KeptPart part = PartToKeep(turnedWidth, turnedHeight, source.width, source.height, keepAll);
    constexpr int kMargin = ConvolutionKernel::kMaxSide / 2;
    const int margin = kernel ? kMargin : 0;
    // The bounds run from the top left and are clipped to the turned picture. With a turned height
    // of 46, 32 rows kept from row 7 and a margin of 2, top is 5 and bottom is 41, so area is 36
    // rows high.
    const int left = std::max(part.fromX - margin, 0), right = std::min(part.fromX + part.countX + margin, turnedWidth);
    const int top = std::max(part.fromY - margin, 0), bottom = std::min(part.fromY + part.countY + margin, turnedHeight);
    Surface32 area, sharp, result;
    // ShearTurnPart gets its first row counted from the bottom, hence turnedHeight - bottom: 46 -
    // 41 = 5 in the example above.
    if (!area.Allocate(right - left, bottom - top) || !result.Allocate(part.width, part.height) ||
        !ShearTurnPart(source, degrees, background, left, turnedHeight - bottom, area))
        return nullptr;
    if (kernel) {
        if (!sharp.Allocate(area.width, area.height) ||
            !ConvolvePixels(area.pixels.data(), area.width, area.height, *kernel, 0, sharp.pixels.data(), 1))
            return nullptr;
    } else {
        // Without a kernel the margin is 0 and the turned pixels are used as they are. Moving them
        // lets the copy below read from sharp in both cases.
        sharp = std::move(area);
    }
    // rows are stored bottom-up in both
    for (int i = 0; i < part.countY; ++i) {
        // Continuing the example, the first kept row is y = 7. It lies in row 41 - 1 - 7 = 33 of
        // sharp and goes to row 31 of a result 32 rows high. Subtracting left skips the margin
        // columns.
        const int y = part.fromY + i;   // in the turned picture, from the top
        memcpy(result.At(part.toX, part.height - 1 - (part.toY + i)), sharp.At(part.fromX - left, bottom - 1 - y),
               static_cast<size_t>(part.countX) * 4);
    }
    return MakeScreenBitmapFromSurface(result);
}

// A bitmap made on a thread of its own: work's bitmap, or null where it failed or threw.
struct BitmapOnThread {
    std::function<HBITMAP()> work;
    HBITMAP result = nullptr;
    static DWORD WINAPI Run(LPVOID parameter)
    {
        auto* self = static_cast<BitmapOnThread*>(parameter);
        // An exception must not leave a thread procedure, as that would end the program. It
        // becomes a null bitmap, which the caller handles like any other failure.
        try {
            self->result = self->work();
        } catch (...) {
            self->result = nullptr;
        }
        return 0;
    }
};

// The centred source-sized part of a turned bitmap; the turned bitmap is freed.
HBITMAP CentredPart(HBITMAP turned, int width, int height, COLORREF fill)
{
    int tw = 0, th = 0;
    if (!BitmapSize(turned, tw, th)) {
        if (turned) DeleteObject(turned);
        return nullptr;
    }
    // Both offsets can be negative. A 32 x 16 picture turned by 90 degrees is 16 x 32, giving left
    // = -8 and top = 8: the rectangle reaches 8 columns past each side, and fill is given for that
    // area.
    const int left = (tw - width) / 2, top = (th - height) / 2;
    RECT r = {left, top, left + width, top + height};
    HBITMAP part = CopyBitmapRect(turned, &r, fill);
    DeleteObject(turned);
    return part;
}

}  // namespace

bool HasSelectionRect(const CIconObject& format)
{
    const RECT& r = format.m_rcSelection;
    return !(r.left == -1 && r.top == -1 && r.right == -1 && r.bottom == -1);
}

int GetIconTargetMode(const CIconObject& format)
{
    if (!HasSelectionRect(format)) return kIconTargetWhole;
    // Both floating bitmaps are needed. With only one of them the selection counts as a plain
    // rectangle.
    return format.m_pFloatColor && format.m_pFloatMask ? kIconTargetFloating : kIconTargetRectangle;
}

IconFilterKeys ReadIconFilterKeys()
{
    IconFilterKeys keys;
    // The high bit of GetKeyState says that the key is down; the low bit is the toggle state and
    // is masked off.
    keys.shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    keys.control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    return keys;
}

int ApplyIconFilter(CIconObject& format, int filter, IconFilterKeys keys)
{
    // The blur has its own depth check and ignores the keys, so it branches off before the kernel
    // lookup.
    if (filter == 13) return ApplyIconGaussianBlur(format, 0);
    if (!IsTrueColor(format)) return kIconCommandWrongDepth;
    const ConvolutionKernel* kernel = GetFilterKernel(filter);
    if (!kernel || !format.m_bmColor.m_hObject) return kIconCommandFailed;
    const bool alphaFormat = format.m_nBitCount == 32;
    const bool colorOnly = keys.shift && !keys.control;
    const bool colorsOnlyFilter = filter == 11 || filter == 12;
    // On a 32-bit format, filter 3 with Ctrl changes the alpha alone, with Shift the colours
    // alone, and with both keys the alpha alone, since Ctrl wins. Filter 11 with Ctrl still
    // changes the colours, because it has no alpha pass to fall back on.
    const bool filterColor = !keys.control || colorsOnlyFilter;
    const bool filterAlpha = alphaFormat && !colorOnly && !colorsOnlyFilter;

    // The undo step has to come before the target's bitmaps are touched, since the filters below
    // write into them directly.
    format.PushUndo(0);
    CIconCommandTarget target(format);
    if (!target.Take(alphaFormat)) return kIconCommandFailed;
    // Set only after all the checks, so a filter that was refused does not replace the one to
    // repeat.
    g_lastFilter = filter;
    {
        CSlotWaitCursor wait;
        if (filterColor) ConvolveBitmap(target.Color(), *kernel, 0);
        if (filterAlpha) ConvolveBitmap(target.Mask(), *kernel, 0);
        // Order matters: PutBack first brings the filtered copy into the picture, then the pixels
        // under transparent mask bits are blackened there, where the filter may have spread
        // colour.
        target.PutBack();
        KeepTransparentBlack(format, target);
    }
    return kIconCommandDone;
}

int ApplyIconGaussianBlur(CIconObject& format, int radius)
{
    if (!IsTrueColor(format)) return kIconCommandWrongDepth;
    g_lastFilter = 13;
    // A radius of 0 takes the setting. If that is not positive either, or the caller passed a
    // negative radius, 8 is used.
    if (radius == 0) radius = AppSettings.gaussianBlurRadius;
    if (radius <= 0) radius = 8;
    if (!format.m_bmColor.m_hObject) return kIconCommandFailed;
    const bool alphaFormat = format.m_nBitCount == 32;
    format.PushUndo(0);
    CIconCommandTarget target(format);
    if (!target.Take(alphaFormat)) return kIconCommandFailed;
    CSlotWaitCursor wait;
    if (alphaFormat) {
        // With alpha both bitmaps go through one call. Returning on failure skips PutBack, so in
        // rectangle mode the picture keeps its old pixels.
        if (!GaussianBlurColorAndAlpha(target.Color(), target.Mask(), radius)) return kIconCommandFailed;
    } else {
        GaussianBlurBitmap(target.Color(), radius);
    }
    target.PutBack();
    KeepTransparentBlack(format, target);
    return kIconCommandDone;
}

int InvertIconColors(CIconObject& format)
{
    if (!format.m_bmColor.m_hObject) return kIconCommandFailed;
    format.PushUndo(0);
    CIconCommandTarget target(format);
    if (!target.Take(false)) return kIconCommandFailed;
    CSlotWaitCursor wait;
    // InvertBitmap returns a new bitmap instead of changing the old one, so it has to be stored
    // through SetColor.
    if (!target.SetColor(InvertBitmap(target.Color()))) return kIconCommandFailed;
    target.PutBack();
    // Inversion turns the black under transparent pixels white, so it has to be blackened again in
    // formats without alpha.
    KeepTransparentBlack(format, target);
    return kIconCommandDone;
}

int FlipIconImage(CIconObject& format, BOOL vertical)
{
    if (!format.m_bmColor.m_hObject) return kIconCommandFailed;
    format.PushUndo(0);
    CIconCommandTarget target(format);
    if (!target.Take(true)) return kIconCommandFailed;
    CSlotWaitCursor wait;
    // The two results are kept apart and combined afterwards, so a failure on the colours does not
    // skip the mask. Colour and mask pixels move together, so black stays under the transparent
    // ones and no clearing is needed.
    const bool colorStored = target.SetColor(FlipBitmap(target.Color(), vertical));
    const bool maskStored = target.SetMask(FlipBitmap(target.Mask(), vertical));
    const bool ok = colorStored && maskStored;
    target.PutBack();
    return ok ? kIconCommandDone : kIconCommandFailed;
}

int ApplyIconTone(CIconObject& format, int command)
{
    // Narrower than the filters' check: a format deeper than 24 bits passes only if it has alpha.
    if (!HasColorsOrAlpha(format)) return kIconCommandWrongDepth;
    if (!format.m_bmColor.m_hObject) return kIconCommandFailed;
    format.PushUndo(0);
    CIconCommandTarget target(format);
    if (!target.Take(false)) return kIconCommandFailed;
    CSlotWaitCursor wait;
    switch (command) {
    case kToneHot:
        AdjustBitmapLevels(target.Color(), 50, 230);
        break;
    case kToneDisabled:
        // The picture is greyed first and then lightened, so the lightening works on grey levels.
        GrayscaleBitmap(target.Color());
        LightenBitmap(target.Color(), 50);
        break;
    // A command value other than hot or disabled ends up here as plain greyscale.
    default:
        GrayscaleBitmap(target.Color());
        break;
    }
    target.PutBack();
    KeepTransparentBlack(format, target);
    return kIconCommandDone;
}

int RotateIconImage(CIconObject& format, int degrees)
{
    if (!format.m_bmColor.m_hObject) return kIconCommandFailed;
    format.PushUndo(0);
    const bool selection = HasSelectionRect(format);
    // A turned rectangle seldom fits its old place, so its pixels are lifted out of the picture
    // first. One floating bitmap may exist without the other; both members are therefore deleted
    // before the lifted pair goes in.
    if (selection && !(format.m_pFloatColor && format.m_pFloatMask)) {
        // a turned selection always ends floating
        const RECT s = format.m_rcSelection;
        CBitmap* color = nullptr;
        CBitmap* mask = nullptr;
        format.LiftSelection(&color, &mask, 0, s.left, s.top, s.right, s.bottom);
        if (!color || !mask) {
            delete color;
            delete mask;
            return kIconCommandFailed;
        }
        delete format.m_pFloatColor;
        delete format.m_pFloatMask;
        format.m_pFloatColor = color;
        format.m_pFloatMask = mask;
        format.m_bSelection = 1;
    }
    // Built after the lift, so that its mode is already floating for a selection. From here on the
    // target is either the whole picture or a floating selection.
    CIconCommandTarget target(format);
    if (!target.Take(true)) return kIconCommandFailed;
    int width = 0, height = 0;
    BitmapSize(target.Color(), width, height);

    CSlotWaitCursor wait;
    HBITMAP color = nullptr, mask = nullptr;
    bool cut = false;   // the results are already of the source's size
    // Brings any angle into 0 to 359, negative ones included: -90 becomes 270 and 450 becomes 90.
    // Right angles then use the exact turns below, which need no blending.
    const int angle = ((degrees % 360) + 360) % 360;
    if (angle == 0) return kIconCommandDone;
    if (angle == 90) {
        color = RotateBitmap90Left(target.Color());
        mask = RotateBitmap90Left(target.Mask());
    } else if (angle == 180) {
        color = RotateBitmap180(target.Color());
        mask = RotateBitmap180(target.Mask());
    } else if (angle == 270) {
        color = RotateBitmap90Right(target.Color());
        mask = RotateBitmap90Right(target.Mask());
    } else if (format.m_bAlpha) {
        // the alpha's uncovered corners are black, that is transparent
        // the colours and the alpha are turned and sharpened side by side, each on its own
        const ConvolutionKernel* details = GetFilterKernel(7);
        // A whole picture is cut to its own size inside TurnAndKeep, a floating selection keeps
        // the full turned size.
        cut = target.Mode() != kIconTargetFloating;
        auto turn = [&](HBITMAP source, const BYTE(&background)[4]) {
            return TurnAndKeep(source, angle, background, !cut, details);
        };
        // Read before the thread starts, so the thread works on the mask bitmap alone while this
        // thread turns the colour bitmap.
        HBITMAP sourceMask = target.Mask();
        static const BYTE kWhite[4] = {255, 255, 255, 255}, kTransparent[4] = {0, 0, 0, 255};
        BitmapOnThread second{[&] { return turn(sourceMask, kTransparent); }};
        HANDLE thread = ::CreateThread(nullptr, 0, BitmapOnThread::Run, &second, 0, nullptr);
        // If no thread can be created, the same work runs here first; the result is the same, only
        // slower.
        if (!thread) BitmapOnThread::Run(&second);
        color = turn(target.Color(), kWhite);
        // The wait has to come before second.result is read, since the thread writes it.
        if (thread) {
            ::WaitForSingleObject(thread, INFINITE);
            ::CloseHandle(thread);
        }
        mask = second.result;
    } else {
        // The uncovered corners become black in the colours and white in the mask, so they are
        // transparent and already keep the black-under-transparent rule.
        color = RotateBitmapByAngle(target.Color(), RGB(0, 0, 0), angle);
        mask = RotateBitmapByAngle(target.Mask(), RGB(255, 255, 255), angle);
    }
    // Nothing has been stored yet, so if one turn fails the other's bitmap is freed and the target
    // keeps both old bitmaps.
    if (!color || !mask) {
        if (color) DeleteObject(color);
        if (mask) DeleteObject(mask);
        return kIconCommandFailed;
    }
    if (target.Mode() == kIconTargetFloating) {
        int newWidth = 0, newHeight = 0;
        BitmapSize(color, newWidth, newHeight);
        RECT& r = format.m_rcSelection;
        // Keeps the selection's centre. A selection from 0 to 31 turned to 46 pixels gets left = 0
        // + 15 - 23 + 1 = -7 and right = -7 + 46 - 1 = 38, so both are centred on 15.5. The corner
        // may be negative.
        const int left = r.left + (r.right - r.left) / 2 - newWidth / 2 + 1;
        const int top = r.top + (r.bottom - r.top) / 2 - newHeight / 2 + 1;
        r = {left, top, left + newWidth - 1, top + newHeight - 1};
        // Both calls have to run even if the first fails, because each one takes over its bitmap
        // and would otherwise leave it unfreed.
        const bool colorStored = target.SetColor(color);
        const bool maskStored = target.SetMask(mask);
        return colorStored && maskStored ? kIconCommandDone : kIconCommandFailed;
    }
    // CentredPart frees the turned bitmap and SetColor takes over the part, so nothing is left to
    // delete here. Cut results already have the right size.
    const bool colorStored = target.SetColor(cut ? color : CentredPart(color, width, height, RGB(0, 0, 0)));
    const bool maskStored = target.SetMask(cut ? mask : CentredPart(mask, width, height, target.MaskFill()));
    const bool ok = colorStored && maskStored;
    target.PutBack();
    return ok ? kIconCommandDone : kIconCommandFailed;
}

namespace {
constexpr int kInformationKind = 2;

int ReportDepth(int result)
{
    // Only the wrong depth brings up the box. Other results go back to the caller without a
    // message.
    if (result == kIconCommandWrongDepth) ShowMessageDialogId(IDS_FILTER_NEEDS_RGB, kInformationKind);
    return result;
}
}  // namespace

int RunIconFilterCommand(CIconObject& format, int filter)
{
    return ReportDepth(ApplyIconFilter(format, filter, ReadIconFilterKeys()));
}

int RunIconToneCommand(CIconObject& format, int command) { return ReportDepth(ApplyIconTone(format, command)); }

BOOL CanRepeatIconFilter() { return g_lastFilter >= 1 && g_lastFilter <= 13; }

int RepeatLastIconFilter(CIconObject& format)
{
    if (!CanRepeatIconFilter()) return kIconCommandFailed;
    // Repeats the filter number but reads Shift and Ctrl afresh, so the keys held now decide which
    // bitmaps change.
    return RunIconFilterCommand(format, g_lastFilter);
}

// ----- Add Text

namespace {

CString g_lastIconText;   // the text entered last since the program started

HFONT CreateIconTextFont(const IconTextRequest& request, int factor)
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    LOGFONTW lf = {};
    // A negative height asks for the character height without internal leading. At 96 dpi, 8
    // points give -11 with factor 1 and -32 with factor 3.
    lf.lfHeight = -MulDiv(factor * request.size, dpi, 72);
    lf.lfWeight = request.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = request.italic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    // Glyphs are drawn without grey edge pixels. Smooth edges come from drawing at three times the
    // size and reducing the picture later.
    lf.lfQuality = NONANTIALIASED_QUALITY;
    lstrcpynW(lf.lfFaceName, request.face, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

// For values from 0 up and a positive multiple: 50 with 3 gives 52 / 3 * 3 = 51, and 51 stays 51.
int RoundUp(int value, int multiple) { return (value + multiple - 1) / multiple * multiple; }

// The picture's size for the font, or false when it cannot be measured.
bool MeasureWithFont(HFONT font, const IconTextRequest& request, int factor, bool alphaFormat, int& width, int& height)
{
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    HGDIOBJ old = SelectObject(dc, font);
    RECT r = {0, 0, 0, 0};
    // DT_CALCRECT only fills in the rectangle and draws nothing, so the DC needs no bitmap.
    // DT_NOPREFIX keeps an ampersand as a character; the drawing in AddTextToIcon has to use the
    // same flag for the sizes to agree.
    const int measured = DrawTextW(dc, request.text, request.text.GetLength(), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteDC(dc);
    if (!measured) return false;
    // italic glyphs lean past the measured box by about half the size
    const long long italicExtra = request.italic ? static_cast<long long>(factor) * request.size / 2 : 0;
    long long w = static_cast<long long>(r.right - r.left) + italicExtra;
    long long h = r.bottom - r.top;
    if (alphaFormat) {
        // Sides become multiples of factor so the picture reduces to whole pixels. Capping at 2^28
        // first keeps the sum in RoundUp within an int.
        w = RoundUp(static_cast<int>(std::min<long long>(w, 1LL << 28)), factor);
        h = RoundUp(static_cast<int>(std::min<long long>(h, 1LL << 28)), factor);
    }
    width = static_cast<int>(std::min<long long>(w, 1LL << 28));
    height = static_cast<int>(std::min<long long>(h, 1LL << 28));
    return width > 0 && height > 0;
}

}  // namespace

BOOL MeasureIconText(const IconTextRequest& request, BOOL alphaFormat, int* width, int* height, int* factor)
{
    // Has to stay the same choice as in AddTextToIcon, or the reported size would differ from the
    // one drawn.
    const int f = alphaFormat && request.smoothEdges ? 3 : 1;
    HFONT font = CreateIconTextFont(request, f);
    if (!font) return FALSE;
    int w = 0, h = 0;
    const bool ok = MeasureWithFont(font, request, f, alphaFormat != FALSE, w, h);
    DeleteObject(font);
    if (!ok) return FALSE;
    // The outputs are written only on success, and each pointer may be null.
    if (width) *width = w;
    if (height) *height = h;
    if (factor) *factor = f;
    return TRUE;
}

int AddTextToIcon(CIconObject& format, const IconTextRequest& request, IconTextFill fill, void* context)
{
    // Everything up to the finished text picture happens before the format is touched, so a
    // refusal or failure in this part leaves the selection and the undo list alone.
    if (request.face.IsEmpty() || request.text.IsEmpty() || request.size <= 0) {
        MessageBeep(MB_OK);
        return kIconCommandRefused;
    }
    if (!fill || !format.m_bmColor.m_hObject) return kIconCommandFailed;
    const bool alphaFormat = format.m_bAlpha != 0;
    const int factor = alphaFormat && request.smoothEdges ? 3 : 1;
    HFONT font = CreateIconTextFont(request, factor);
    if (!font) return kIconCommandFailed;
    int width = 0, height = 0;
    if (!MeasureWithFont(font, request, factor, alphaFormat, width, height)) {
        DeleteObject(font);
        return kIconCommandFailed;
    }
    // a long text in a large font would ask for gigabytes: refused before anything changes
    if (width > kMaxIconTextSide * factor || height > kMaxIconTextSide * factor) {
        // With factor 3 the limit is 3072 drawn pixels a side, which is 1024 after the reduction.
        DeleteObject(font);
        MessageBeep(MB_OK);
        return kIconCommandRefused;
    }

    CSlotWaitCursor wait;
    HBITMAP picture = nullptr;
    {
        HDC screen = GetDC(nullptr);
        // Made from the screen's DC because a new memory DC holds a monochrome bitmap, and a
        // bitmap compatible with it would be monochrome too.
        picture = screen ? CreateCompatibleBitmap(screen, width, height) : nullptr;
        if (screen) ReleaseDC(nullptr, screen);
    }
    HDC dc = picture ? CreateCompatibleDC(nullptr) : nullptr;
    if (!dc) {
        if (picture) DeleteObject(picture);
        DeleteObject(font);
        return kIconCommandFailed;
    }
    HGDIOBJ oldBitmap = SelectObject(dc, picture);
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT all = {0, 0, width, height};
    // A new bitmap's content is undefined, so the black that stands for "no text" has to be
    // painted first.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawTextW(dc, request.text, request.text.GetLength(), &all, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
    // The font and the picture have to leave the DC first: GDI does not delete a selected object,
    // and fill could not select the picture into a DC of its own.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(font);

    // The drop comes before the undo step, so the step is taken with the earlier floating
    // selection already gone.
    if (format.m_pFloatColor || format.m_pFloatMask) format.DropSelection();
    format.PushUndo(0);
    // Both start as null, so if fill fails after making only one of them, that one can be told
    // apart and freed.
    HBITMAP color = nullptr, mask = nullptr;
    const BOOL filled = fill(picture, factor, format, context, &color, &mask);
    DeleteObject(picture);
    int resultWidth = 0, resultHeight = 0;
    if (!filled || !color || !mask || !BitmapSize(color, resultWidth, resultHeight)) {
        if (color) DeleteObject(color);
        if (mask) DeleteObject(mask);
        return kIconCommandFailed;
    }
    if (!format.m_pFloatColor) format.m_pFloatColor = new CBitmap;
    if (!format.m_pFloatMask) format.m_pFloatMask = new CBitmap;
    ReplaceBitmap(*format.m_pFloatColor, color);
    ReplaceBitmap(*format.m_pFloatMask, mask);
    // The selection's edges are inclusive, so a 40 x 12 result gives 0, 0, 39, 11.
    format.m_rcSelection = {0, 0, resultWidth - 1, resultHeight - 1};
    format.m_bSelection = 1;
    return kIconCommandDone;
}

BOOL AskIconText(CWnd* parent, IconTextRequest& request)
{
    AddTextStyle style;
    // Bold and italic pass through style, which the dialog holds by pointer, while font, size and
    // text are members of the dialog. That is why they are read back from two places below.
    style.bold = AppSettings.addTextBold;
    style.italic = AppSettings.addTextItalic;
    CDialInsertText dialog(&style, parent);
    dialog.m_fontName = AppSettings.addTextFont;
    dialog.m_size = AppSettings.addTextSize;
    dialog.m_text = g_lastIconText;
    // Cancel returns before anything is written, so the settings, the remembered text and the
    // request keep their values.
    if (RunIconDialog(dialog) != IDOK) return FALSE;
    AppSettings.addTextFont = dialog.m_fontName;
    AppSettings.addTextSize = dialog.m_size;
    AppSettings.addTextBold = style.bold;
    AppSettings.addTextItalic = style.italic;
    g_lastIconText = dialog.m_text;
    request.text = dialog.m_text;
    request.face = dialog.m_fontName;
    request.size = dialog.m_size;
    request.bold = style.bold;
    request.italic = style.italic;
    return TRUE;
}

int AskIconRotation(CWnd* parent)
{
    CDialIconRotate dialog(parent);
    dialog.m_nDirection = g_rotateDirection;
    dialog.m_nChoice = g_rotateChoice;
    dialog.m_nFreeAngle = g_rotateFreeAngle;
    // The 0 returned on Cancel is also the angle for which RotateIconImage turns nothing. The
    // remembered values change only on OK.
    if (RunIconDialog(dialog) != IDOK) return 0;
    g_rotateDirection = dialog.m_nDirection;
    g_rotateChoice = dialog.m_nChoice;
    g_rotateFreeAngle = dialog.m_nFreeAngle;
    return dialog.CounterClockwiseAngle();
}

int IconFilterForCommand(UINT commandId)
{
    // the menu commands in the order of the filter numbers
    static const UINT commands[] = {32965, 32964, 32957, 32956, 32962, 32963, 32959, 32961, 32954, 32955, 32958, 32960};
    for (int i = 0; i < 12; ++i)
        if (commands[i] == commandId) return i + 1;
    return 0;
}
