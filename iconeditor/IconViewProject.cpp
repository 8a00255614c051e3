// CIconView: the commands that act on the image project or the document as a whole: depth
// conversions of image projects, background colour and transparency fill, canvas size, image
// size and crop, the reloads as another document kind, saving as the other icon kind, adding
// formats and new projects made from the current image, and the screen capture.
#include "iconeditor/IconView.h"
#include "fx/CmdUI.h"
#include "fx/CommandIds.h"
#include "fx/WinApp.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconViewProjectDialogs.h"
#include "iconeditor/OptimizerDialogs.h"
#include "iconmodel/IconObject.h"
#include "image/AlphaMask.h"
#include "image/Dib.h"
#include "image/Geometry.h"
#include "image/IndexedConvert.h"
#include "image/PackedDib.h"
#include "image/Resample.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/ImageDialogs.h"
#include "resources/mainwincmd_ids.h"
#include "resources/optimizers_ids.h"
#include "shell/NewDocumentCommands.h"
#include "shell/NewDocumentRequest.h"
#include "shell/OpenOptions.h"
#include "ui/ColorPickerDialog.h"
#include <algorithm>
#include <memory>

namespace {

// The largest side of an image project the size dialogs accept (the editable-format cap).
constexpr int kMaxProjectSide = 1024;
// The colour key a 16-colour or monochrome conversion gives a project that has none.
constexpr COLORREF kDefaultLowDepthKey = RGB(0, 255, 0);

// The size dialogs' proportion switch, kept for the run.
BOOL g_constrainProportions = TRUE;

// Asks the canvas or image size dialog for a new size of the format: false when cancelled, when
// a side is outside 1..1024 or when the size stays the same.
bool AskProjectSize(CDialResizeImage& dialog, const CIconObject& format, int& width, int& height)
{
    // Start and new size both begin at the format's size, so confirming without an edit counts as
    // unchanged.
    dialog.m_nNewWidth = dialog.m_nStartWidth = format.m_nWidth;
    dialog.m_nNewHeight = dialog.m_nStartHeight = format.m_nHeight;
    dialog.m_bConstrain = g_constrainProportions;
    dialog.m_nMaxSide = kMaxProjectSide;
    if (RunProjectDialog(dialog) == IDCANCEL) return false;
    // The switch is remembered even if the size is turned down below.
    g_constrainProportions = dialog.m_bConstrain;
    width = dialog.m_nNewWidth;
    height = dialog.m_nNewHeight;
    if (width < 1 || height < 1 || width > kMaxProjectSide || height > kMaxProjectSide) return false;
    // An unchanged size returns false, which spares the caller an undo step and a modified
    // document.
    return width != format.m_nWidth || height != format.m_nHeight;
}

// The colour key mode of ConvertDibTo32BitsWithTransparency applied to a packed bitmap that is
// freed; null on failure.
HGLOBAL KeyToTransparent(HGLOBAL dib, COLORREF key)
{
    // Takes ownership of dib and frees it whether or not the conversion works, so callers can
    // write result = KeyToTransparent(result, ...). A null input passes through, which lets a
    // failed flatten be nested directly inside the call.
    if (!dib) return nullptr;
    HGLOBAL keyed = ConvertDibTo32BitsWithTransparency(dib, kTransparencyColorKey, key);
    ::GlobalFree(dib);
    return keyed;
}

// The palette entries of an indexed packed bitmap padded to 256 (the rest black).
BOOL ReadDibPalette(HGLOBAL dib, PALETTEENTRY entries[256])
{
    ZeroMemory(entries, 256 * sizeof(PALETTEENTRY));
    auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(dib));
    if (!header) return FALSE;
    // The table size in bytes divided by 4 gives the number of colours: 64 bytes are 16 entries.
    // The cap protects the caller's array of 256.
    const int count = std::min<int>(GetDibPaletteSize(header) / static_cast<int>(sizeof(RGBQUAD)), 256);
    const auto* table = reinterpret_cast<const RGBQUAD*>(DibColorTable(header));
    // RGBQUAD stores blue first and PALETTEENTRY red first, so the fields are assigned by name
    // rather than copied as a block.
    for (int i = 0; i < count; ++i) entries[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    ::GlobalUnlock(dib);
    return count > 0;
}

}  // namespace

// -------------------------------------------------------------------------------------- refresh

void CIconView::RefreshAfterProjectChange()
{
    if (!m_pDocument) return;
    m_pDocument->SetModifiedFlag(TRUE);
    UpdateModifiedIndicator();
    Invalidate(FALSE);
    RefreshSidePreviews();
    m_pDocument->UpdateAllViews(nullptr);
}

// ---------------------------------------------------------------------------- depth conversions

void CIconView::ConvertImageProjectDepth(int depth)
{
    // The converted image is built completely in made, and each failure or cancelled dialog
    // returns before the project is touched. Only then are undo, the format, the document's depth,
    // its colour key and its palette changed, together.
    CIconDoc* doc = GetDocument();
    CIconObject* format = GetCurrentFormat();
    if (!doc || !format || !IsImageProject() || doc->m_imageDepth == depth) return;
    const int width = format->m_nWidth, height = format->m_nHeight;
    std::unique_ptr<CIconObject> made(new (std::nothrow) CIconObject(depth, width, height, 0, depth == 32, doc->m_macIcon));
    if (!made || !made->m_bmColor.GetSafeHandle()) return;
    COLORREF key = doc->m_imageTransparentColor;
    PALETTEENTRY palette[256];
    BOOL paletteMade = FALSE;

    if (depth == 32) {
        made->ConvertFrom(*format, doc->m_macIcon, 0);
    } else {
        CDIB image;
        format->ExportToDib(image, TRUE);
        if (image.IsEmpty()) return;
        HGLOBAL result = nullptr;
        // Coming from 32 bits, partial transparency has to be resolved, so the user picks matte,
        // background and threshold. The background then becomes the project's colour key.
        if (depth == 24 && doc->m_imageDepth == 32) {
            COLORREF matte = 0, background = 0;
            int threshold = 20, keep = 1;
            if (!RunImage32To24BppOptions(image, matte, background, threshold, keep)) return;
            result = FlattenDib32OnColor(image.m_hDib, matte, threshold, background);
            // With keep set, the pixels in the background colour are made transparent again;
            // otherwise the flattened picture stays opaque.
            if (result && keep) result = KeyToTransparent(result, background);
            key = background;
        } else if (depth == 24) {
            // Lower depths need no options: the exported pixels are taken as they are and the
            // document's key stays.
            result = CopyDibBlock(image.m_hDib);
        } else if (depth == 8) {
            int colors = 0, type = 0, dither = 1, threshold = 20, keep = 1;
            COLORREF matte = RGB(255, 255, 255), background = RGB(255, 255, 255);
            // Options are asked for 24-bit and 32-bit sources only. A 4-bit or 1-bit project goes
            // on with the values above, white as matte and background, with transparency kept.
            if (doc->m_imageDepth >= 24 &&
                !RunImage32ToIndexedOptions(image, colors, type, dither, matte, background, threshold, keep))
                return;
            HGLOBAL indexed =
                ConvertDib32ToIndexed(image.m_hDib, OptimizerColorCount(colors), type, dither, matte, threshold, background);
            if (!indexed) return;
            // The palette must be read now: KeyToTransparent turns the bitmap into 32 bits and
            // frees the indexed one.
            paletteMade = ReadDibPalette(indexed, palette);
            result = keep ? KeyToTransparent(indexed, background) : indexed;
            key = background;
        } else {
            // A project without a key, marked by -1, gets the default one. The picture is
            // flattened onto the key colour and that colour is then made transparent, so image and
            // key agree.
            if (key == static_cast<COLORREF>(-1)) key = kDefaultLowDepthKey;
            result = KeyToTransparent(FlattenDib32OnColor(image.m_hDib, RGB(255, 255, 255), 20, key), key);
        }
        if (!result) return;
        // made is filled from the bitmap, which stays owned here and is freed on the next line.
        made->SetFromDib(result, doc->m_macIcon, 0, -1);
        ::GlobalFree(result);
        // The palette saved from the indexed bitmap is applied last, since the pixels passed
        // through 32 bits on the way and carried no colour table.
        if (paletteMade) made->ApplyPalette(palette);
    }

    CWaitCursor wait;
    format->PushUndo(0);
    DropFloatingSelection();
    // The existing format object is filled rather than replaced, so pointers to it in the document
    // and the lists stay valid.
    format->CopyFrom(*made);
    format->ResetEditState();
    made.reset();
    doc->m_imageDepth = depth;
    // A 32-bit project keeps the old key, which is then available again for a later conversion to
    // 4 bits or 1 bit.
    doc->m_imageTransparentColor = depth == 32 ? doc->m_imageTransparentColor : key;
    if (depth == 8 && format->m_palette.GetSafeHandle()) {
        // The copy is made before the old palette is deleted; if it fails, the document still has
        // the previous one.
        if (HPALETTE copy = CopyPalette(static_cast<HPALETTE>(format->m_palette.GetSafeHandle()))) {
            doc->m_imagePalette.DeleteObject();
            doc->m_imagePalette.Attach(copy);
        }
    }
    RefreshAfterProjectChange();
    UpdateStatusBar();
}

void CIconView::OnConvertTo32Bits() { ConvertImageProjectDepth(32); }
void CIconView::OnConvertTo24Bits() { ConvertImageProjectDepth(24); }
void CIconView::OnConvertTo8Bits() { ConvertImageProjectDepth(8); }
void CIconView::OnConvertTo4Bits() { ConvertImageProjectDepth(4); }
void CIconView::OnConvertTo1Bit() { ConvertImageProjectDepth(1); }

void CIconView::OnUpdateConvertDepth(CCmdUI* pCmdUI)
{
    int depth = 0;
    switch (pCmdUI->m_nID) {
    case ID_IMAGE_TO_32_BITS: depth = 32; break;
    case ID_IMAGE_TO_24_BITS: depth = 24; break;
    case ID_IMAGE_TO_8_BITS: depth = 8; break;
    case ID_ICON_TO_4_BITS: depth = 4; break;
    default: depth = 1; break;
    }
    CIconDoc* doc = GetDocument();
    // The same conditions under which ConvertImageProjectDepth does anything, so an enabled
    // command is not ignored.
    pCmdUI->Enable(doc && IsImageProject() && doc->m_imageDepth != depth);
}

// ------------------------------------------------------------------ background and transparency

void CIconView::OnUpdateSetBackgroundColor(CCmdUI* pCmdUI)
{
    CIconDoc* doc = GetDocument();
    BOOL enable = FALSE;
    // Colour keys apply below 32 bits; OnSetBackgroundColor repeats this test before it opens the
    // picker.
    if (doc && IsStrip()) enable = doc->m_stripDepth != 32;
    else if (doc && IsImageProject()) enable = doc->m_imageDepth != 32;
    pCmdUI->Enable(enable);
}

void CIconView::OnSetBackgroundColor()
{
    CIconDoc* doc = GetDocument();
    CIconObject* format = GetCurrentFormat();
    if (!doc || !format) return;
    const BOOL strip = IsStrip();
    if (!(strip ? doc->m_stripDepth != 32 : IsImageProject() && doc->m_imageDepth != 32)) return;
    // The reference picks the strip's or the project's colour once, so the reading and the writing
    // below reach the same field.
    COLORREF& documentColor = strip ? doc->m_stripTransparentColor : doc->m_imageTransparentColor;
    CGTColorDialogDlg picker;
    // -1 means that no colour is set; the picker then starts at black.
    const COLORREF start = documentColor == static_cast<COLORREF>(-1) ? RGB(0, 0, 0) : documentColor;
    picker.m_initialColor = start;
    picker.m_oldColor = start;
    if (RunProjectDialog(picker) != IDOK) return;
    format->PushUndo(0);
    // Masking off the top byte ensures that a chosen colour cannot equal the -1 marker.
    documentColor = picker.m_resultColor & 0xFFFFFF;
    format->SetBackgroundColor(documentColor);
    RefreshAfterProjectChange();
    UpdateStatusBar();
}

void CIconView::OnUpdateFillTransparency(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsStrip() || IsImageProject());
}

// Fills the transparent part of the current image with a colour and makes that colour the
// document's key. Unlike the background command it is available at 32 bits as well.
void CIconView::OnFillTransparency()
{
    CIconDoc* doc = GetDocument();
    CIconObject* format = GetCurrentFormat();
    if (!doc || !format || !(IsStrip() || IsImageProject())) return;
    COLORREF& documentColor = IsStrip() ? doc->m_stripTransparentColor : doc->m_imageTransparentColor;
    // Must be read before documentColor is overwritten, because it decides further down whether
    // the choice is stored in the settings.
    const BOOL remembered = documentColor == static_cast<COLORREF>(-1);
    CDialImageBackgroundColor dialog;
    if (remembered) {
        // the colour chosen the last time a project without a colour key was filled
        const CString& stored = AppSettings.saveImageTransparentColor;
        dialog.m_color = !stored.IsEmpty() ? static_cast<COLORREF>(ParseSettingNumber(stored)) & 0xFFFFFF
                                           : RGB(255, 255, 255);
    } else {
        dialog.m_color = documentColor & 0xFFFFFF;
    }
    if (RunProjectDialog(dialog) != IDOK) return;
    CWaitCursor wait;
    format->PushUndo(0);
    documentColor = dialog.m_color & 0xFFFFFF;
    // The colour is stored as a decimal number: white is 16777215, pure red RGB(255, 0, 0) is 255.
    if (remembered) AppSettings.saveImageTransparentColor.Format(u"%u", static_cast<unsigned>(documentColor));
    format->FillTransparency(documentColor);
    RefreshAfterProjectChange();
    UpdateStatusBar();
}

// --------------------------------------------------------------------------------------- reloads

BOOL CIconView::ReopenDocumentFile(BOOL& request)
{
    CIconDoc* doc = GetDocument();
    CWinApp* app = AfxGetApp();
    if (!doc || !app) {
        request = FALSE;
        return FALSE;
    }
    const CString path = doc->GetPathName();
    const CString title = doc->GetTitle();
    const BOOL wasModified = doc->IsModified();
    CFrameWnd* frame = GetParentFrame();
    // Without a path this document cannot be taken for the already open one when the file is
    // opened again. The cleared modified flag keeps the close below from asking about saving; the
    // callers have settled that through SaveModified.
    doc->ClearPathName();
    doc->SetModifiedFlag(FALSE);
    CDocument* reopened = path.IsEmpty() ? nullptr : app->OpenDocumentFile(path);
    // the open routine clears the request it used; one it did not reach is cleared here
    request = FALSE;
    // Getting this same document back does not count as a reload, as closing the frame would then
    // close the result.
    if (reopened && reopened != doc) {
        if (frame) frame->SendMessage(WM_CLOSE);
        return TRUE;
    }
    // the file could not be opened again: this document keeps its path, state and picture
    if (!path.IsEmpty()) doc->SetPathName(path, FALSE);
    // The title is set after the path, because setting a path may change the title too.
    doc->SetTitle(title);
    doc->SetModifiedFlag(wasModified);
    return FALSE;
}

void CIconView::OnReloadAsImageStrip()
{
    CIconDoc* doc = GetDocument();
    CIconObject* format = GetCurrentFormat();
    if (!doc || !format || !IsImageProject()) return;
    // The count is a global for the open routine, so it is cleared on each way out that does not
    // lead to a reload.
    g_stripImageCount = 0;
    CDialAskFilmstripImage dialog;
    dialog.m_nImageCount = GuessStripImageCount(format->m_nWidth, format->m_nHeight);
    if (RunProjectDialog(dialog) != IDOK) return;
    // At least one image, so a later division of the strip cannot be by zero, and at most 1024.
    g_stripImageCount = std::clamp(dialog.m_nImageCount, 1, 1024);
    // An image without a file has nothing to reload. Marking it modified makes SaveModified ask,
    // which gives it a path if the user saves; if the path stays empty, ReopenDocumentFile returns
    // FALSE.
    if (doc->GetPathName().IsEmpty()) doc->SetModifiedFlag(TRUE);
    if (!doc->SaveModified()) {
        g_stripImageCount = 0;
        return;
    }
    g_reloadAsStrip = TRUE;
    if (!ReopenDocumentFile(g_reloadAsStrip)) g_stripImageCount = 0;
}

void CIconView::OnReloadAsImage()
{
    CIconDoc* doc = GetDocument();
    if (!doc || !IsStrip()) return;
    if (doc->GetPathName().IsEmpty()) {
        const BOOL wasModified = doc->IsModified();
        doc->SetModifiedFlag(TRUE);
        if (!doc->SaveModified()) {
            // The flag was forced only to bring up the question, so a cancel puts the real state
            // back.
            doc->SetModifiedFlag(wasModified);
            return;
        }
    } else if (!doc->SaveModified()) {
        return;
    }
    g_reloadAsImage = TRUE;
    ReopenDocumentFile(g_reloadAsImage);
}

void CIconView::OnReloadInImageViewer()
{
    CIconDoc* doc = GetDocument();
    if (!doc || !doc->SaveModified()) return;
    g_reloadInViewer = TRUE;
    ReopenDocumentFile(g_reloadInViewer);
}

// ----------------------------------------------------------------------- save as the other kind

void CIconView::OnSaveAsOtherPlatform()
{
    CIconDoc* doc = GetDocument();
    if (!doc) return;
    // The request is left in a global for the save command, which is posted and so runs after this
    // handler has returned.
    g_saveAsKindRequest = doc->m_macIcon ? 1 : 2;
    PostMessage(WM_COMMAND, ID_FILE_SAVE_AS);
}

// ------------------------------------------------------------------------ formats from the image

void CIconView::OnAddFormatsFromImage()
{
    CIconDoc* doc = GetDocument();
    CIconObject* current = GetCurrentFormat();
    if (!doc || !current || !IsIcon()) return;
    CNewDocumentRequest& request = NewDocumentRequest;
    CDIB image;
    current->ExportToDib(image, TRUE);
    if (!image.IsEmpty() && image.GetBitCount() == 32) {
        if (HGLOBAL square = SquareDib32(image.m_hDib)) image.SetDib(square);
    }
    // The request receives its own copy, as image is a local that is still needed for the test
    // after the dialog.
    request.SetPresetImage(image.IsEmpty() ? nullptr : CopyDibBlock(image.m_hDib));
    request.addingFormats = TRUE;
    request.buildingFromImage = TRUE;
    const BOOL mac = doc->m_macIcon;
    const BOOL accepted = mac ? RunNewMacIconFromImageDialog() : RunNewIconFromImageDialog();
    if (accepted && !image.IsEmpty()) {
        const int oldWidth = current->m_nWidth, oldHeight = current->m_nHeight, oldDepth = current->m_nBitCount;
        // The row limits go with the tables: row indexes both the format table and the matching
        // check marks in the settings, so all of them must keep the same length and order.
        const int rows = mac ? 19 : 25;
        BOOL added = FALSE;
        for (int row = 0; row < rows; ++row) {
            const IconImageRow& r = mac ? fromImageFormatsMac[row] : fromImageFormatsWindows[row];
            const int checked = mac ? AppSettings.createFormatFromImageMac[row] : AppSettings.createFormatFromImage[row];
            if (!checked) continue;
            // A format counts as present when width, height and depth all match, so ticking 32x32
            // at 32 bits adds nothing if the icon has it, while 32x32 at 8 bits is still added.
            BOOL present = FALSE;
            for (int i = 0; i < doc->GetFormatCount() && !present; ++i) {
                CIconObject* f = doc->GetFormat(i);
                present = f && f->m_nWidth == r.width && f->m_nHeight == r.height && f->m_nBitCount == r.depth;
            }
            if (present) continue;
            SaveFormatViewState();
            // the source keeps its index until the list is sorted again: find it each time
            int source = -1;
            for (int i = 0; i < doc->GetFormatCount(); ++i)
                if (doc->GetFormat(i) == current) source = i;
            if (doc->AddFormat(r.width, r.height, r.depth, source, AppSettings.applyDitheringToCreateIconFromImage))
                added = TRUE;
        }
        if (added) {
            FillFormatList();
            // The view states are rebuilt for the changed list before one is restored below; the
            // old ones were saved before each addition.
            RebuildFormatViewStates();
            if (!mac && AppSettings.compressVista256x256NewIcon)
                for (int i = 0; i < doc->GetFormatCount(); ++i)
                    if (CIconObject* f = doc->GetFormat(i))
                        if (f->m_nWidth > 255 && f->m_nHeight > 255) f->m_icon.m_bPngCompressed = 1;
            // Additions can move the old format to another index, so it is found again by size and
            // depth, a combination the test above does not add twice.
            for (int i = 0; i < doc->GetFormatCount(); ++i) {
                CIconObject* f = doc->GetFormat(i);
                if (f && f->m_nWidth == oldWidth && f->m_nHeight == oldHeight && f->m_nBitCount == oldDepth) {
                    m_nCurrentFormat = i;
                    break;
                }
            }
            RestoreFormatViewState();
            if (CComboBox* combo = GetFormatCombo()) combo->SetCurSel(m_nCurrentFormat);
            if (CListBox* list = GetFormatListBox()) list->SetCurSel(m_nCurrentFormat);
            doc->SetModifiedFlag(TRUE);
            UpdateModifiedIndicator();
            RefreshSidePreviews();
            UpdateStatusBar();
        }
    }
    // Reached after a cancel as well as after success, so that a later new-document command does
    // not find the flags or the image.
    request.addingFormats = FALSE;
    request.buildingFromImage = FALSE;
    request.ClearPresetImage();
}

void CIconView::NewIconFromImage(int mac)
{
    CIconObject* format = GetCurrentFormat();
    if (!format) return;
    CDIB image;
    // The whole image is exported unless there is a plain marquee: floating pixels with their
    // mask, or a selection without a rectangle, also count as whole.
    const BOOL whole = !format->m_bSelection || (format->m_pFloatColor && format->m_pFloatMask) ||
                       format->m_rcSelection.left < 0;
    format->ExportToDib(image, whole);
    if (image.IsEmpty()) return;
    image.MakeSquare();
    NewDocumentRequest.SetPresetImage(CopyDibBlock(image.m_hDib));
    NewDocumentRequest.fromImageKind = mac;
    // The new-document command is posted and picks up the preset image and the kind after this
    // handler has ended; hence the copy, as image is gone by then.
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_FILE_NEW);
}

void CIconView::OnNewWindowsIconFromImage() { NewIconFromImage(0); }
void CIconView::OnNewMacIconFromImage() { NewIconFromImage(1); }

// --------------------------------------------------------------------------------------- capture

void CIconView::OnCaptureIcon()
{
    CWnd* main = AfxGetMainWnd();
    HGLOBAL grabbed = nullptr;
    {
        CWaitCursor wait;
        // The main window is hidden so that it does not cover the screen, and the pause gives the
        // windows behind it time to repaint.
        if (main) main->ShowWindow(SW_HIDE);
        ::Sleep(200);
        // The initializer fills cbSize, without which GetMonitorInfo fails. The primary screen's
        // size remains as the fallback area.
        MONITORINFO info = {sizeof info};
        HMONITOR monitor = ::MonitorFromWindow(main ? main->m_hWnd : nullptr, MONITOR_DEFAULTTONEAREST);
        RECT area = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        if (monitor && ::GetMonitorInfoW(monitor, &info)) area = info.rcMonitor;
        MSG msg;
        // Waiting messages are handled before the picture is taken, so the program's other windows
        // can finish painting.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // PeekMessage has removed the quit message, so it is posted again for the main loop;
            // otherwise the program would keep running.
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        grabbed = g_pfnCaptureScreen ? g_pfnCaptureScreen(&area) : CaptureScreenRectToDib(&area);
    }
    // The window comes back before the result is tested, so a failed capture does not leave the
    // program hidden.
    if (main) main->ShowWindow(SW_SHOW);
    if (!grabbed) return;
    CDIB image;
    image.SetDib(grabbed);
    if (image.GetBitCount() != 24) {
        HGLOBAL converted = ConvertDibTo24BitsAnyDepth(image.m_hDib);
        if (!converted) return;
        image.SetDib(converted);
    }
    // The flag is global and is raised for this one call; left set, it would also affect documents
    // created later.
    NewDocumentRequest.keepNotModified = TRUE;
    NewBitmapDocumentFromImage(CopyDibBlock(image.m_hDib));
    NewDocumentRequest.keepNotModified = FALSE;
    if (main) main->PostMessage(WM_COMMAND, ID_NOTE_CAPTURE_ICON);
}

// ------------------------------------------------------------------------ canvas and image size

void CIconView::OnUpdateImageProjectSize(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsImageProject());
}

void CIconView::OnUpdateCrop(CCmdUI* pCmdUI)
{
    CIconObject* format = GetCurrentFormat();
    // The conditions match those in OnCrop, including the test for a rectangle with a valid left
    // side.
    pCmdUI->Enable(IsImageProject() && format && format->m_bSelection && format->m_rcSelection.left >= 0);
}

// Shared by canvas size, image size and crop. With crop given, width and height must equal the
// rectangle's size, since they are stored as the new dimensions while the pixels come from the
// rectangle.
void CIconView::ResizeImageProject(int width, int height, BOOL resample, const RECT* crop)
{
    CIconDoc* doc = GetDocument();
    CIconObject* format = GetCurrentFormat();
    if (!doc || !format) return;
    CWaitCursor wait;
    format->PushUndo(0);
    // Floating pixels are settled before the bitmap handles are read, so the new bitmaps are made
    // from the finished picture.
    DropFloatingSelection();
    HBITMAP color = nullptr, mask = nullptr;
    const HBITMAP oldColor = static_cast<HBITMAP>(format->m_bmColor.GetSafeHandle());
    const HBITMAP oldMask = static_cast<HBITMAP>(format->m_bmMask.GetSafeHandle());
    if (resample) {
        color = ResampleBitmap(oldColor, width, height);
        mask = ResampleBitmap(oldMask, width, height);
    } else {
        // the image stays at the top-left; new area is transparent
        const RECT rect = crop ? *crop : RECT{0, 0, width, height};
        color = CopyBitmapRect(oldColor, &rect, crop ? RGB(0, 0, 0) : format->m_bAlpha ? RGB(255, 255, 255) : RGB(0, 0, 0));
        // The mask has opposite meanings: with alpha, black is transparent, in the other formats
        // white is. The fill for the added area is chosen accordingly; enlarging 32x32 to 48x48
        // adds 16 such columns and rows.
        mask = CopyBitmapRect(oldMask, &rect, crop ? RGB(0, 0, 0) : format->m_bAlpha ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
    // Colour and mask are replaced together or not at all; if one failed, the other is freed and
    // the format keeps its old pair.
    if (!color || !mask) {
        if (color) ::DeleteObject(color);
        if (mask) ::DeleteObject(mask);
        return;
    }
    format->m_bmColor.DeleteObject();
    format->m_bmColor.Attach(color);
    format->m_bmMask.DeleteObject();
    format->m_bmMask.Attach(mask);
    // Format, working size and document each hold the dimensions, and all must agree with the new
    // bitmaps.
    format->m_nWidth = format->m_nWorkWidth = doc->m_imageWidth = width;
    format->m_nHeight = format->m_nWorkHeight = doc->m_imageHeight = height;
    format->ResetEditState();
    doc->SetModifiedFlag(TRUE);
    UpdateModifiedIndicator();
    Invalidate(FALSE);
    CenterImage();
    RefreshSidePreviews();
    doc->UpdateAllViews(nullptr);
    UpdateStatusBar();
    ShowSelectionInfo(nullptr);
}

void CIconView::OnCanvasSize()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !IsImageProject()) return;
    CDialResizeCanvas dialog;
    int width = 0, height = 0;
    // Canvas size keeps the pixels unscaled and cuts or pads at the right and bottom; OnImageSize
    // passes TRUE instead and scales the picture.
    if (AskProjectSize(dialog, *format, width, height)) ResizeImageProject(width, height, FALSE, nullptr);
}

void CIconView::OnImageSize()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !IsImageProject()) return;
    CDialResizeImage dialog;
    int width = 0, height = 0;
    if (AskProjectSize(dialog, *format, width, height)) ResizeImageProject(width, height, TRUE, nullptr);
}

void CIconView::OnCrop()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !IsImageProject() || !format->m_bSelection || format->m_rcSelection.left < 0) return;
    const RECT& s = format->m_rcSelection;
    // A marquee may have been dragged from right to left, hence min and max. Its corners are
    // inclusive and a RECT's right and bottom are not: left 10 and right 3 give 3 to 11, a width
    // of 8. The local copy also matters because ResizeImageProject resets the selection that s
    // refers to.
    const RECT rect = {std::min(s.left, s.right), std::min(s.top, s.bottom), std::max(s.left, s.right) + 1,
                       std::max(s.top, s.bottom) + 1};
    ResizeImageProject(rect.right - rect.left, rect.bottom - rect.top, FALSE, &rect);
}
