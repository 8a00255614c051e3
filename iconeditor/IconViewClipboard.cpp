// CIconView: copy, cut and paste of the current format through the clipboard (the program's
// private formats and the standard packed bitmap), the strip's whole-image cut and paste, and
// the alpha channel copied as a grey mask and pasted back.
//
// Blocks on the clipboard come from other programs: each is copied within its GlobalSize and its
// header, colour table and rows are checked against the copy before anything reads it; a block
// that fails is taken as no image.
#include "iconeditor/IconView.h"
#include "fx/CmdUI.h"
#include "fx/WaitCursor.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/dialogs/IconImageCommands.h"
#include "iconeditor/dialogs/IconOptionDialogs.h"
#include "iconmodel/IconObject.h"
#include "image/AlphaMask.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "shell/dialogs/PasteOptionsDialog.h"
#include "shell/frame/DocumentFrames.h"
#include <algorithm>
#include <cstring>

int g_pasteMode = 0;
int g_pastePaletteMode = 0;

namespace {

UINT Dib32Format() { return ::RegisterClipboardFormatW(u"Quelvar DIB32 Data"); }
UINT PaletteFormat() { return ::RegisterClipboardFormatW(u"Quelvar PAL Data"); }
UINT IconFormatFormat() { return ::RegisterClipboardFormatW(u"Quelvar IconFormat Data"); }
UINT IconEditFormat() { return ::RegisterClipboardFormatW(u"Quelvar IconEdit Data"); }



// A shareable copy of a whole block for the clipboard; null on failure.
HGLOBAL ShareableCopy(HGLOBAL block)
{
    const SIZE_T size = block ? ::GlobalSize(block) : 0;
    const void* from = size ? ::GlobalLock(block) : nullptr;
    if (!from) return nullptr;
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    void* to = copy ? ::GlobalLock(copy) : nullptr;
    if (to) {
        memcpy(to, from, size);
        ::GlobalUnlock(copy);
    } else if (copy) {
        ::GlobalFree(copy);
        copy = nullptr;
    }
    ::GlobalUnlock(block);
    return copy;
}

// Hands a copy of the block to the open clipboard.
void PutBlock(UINT format, HGLOBAL block)
{
    HGLOBAL copy = ShareableCopy(block);
    if (copy && !::SetClipboardData(format, copy)) ::GlobalFree(copy);
}

// A packed bitmap whose header, colour table and rows lie inside the block: an info header, a
// width and height above 0, uncompressed (or bit-field) rows and a colour count within its depth.
bool IsSoundDib(HGLOBAL dib, bool need32)
{
    DibLock lock(dib);
    if (!lock || lock.Size() < sizeof(BITMAPINFOHEADER)) return false;
    const BITMAPINFOHEADER* info = lock.Info();
    if (info->biSize < sizeof(BITMAPINFOHEADER) || info->biSize > lock.Size()) return false;
    if (info->biWidth <= 0 || info->biHeight <= 0 || info->biPlanes != 1) return false;
    if (need32 && info->biBitCount != 32) return false;
    if (info->biCompression != BI_RGB && !(info->biCompression == BI_BITFIELDS && (info->biBitCount == 16 || info->biBitCount == 32)))
        return false;
    const DWORD most = info->biBitCount <= 8 ? (1u << info->biBitCount) : 256u;
    if (info->biClrUsed > most) return false;
    return lock.IsValidInfo();
}

// A checked copy of the clipboard's packed bitmap in that format; null when there is none or it
// fails the checks. The clipboard must be open.
HGLOBAL ReadClipboardDib(UINT format, bool need32)
{
    HANDLE data = ::GetClipboardData(format);
    if (!data) return nullptr;
    HGLOBAL copy = CopyDibBlock(static_cast<HGLOBAL>(data));
    if (copy && !IsSoundDib(copy, need32)) {
        ::GlobalFree(copy);
        copy = nullptr;
    }
    return copy;
}

// A checked copy of the clipboard's LOGPALETTE block; null when there is none or it lies.
HGLOBAL ReadClipboardPalette()
{
    HANDLE data = ::GetClipboardData(PaletteFormat());
    if (!data) return nullptr;
    HGLOBAL copy = CopyDibBlock(static_cast<HGLOBAL>(data));
    if (!copy) return nullptr;
    const SIZE_T size = ::GlobalSize(copy);
    const auto* log = static_cast<const LOGPALETTE*>(::GlobalLock(copy));
    const bool sound = log && size >= 4 && log->palVersion == 0x300 && log->palNumEntries <= 256 &&
                       4 + static_cast<SIZE_T>(log->palNumEntries) * sizeof(PALETTEENTRY) <= size;
    if (log) ::GlobalUnlock(copy);
    if (!sound) {
        ::GlobalFree(copy);
        return nullptr;
    }
    return copy;
}

// The format's palette as a LOGPALETTE block; null without one.
HGLOBAL PaletteBlock(const CIconObject& format)
{
    HPALETTE palette = static_cast<HPALETTE>(format.m_palette.GetSafeHandle());
    if (!palette) return nullptr;
    WORD count = 0;
    if (!::GetObjectW(palette, sizeof count, &count) || count == 0) return nullptr;
    if (count > 256) count = 256;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4 + count * sizeof(PALETTEENTRY));
    auto* log = block ? static_cast<LOGPALETTE*>(::GlobalLock(block)) : nullptr;
    if (!log) {
        if (block) ::GlobalFree(block);
        return nullptr;
    }
    log->palVersion = 0x300;
    log->palNumEntries = count;
    ::GetPaletteEntries(palette, 0, count, log->palPalEntry);
    ::GlobalUnlock(block);
    return block;
}

// The image on the clipboard for the paste commands: a checked copy of the packed bitmap, else
// the device bitmap turned into one. The clipboard must be open.
HGLOBAL ReadClipboardImage(bool* has256Palette)
{
    HGLOBAL dib = ReadClipboardDib(CF_DIB, false);
    // a device bitmap only when there is no packed one: the system makes it from a packed
    // bitmap that failed the checks just as well
    if (!dib && !::IsClipboardFormatAvailable(CF_DIB))
        if (HANDLE bitmap = ::GetClipboardData(CF_BITMAP))
            dib = BitmapToDib(static_cast<HBITMAP>(bitmap), static_cast<HPALETTE>(::GetClipboardData(CF_PALETTE)));
    if (has256Palette) *has256Palette = dib && GetDibNumColors(dib) == 256;
    return dib;
}

}  // namespace

void CIconView::PutFormatImagesOnClipboard(CIconObject* format, BOOL whole, BOOL cut)
{
    CIconDoc* doc = GetDocument();
    if (!doc || !format) return;
    const int index = m_nCurrentFormat;
    CDIB withAlpha, second;
    doc->GetFormatDib(withAlpha, RGB(255, 255, 255), index, TRUE, whole);
    // the cut's standard image is the same part flattened on white; the copy's is the same image
    doc->GetFormatDib(second, RGB(255, 255, 255), index, cut ? FALSE : TRUE, whole);
    if (withAlpha.m_hDib) PutBlock(Dib32Format(), withAlpha.m_hDib);
    if (format->m_nBitCount == 8)
        if (HGLOBAL palette = PaletteBlock(*format)) {
            PutBlock(PaletteFormat(), palette);
            ::GlobalFree(palette);
        }
    if (second.m_hDib) PutBlock(CF_DIB, second.m_hDib);
}

void CIconView::OnEditCopy()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !OpenClipboard()) return;
    CSlotWaitCursor wait;
    ::EmptyClipboard();
    if (IsStrip() && StripListHasFocus())
        if (HGLOBAL block = format->CopyToClipboardBlock()) {
            PutBlock(IconFormatFormat(), block);
            ::GlobalFree(block);
        }
    PutFormatImagesOnClipboard(format, FALSE, FALSE);
    CDIB face, mask;
    format->CopyFaceAndMask(face, mask);
    if (face.m_hDib && mask.m_hDib) {
        PutBlock(::RegisterClipboardFormatW(u"Toolbar Button Face"), face.m_hDib);
        PutBlock(::RegisterClipboardFormatW(u"Toolbar Button Mask"), mask.m_hDib);
    }
    ::CloseClipboard();
}

void CIconView::OnEditCut()
{
    CIconObject* format = GetCurrentFormat();
    CIconDoc* doc = GetDocument();
    if (!format || !doc) return;
    const BOOL stripCut = IsStrip() && StripListHasFocus() && doc->GetFormatCount() > 1;
    if (!stripCut && !format->m_bSelection) return;
    if (!OpenClipboard()) return;
    ::EmptyClipboard();
    if (stripCut) {
        // the whole image leaves the strip (no undo step can bring it back)
        if (HGLOBAL block = format->CopyToClipboardBlock()) {
            PutBlock(IconFormatFormat(), block);
            ::GlobalFree(block);
        }
        PutFormatImagesOnClipboard(format, TRUE, TRUE);
        ::CloseClipboard();
        doc->m_formats.RemoveAt(m_nCurrentFormat);
        delete format;
        doc->SetModifiedFlag(TRUE);
        UpdateModifiedIndicator();
        FillFormatList();
        m_nCurrentFormat = std::min(m_nCurrentFormat, doc->GetFormatCount() - 1);
        if (CComboBox* combo = GetFormatCombo()) combo->SetCurSel(m_nCurrentFormat);
        if (CListBox* list = GetStripListBox()) list->SetCurSel(m_nCurrentFormat);
        if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
        RefreshSidePreviews();
        if (m_hWnd) Invalidate(FALSE);
        doc->UpdateAllViews(nullptr);
        return;
    }
    PutFormatImagesOnClipboard(format, FALSE, TRUE);
    const bool floating = format->m_pFloatColor && format->m_pFloatMask && HasSelectionRect(*format);
    delete format->m_pFloatColor;
    delete format->m_pFloatMask;
    delete format->m_pFloatShape;
    format->m_pFloatColor = format->m_pFloatMask = nullptr;
    format->m_pFloatShape = nullptr;
    format->m_bPasteBehind = 0;
    format->PushUndo(0);
    if (!floating && HasSelectionRect(*format)) format->EraseSelection();
    format->m_rcSelection = {-1, -1, -1, -1};
    format->m_bSelection = 0;
    if (m_hWnd) Invalidate(FALSE);
    RefreshSidePreviews();
    doc->UpdateAllViews(nullptr);
    doc->SetModifiedFlag(TRUE);
    UpdateModifiedIndicator();
    ::CloseClipboard();
}

void CIconView::OnUpdateEditCut(CCmdUI* pCmdUI)
{
    CIconObject* format = GetCurrentFormat();
    CIconDoc* doc = GetDocument();
    const BOOL strip = IsStrip() && doc && StripListHasFocus() && doc->GetFormatCount() > 1;
    pCmdUI->Enable(format && (format->m_bSelection || strip));
}

void CIconView::OnEditPaste()
{
    CIconObject* format = GetCurrentFormat();
    CIconDoc* doc = GetDocument();
    if (!format || !doc) return;

    // a whole image into a strip whose list has the focus
    if (IsStrip() && StripListHasFocus() && ::IsClipboardFormatAvailable(IconFormatFormat())) {
        if (!OpenClipboard()) return;
        CIconObject* pasted = nullptr;
        if (HANDLE data = ::GetClipboardData(IconFormatFormat())) {
            // the block's reader checks every field against the block's size
            HGLOBAL copy = CopyDibBlock(static_cast<HGLOBAL>(data));
            if (copy) {
                pasted = new CIconObject(copy);
                ::GlobalFree(copy);
            }
        }
        ::CloseClipboard();
        if (!pasted || !pasted->m_bmColor.GetSafeHandle()) {
            delete pasted;
            return;
        }
        CIconObject* insert = pasted;
        if (pasted->m_nWidth != format->m_nWidth || pasted->m_nHeight != format->m_nHeight ||
            pasted->m_nBitCount != format->m_nBitCount) {
            insert = new CIconObject(format->m_nBitCount, format->m_nWidth, format->m_nHeight, 0,
                                     format->m_nBitCount == 32, FALSE);
            if (format->m_nBitCount <= 8 && format->m_palette.GetSafeHandle()) {
                PALETTEENTRY entries[256] = {};
                const UINT count = format->m_palette.GetPaletteEntries(0, 256, entries);
                if (count) insert->m_palette.SetPaletteEntries(0, count, entries);
            }
            insert->ConvertFrom(*pasted, doc->m_macIcon, AppSettings.ditheringWhileCopyNewformatIcon);
            delete pasted;
        }
        doc->m_formats.InsertAt(m_nCurrentFormat, insert);
        FillFormatList();
        if (CListBox* list = GetStripListBox()) {
            list->SetCurSel(m_nCurrentFormat);
            list->SetFocus();
        }
        if (CComboBox* combo = GetFormatCombo()) combo->SetCurSel(m_nCurrentFormat);
        if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
        doc->SetModifiedFlag(TRUE);
        UpdateModifiedIndicator();
        UpdateStatusBar();
        if (m_hWnd) Invalidate(FALSE);
        return;
    }

    // which image: the private 32-bit block (with its palette), else the standard ones
    const BOOL privateImage = ::IsClipboardFormatAvailable(Dib32Format());
    bool has256Palette = false;
    HGLOBAL image = nullptr;
    if (privateImage) {
        has256Palette = ::IsClipboardFormatAvailable(PaletteFormat()) != FALSE;
    } else if (OpenClipboard()) {
        image = ReadClipboardImage(&has256Palette);
        ::CloseClipboard();
    }
    struct FreeImageOnExit {
        HGLOBAL& h;
        ~FreeImageOnExit()
        {
            if (h) ::GlobalFree(h);
        }
    } freeImage{image};

    // paste mode
    int mode = 0;
    const bool rect = HasSelectionRect(*format);
    const bool floating = format->m_pFloatColor && format->m_pFloatMask;
    if (AppSettings.showPasteOptions) {
        CDialPaste dialog(this);
        dialog.m_selectionExists = format->m_bSelection;
        dialog.m_formatWithoutPalette = format->m_nBitCount > 8;
        dialog.m_mode = (g_pasteMode >= 2 && !format->m_bSelection) ? 0 : g_pasteMode;
        dialog.m_applyDithering = format->m_nBitCount <= 8 ? AppSettings.ditheringWhileCopyNewformatIcon : FALSE;
        if (RunIconDialog(dialog) != IDOK) return;
        g_pasteMode = dialog.m_mode;
        if (format->m_nBitCount <= 8) AppSettings.ditheringWhileCopyNewformatIcon = dialog.m_applyDithering ? 1 : 0;
        if (dialog.m_doNotPrompt) AppSettings.showPasteOptions = 0;
        mode = g_pasteMode;
    } else {
        mode = rect && !floating ? 3 : 0;
    }

    // palette mode of 8-bit formats: kept without the question, in Mac projects and in strips
    int paletteMode = 1;
    if (format->m_nBitCount == 8 && AppSettings.showPaletteOptions && !doc->m_macIcon && !IsStrip()) {
        CDialAskIconColorPaletteChanges dialog;
        dialog.m_bReplaceAllowed = has256Palette ? 1 : 0;
        dialog.m_nChoice = (g_pastePaletteMode == 2 && !has256Palette) ? 0 : g_pastePaletteMode;
        if (RunIconDialog(dialog) != IDOK) return;
        g_pastePaletteMode = dialog.m_nChoice;
        if (dialog.m_bDoNotPrompt) AppSettings.showPaletteOptions = 0;
        paletteMode = g_pastePaletteMode;
    }

    m_bTracking = 0;
    MergeFloatingIntoImage(format);
    {
        CSlotWaitCursor wait;
        format->PushUndo(0);
        if (privateImage) {
            if (OpenClipboard()) {
                HGLOBAL dib = ReadClipboardDib(Dib32Format(), true);
                HGLOBAL palette = ReadClipboardPalette();
                if (dib) format->PasteDib(mode, dib, paletteMode, palette, doc->m_macIcon);
                if (dib) ::GlobalFree(dib);
                if (palette) ::GlobalFree(palette);
                ::CloseClipboard();
            }
        } else if (image) {
            format->PasteDibWithMask(mode, image, nullptr, paletteMode, doc->m_macIcon);
        }
        doc->SetModifiedFlag(TRUE);
        UpdateModifiedIndicator();
        if (m_hWnd) Invalidate(FALSE);
        RefreshSidePreviews();
        doc->UpdateAllViews(nullptr);
    }
    if (IsImageProject() && format->m_nBitCount <= 8 && format->m_palette.GetSafeHandle()) {
        if (HPALETTE copy = CopyPalette(static_cast<HPALETTE>(format->m_palette.GetSafeHandle()))) {
            doc->m_imagePalette.DeleteObject();
            doc->m_imagePalette.Attach(copy);
        }
    }
    SyncColorBar();
}

void CIconView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(::IsClipboardFormatAvailable(IconEditFormat()) || ::IsClipboardFormatAvailable(CF_BITMAP) ||
                   ::IsClipboardFormatAvailable(CF_DIB));
}

void CIconView::OnCopyAlphaAsMask()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || format->m_nBitCount != 32) return;
    HBITMAP source = format->m_bSelection && format->m_pFloatMask ? static_cast<HBITMAP>(*format->m_pFloatMask)
                                                                   : static_cast<HBITMAP>(format->m_bmMask);
    HGLOBAL mask = CopyAlphaAsMask(source);
    if (!mask) return;
    {
        CSlotWaitCursor wait;
        if (OpenClipboard()) {
            ::EmptyClipboard();
            if (!::SetClipboardData(CF_DIB, mask)) ::GlobalFree(mask);
            mask = nullptr;
            ::CloseClipboard();
        }
    }
    if (mask) ::GlobalFree(mask);
    SyncColorBar();
}

void CIconView::OnUpdateCopyAlphaAsMask(CCmdUI* pCmdUI)
{
    CIconObject* format = GetCurrentFormat();
    pCmdUI->Enable(format && format->m_nBitCount == 32);
}

void CIconView::OnPasteMaskAsAlpha()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || format->m_nBitCount != 32) return;
    HGLOBAL image = nullptr;
    if (OpenClipboard()) {
        image = ReadClipboardImage(nullptr);
        ::CloseClipboard();
    }
    {
        CSlotWaitCursor wait;
        format->PushUndo(0);
        if (image) format->PasteMaskAsAlpha(image);
        if (m_pDocument) m_pDocument->SetModifiedFlag(TRUE);
        UpdateModifiedIndicator();
        if (m_hWnd) Invalidate(FALSE);
        RefreshSidePreviews();
        if (m_pDocument) m_pDocument->UpdateAllViews(nullptr);
    }
    if (image) ::GlobalFree(image);
    SyncColorBar();
}

void CIconView::OnUpdatePasteMaskAsAlpha(CCmdUI* pCmdUI)
{
    CIconObject* format = GetCurrentFormat();
    pCmdUI->Enable(format && format->m_nBitCount == 32 &&
                   (::IsClipboardFormatAvailable(CF_BITMAP) || ::IsClipboardFormatAvailable(CF_DIB)));
}
