// CDibView: the image commands (depth conversions, palette, filters, adjustments with live
// preview, inversion, crop, image size), the undo history, the mouse-mode commands, icons made
// from the selection, the reload commands, Add to the Librarian, the properties sheet, Select
// All and the toolbar's drop-down menus.
#include "imageeditor/DibView.h"
#include "colors/Swatches.h"
#include "common/AtomicFile.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "common/SystemInfo.h"
#include "common/TextFormats.h"
#include "fx/CmdUI.h"
#include "fx/FileDialog.h"
#include "fx/FrameWnd.h"
#include "fx/WaitCursor.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/StartupState.h"
#include "image/Adjust.h"
#include "image/AlphaMask.h"
#include "image/Convolve.h"
#include "image/PackedDib.h"
#include "image/codecs/SvgRender.h"
#include "imageeditor/AskOverwriteImage.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/DibPropertySheet.h"
#include "imageeditor/ImageDialogs.h"
#include "resources/dibview_ids.h"
#include "resources/imageeditor_ids.h"
#include "resources/shelldialogs_ids.h"
#include "shell/NewDocumentRequest.h"
#include "shell/OpenDocument.h"
#include "shell/OpenOptions.h"
#include "shell/dialogs/IconDialogs.h"
#include "shell/frame/DocumentFrames.h"
#include "ui/MessageBox.h"
#include <algorithm>
#include <shellapi.h>

// Runs the commands that change, convert, reopen or file away the document's image. A typical
// image command asks its questions first, stores the old image with PushUndo, works on a copy or
// on the document's own block, and ends in RefreshAfterImageChange, which brings the layer, size
// fields, title, views and status bar into line. PushUndo has to come before the first change, or
// Undo would lead back to a half-converted image. Adjustment previews run outside the history on
// two kept copies. The reload and icon commands pass their wishes through globals, which must be
// filled before the open or new command starts.
DibAdjustmentDialog g_dibAdjustmentDialog = nullptr;
CString g_librarianProposalName;
// A row of kLibraryExtensions; the starting value 2 proposes .png until a dialog has been
// confirmed.
int g_librarianProposalFormat = 2;

namespace {

// The default g_dibPalettePrompt. It leaves path alone on Cancel, so the caller must go by the
// return value. The dialog keeps only a pointer to the title text, which is why title has to live
// until DoModal has returned.
BOOL AskPaletteFile(CWnd* parent, CString& path)
{
    CString filter, title;
    filter.LoadString(55082);
    title.LoadString(IDS_LOAD_PALETTE_TITLE);
    CFileDialog dialog(TRUE, u"qvct", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, parent);
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.Flags &= ~OFN_SHOWHELP;
    if (dialog.DoModal() != IDOK) return FALSE;
    path = dialog.GetPathName();
    return TRUE;
}

// The row order is shared: kKinds in LibraryRowOfKind lists the matching file kinds in the same
// order, and the format index of the convert dialog is a row here too. A new format needs an entry
// at the same place in both tables, and the upper limit 12 of the clamp in OnAddToLibrarian has to
// grow with them.
const LPCWSTR kLibraryExtensions[13] = {u".bmp", u".jpg", u".png", u".gif", u".jp2", u".psd", u".hdr",
                                        u".pfm", u".pbm", u".tga", u".tif", u".wbmp", u".xpm"};

// The format row of a file kind (-1 for other kinds).
int LibraryRowOfKind(int kind)
{
    // The position in this table is the result. Kind 15 stands at index 2, so it gives row 2,
    // which kLibraryExtensions turns into .png.
    static const int kKinds[13] = {3, 10, 15, 7, 36, 19, 42, 45, 47, 16, 17, 51, 53};
    for (int i = 0; i < 13; ++i)
        if (kKinds[i] == kind) return i;
    return -1;
}

// The shell's description of the file's type ("PNG File" and the like).
CString FileTypeText(LPCWSTR path)
{
    SHFILEINFOW info = {};
    // With SHGFI_USEFILEATTRIBUTES the shell goes by the name and the given attribute and does not
    // touch the file itself, so a type text comes back even for a file that is no longer there.
    if (SHGetFileInfoW(path, FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES))
        return CString(info.szTypeName);
    return CString();
}

}  // namespace

DibPalettePrompt g_dibPalettePrompt = AskPaletteFile;

BOOL IsSafeLibrarianName(const CString& name)
{
    // The colon keeps out drive prefixes and stream names as well. The test for two dots looks
    // anywhere in the name, so a harmless "a..b" is refused too.
    if (name.IsEmpty() || name.Find(u'\\') >= 0 || name.Find(u'/') >= 0 || name.Find(u':') >= 0 ||
        name.Find(u"..") >= 0)
        return FALSE;
    // Windows reserves device names whatever extension follows, so only the part before the first
    // dot is compared, trimmed and in capitals: "con.png" and "Con .tga" are both refused, while
    // "console.png" passes.
    CString base = name;
    const int dot = base.Find(u'.');
    if (dot >= 0) base = base.Left(dot);
    base.Trim();
    base.MakeUpper();
    static const char16_t* const kDevices[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CLOCK$"};
    for (const char16_t* device : kDevices)
        if (base == device) return FALSE;
    // Exactly four characters are needed, so "COM1" and "lpt9.bmp" are refused, and "COM10" is an
    // ordinary name.
    if (base.GetLength() == 4 && (base.Left(3) == u"COM" || base.Left(3) == u"LPT") && base[3] >= u'0' && base[3] <= u'9')
        return FALSE;
    return TRUE;
}

// ------------------------------------------------------------------------------------------- undo history

BOOL CDibView::PushUndo(BOOL keepCurrent)
{
    // Slots 0 to m_nUndoTop - 1 hold the images before each step. While m_nUndoCurrent equals
    // m_nUndoTop, the shown image is newer than every slot and is itself not stored. After two
    // edits both indices are 2 and slots 0 and 1 are filled. keepCurrent TRUE stores the shown
    // image in slot m_nUndoTop without moving the indices, which is what Undo needs for a later
    // Redo.
    CDibDoc* doc = GetDocument();
    if (!doc || doc->m_dib.IsEmpty()) return FALSE;
    // Dropping slot 0 shifts the other snapshots down by one, so both indices must move with them
    // or they would point one image too far.
    auto dropOldest = [this]() {
        m_undoImages.DropOldest();
        m_nUndoCurrent = std::max(0, m_nUndoCurrent - 1);
        m_nUndoTop = std::max(0, m_nUndoTop - 1);
    };
    // the slot of the current state and the redo steps above it go
    if (m_nUndoTop != m_nUndoCurrent) m_nUndoTop = m_nUndoCurrent;
    // Push appends at the end, so the history must be exactly m_nUndoTop long beforehand;
    // otherwise the new snapshot would land in a different slot from the one the indices expect.
    m_undoImages.TruncateTo(m_nUndoTop);
    if (m_undoImages.GetCount() < m_nUndoTop) {
        // the history could not go back to that slot (no memory): it starts again here
        m_nUndoTop = m_nUndoCurrent = m_undoImages.GetCount();
    }
    // the last slot is free for the current state that Undo keeps; a new step needs room after it
    if (m_nUndoTop == kUndoSlots - 1 && !keepCurrent) dropOldest();
    // Each failed attempt gives up one more old step and tries again. The loop ends because
    // m_nUndoTop falls by one each time, and at 0 the user is told and the caller must leave the
    // image alone.
    while (!m_undoImages.Push(doc->m_dib)) {
        // no memory for the step: older steps make room
        if (m_nUndoTop == 0) {
            AppMessageBoxText(u"Not enough memory|There is not enough memory to keep an undo step. The image was not changed.",
                              MB_ICONERROR);
            return FALSE;
        }
        dropOldest();
    }
    // A new step moves both indices past the stored image. With both at 2, the old image goes to
    // slot 2 and the indices become 3. At the full history the oldest step was dropped beforehand,
    // 31 to 30, so this brings them back to 31.
    if (!keepCurrent && m_nUndoTop < kUndoSlots - 1) {
        ++m_nUndoCurrent;
        ++m_nUndoTop;
    }
    return TRUE;
}

// Installs the snapshot of slot index as the document's image.
void CDibView::InstallSnapshot(int index)
{
    CDibDoc* doc = GetDocument();
    CDIB snapshot;
    if (doc && m_undoImages.Restore(index, snapshot)) {
        doc->SetImage(snapshot);
        // Whether the document counts as being in GIF form is not stored separately; it is read
        // back from the snapshot's colour table bits. Code that gives up the GIF form must
        // therefore clear those bits too, as DropGifRecord does.
        doc->m_bGifForm = snapshot.m_nColorTableBits > 0;
    }
}

// On the first Undo after an edit the shown image is in no slot yet, so it is stored first for
// Redo. With both indices at 2, it goes to slot 2, m_nUndoCurrent becomes 1 and slot 1 is shown;
// Redo then goes back to slot 2. Further Undo steps find the indices apart and only step down.
void CDibView::UndoStep()
{
    CDibDoc* doc = GetDocument();
    if (!doc || m_nUndoCurrent <= 0) return;
    if (m_nUndoCurrent == m_nUndoTop && !PushUndo(TRUE)) return;
    --m_nUndoCurrent;
    InstallSnapshot(m_nUndoCurrent);
    RefreshAfterImageChange(FALSE);
}

void CDibView::OnEditUndo()
{
    if (m_nUndoCurrent <= 0) return;
    UndoStep();
    RepaintPreview();
    if (CDibDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr);
}

void CDibView::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nUndoCurrent > 0);
}

// Works only after an Undo, since that is what puts m_nUndoCurrent below m_nUndoTop. A new edit
// makes the two equal again in PushUndo and so ends the chance to redo.
void CDibView::OnEditRedo()
{
    CDibDoc* doc = GetDocument();
    if (!doc || m_nUndoCurrent >= m_nUndoTop) return;
    ++m_nUndoCurrent;
    InstallSnapshot(m_nUndoCurrent);
    RefreshAfterImageChange(FALSE);
}

void CDibView::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nUndoCurrent < m_nUndoTop);
}

// ------------------------------------------------------------------------------------------- refresh

BOOL CDibView::InstallImage(const CDIB& image)
{
    CDibDoc* doc = GetDocument();
    return doc && doc->SetImage(image);
}

// Expects the new image to be in the document already. Undo and Redo pass FALSE, which leaves the
// document's modified flag as it was.
void CDibView::RefreshAfterImageChange(BOOL modified)
{
    CDibDoc* doc = GetDocument();
    if (!doc) return;
    if (CPsdLayer* layer = GetCurrentLayer()) {
        // The selected layer holds its own copy of the picture; without this step, choosing the
        // layer again would bring back the old image.
        layer->m_image = doc->m_dib;
        if (CDibLayersBar* bar = GetLayersBar()) bar->m_list.InvalidateCurSel();
    }
    // Taken from the image before the views are updated, so that they work with the new size. The
    // lower limit of 1 keeps a width or height of 0 out of the document fields.
    doc->m_nWidth = std::max(1, doc->m_dib.GetWidth());
    doc->m_nHeight = std::max(1, doc->m_dib.GetHeight());
    doc->m_nBitCount = doc->m_dib.GetBitCount();
    if (auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame())) frame->RefreshTitle();
    doc->UpdateAllViews(nullptr);
    RepaintPreview();
    UpdateStatusBar();
    if (modified) {
        doc->SetModifiedFlag(TRUE);
        UpdateModifiedIndicator();
    }
}

// For commands that change width or height, called before RefreshAfterImageChange. It reads the
// size from the image itself because the document's size fields are still the old ones at that
// point. The selection is dropped because its pixel coordinates belong to the former size.
void CDibView::ApplySizeChange()
{
    CDibDoc* doc = GetDocument();
    if (!doc) return;
    ResetPosterSize();
    m_nResizeWidth = doc->m_dib.GetWidth();
    m_nResizeHeight = doc->m_dib.GetHeight();
    ClearSelection();
}

// Removes only the palette record that came with the GIF; the pixels stay. Callers clear
// m_bGifForm themselves, and they need an undo step beforehand if the record is to come back.
void CDibView::DropGifRecord()
{
    CDibDoc* doc = GetDocument();
    if (!doc) return;
    doc->m_dib.m_nTransparentIndex = -1;
    doc->m_dib.m_nColorTableBits = 0;
    delete[] doc->m_dib.m_pColorTable;
    doc->m_dib.m_pColorTable = nullptr;
}

// Brings the image to 24 bits without asking and without an undo step, for filters and adjustments
// that need true colour. A caller that keeps the result must have called PushUndo before, so that
// Undo leads back to the original depth. White is the background handed to the conversion.
void CDibView::ForceTrueColor24()
{
    CDibDoc* doc = GetDocument();
    if (!doc || (!doc->m_bGifForm && doc->m_nBitCount == 24)) return;
    CWaitCursor wait;
    DropGifRecord();
    CDIB copy(doc->m_dib);
    if (copy.ConvertTo24Bits(0xFFFFFF)) doc->SetImage(copy);
    doc->m_bGifForm = FALSE;
    if (CPsdLayer* layer = GetCurrentLayer()) layer->m_image = doc->m_dib;
    doc->SetModifiedFlag(TRUE);
    UpdateModifiedIndicator();
}

// The 32-bit counterpart of ForceTrueColor24, with the same duty on the caller to push the undo
// step first. RunAdjustment uses it for opacity.
void CDibView::ForceTrueColor32()
{
    CDibDoc* doc = GetDocument();
    if (!doc || (!doc->m_bGifForm && doc->m_nBitCount == 32)) return;
    CWaitCursor wait;
    DropGifRecord();
    if (HGLOBAL converted = ConvertDibTo32BitsWithTransparency(doc->m_dib.m_hDib, 0, 0)) {
        CDIB copy;
        copy.SetDib(converted);
        doc->SetImage(copy);
    }
    doc->m_bGifForm = FALSE;
    if (CPsdLayer* layer = GetCurrentLayer()) layer->m_image = doc->m_dib;
    doc->SetModifiedFlag(TRUE);
    UpdateModifiedIndicator();
}

// ------------------------------------------------------------------------------------------- mouse modes

void CDibView::OnMouseModeCommand(UINT nID)
{
    // Mode 0 selects and mode 1 moves the image; any other command that reaches this handler sets
    // mode 2. OnUpdateMouseMode uses the same mapping for the check marks, so the two must be
    // changed together.
    m_nMouseMode = nID == ID_DIBVIEW_SELECTION_MODE ? 0 : nID == ID_DIBVIEW_MOVE_MODE ? 1 : 2;
    UpdateStatusBar();
}

void CDibView::OnUpdateMouseMode(CCmdUI* pCmdUI)
{
    const int mode = pCmdUI->m_nID == ID_DIBVIEW_SELECTION_MODE ? 0 : pCmdUI->m_nID == ID_DIBVIEW_MOVE_MODE ? 1 : 2;
    pCmdUI->SetCheck(m_nMouseMode == mode);
}

void CDibView::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

// ------------------------------------------------------------------------------------------- conversions

BOOL CDibView::GifTransparencyAsked(BOOL& cancelled)
{
    // The return value says whether the question was put, not how it was answered: callers have to
    // look at cancelled separately. Any answer except Yes counts as cancelled. Without GIF form or
    // without a transparent index nothing is asked, and the result is FALSE with cancelled FALSE.
    cancelled = FALSE;
    CDibDoc* doc = GetDocument();
    if (!doc || !doc->m_bGifForm || doc->m_dib.m_nTransparentIndex < 0) return FALSE;
    CString text;
    text.LoadString(IDS_GIF_TRANSPARENCY_WARNING);
    cancelled = AppMessageBoxText(text, 0x24) != IDYES;
    return TRUE;
}

// Asks which colour replaces transparent parts when alpha is lost. The last confirmed colour is
// proposed and stored again; on Cancel neither the setting nor background changes.
BOOL CDibView::AskBackgroundFrom32(COLORREF& background)
{
    CDialConvertDibFrom32Bpp dialog;
    dialog.m_clrBackground = AppSettings.convertFrom32BppBackground;
    if (dialog.DoModal() != IDOK) return FALSE;
    AppSettings.convertFrom32BppBackground = dialog.m_clrBackground;
    background = dialog.m_clrBackground;
    return TRUE;
}

void CDibView::OnConvertTo32Bits()
{
    CDibDoc* doc = GetDocument();
    if (!doc || doc->m_dib.IsEmpty()) return;
    if (doc->m_bGifForm && doc->m_dib.m_nTransparentIndex >= 0) {
        // the transparency was applied on reading: only the GIF form is given up
        if (!PushUndo(FALSE)) return;
        DropGifRecord();
    } else {
        if (!doc->m_bGifForm && doc->m_nBitCount == 32) return;
        CDialConvertDibTo32Bpp dialog;
        dialog.m_clrTransparent = AppSettings.convertTo32BppTransparent;
        dialog.m_bUseTransparentColor = AppSettings.convertTo32BppUseTransparentColor;
        if (dialog.DoModal() != IDOK) return;
        AppSettings.convertTo32BppTransparent = dialog.m_clrTransparent;
        AppSettings.convertTo32BppUseTransparentColor = dialog.m_bUseTransparentColor;
        CWaitCursor wait;
        // The undo step follows the dialog, so Cancel leaves the history untouched and the redo
        // steps intact.
        if (!PushUndo(FALSE)) return;
        HGLOBAL converted = ConvertDibTo32BitsWithTransparency(doc->m_dib.m_hDib, dialog.m_bUseTransparentColor ? 1 : 0,
                                                               dialog.m_clrTransparent);
        if (converted) {
            CDIB copy;
            // The converted block is handed over to copy, so it is not freed here.
            copy.SetDib(converted);
            doc->SetImage(copy);
        }
    }
    doc->m_bGifForm = FALSE;
    RefreshAfterImageChange(TRUE);
}

void CDibView::OnUpdateConvertTo32Bits(CCmdUI* pCmdUI)
{
    CDibDoc* doc = GetDocument();
    pCmdUI->Enable(doc && (doc->m_bGifForm || doc->m_nBitCount != 32));
}

void CDibView::OnConvertTo24Bits()
{
    CDibDoc* doc = GetDocument();
    if (!doc || doc->m_dib.IsEmpty()) return;
    BOOL cancelled = FALSE;
    // GifTransparencyAsked stands first because it must run in every case to fill cancelled. The
    // early return is only for an image that is already plain 24-bit; a GIF without transparency
    // goes on without a question.
    if (!GifTransparencyAsked(cancelled) && !doc->m_bGifForm && doc->m_nBitCount == 24) return;
    if (cancelled) return;
    COLORREF background = 0xFFFFFF;
    if (doc->m_nBitCount == 32 && !AskBackgroundFrom32(background)) return;
    CWaitCursor wait;
    if (!PushUndo(FALSE)) return;
    DropGifRecord();
    // The copy is made after DropGifRecord, so the GIF record does not travel back into the
    // document with the converted image.
    CDIB copy(doc->m_dib);
    if (copy.ConvertTo24Bits(background)) doc->SetImage(copy);
    doc->m_bGifForm = FALSE;
    RefreshAfterImageChange(TRUE);
}

void CDibView::OnUpdateConvertTo24Bits(CCmdUI* pCmdUI)
{
    CDibDoc* doc = GetDocument();
    pCmdUI->Enable(doc && (doc->m_bGifForm || doc->m_nBitCount != 24));
}

void CDibView::OnConvertTo8Bits()
{
    CDibDoc* doc = GetDocument();
    if (!doc || doc->m_dib.IsEmpty() || doc->m_nBitCount == 8) return;
    BOOL cancelled = FALSE;
    GifTransparencyAsked(cancelled);
    if (cancelled) return;
    COLORREF background = 0xFFFFFF;
    if (doc->m_nBitCount == 32 && !AskBackgroundFrom32(background)) return;
    CWaitCursor wait;
    if (!PushUndo(FALSE)) return;
    DropGifRecord();
    doc->m_bGifForm = FALSE;
    CDIB copy(doc->m_dib);
    // The palette reduction starts from at most 24 bits, so a 32-bit image is first laid over the
    // chosen background.
    if (copy.GetBitCount() > 24) copy.ConvertTo24Bits(background);
    if (copy.ReduceToOptimalPalette()) doc->SetImage(copy);
    RefreshAfterImageChange(TRUE);
}

void CDibView::OnUpdateConvertTo8Bits(CCmdUI* pCmdUI)
{
    CDibDoc* doc = GetDocument();
    pCmdUI->Enable(doc && doc->m_nBitCount != 8);
}

void CDibView::OnLoadPalette()
{
    CDibDoc* doc = GetDocument();
    if (!doc || doc->m_dib.IsEmpty()) return;
    BOOL cancelled = FALSE;
    GifTransparencyAsked(cancelled);
    if (cancelled) return;
    CString folder = AppSettings.currentOpenColorTablesDirectory;
    if (folder.IsEmpty()) folder = g_appDataFolder + u"Color Tables\\";
    // The palette question starts in the current directory, so the process is moved to the colour
    // tables folder for its duration. Where the user ends up is remembered even after Cancel, and
    // the former directory is put back before any return.
    WCHAR previous[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    ::SetCurrentDirectoryW(folder);
    CString path;
    const BOOL chosen = g_dibPalettePrompt && g_dibPalettePrompt(this, path);
    WCHAR now[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, now);
    AppSettings.currentOpenColorTablesDirectory = now;
    ::SetCurrentDirectoryW(previous);
    if (!chosen) return;
    CSwatches colors;
    // Only a file with exactly 256 colours is accepted, because the loop below reads swatches 0 to
    // 255 without further checks.
    if (!colors.LoadFromFile(path) || colors.GetSize() != 256) {
        AppMessageBox(55231, MB_ICONERROR);
        return;
    }
    COLORREF background = 0xFFFFFF;
    if ((doc->m_nBitCount == 32 || (doc->m_bGifForm && doc->m_dib.m_nTransparentIndex >= 0)) &&
        !AskBackgroundFrom32(background))
        return;
    CWaitCursor wait;
    if (!PushUndo(FALSE)) return;
    DropGifRecord();
    doc->m_bGifForm = FALSE;
    BYTE triples[256 * 3];
    for (int i = 0; i < 256; ++i) {
        const CSwatch* swatch = colors.GetSwatch(i);
        // The table is packed as red, green, blue without padding: swatch 2 fills bytes 6, 7 and
        // 8.
        triples[i * 3] = static_cast<BYTE>(swatch->red);
        triples[i * 3 + 1] = static_cast<BYTE>(swatch->green);
        triples[i * 3 + 2] = static_cast<BYTE>(swatch->blue);
    }
    CDIB copy(doc->m_dib);
    if (copy.GetBitCount() > 24) copy.ConvertTo24Bits(background);
    if (copy.ReduceToColorTable(triples, 256)) doc->SetImage(copy);
    RefreshAfterImageChange(TRUE);
}

// ------------------------------------------------------------------------------------------- crop, size

void CDibView::OnCrop()
{
    CDibDoc* doc = GetDocument();
    if (!doc || !HasSelection() || !PushUndo(FALSE)) return;
    CDIB copy(doc->m_dib);
    // The corners are inclusive pixel positions: a selection from 10,10 to 19,19 covers 10 by 10
    // pixels.
    if (copy.Crop(m_rcSelection.left, m_rcSelection.top, m_rcSelection.right, m_rcSelection.bottom)) doc->SetImage(copy);
    ApplySizeChange();
    RefreshAfterImageChange(TRUE);
}

void CDibView::OnUpdateCrop(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(HasSelection());
}

void CDibView::OnImageSize()
{
    CDibDoc* doc = GetDocument();
    // Palette images are left alone; the menu entry is disabled for them by the same limit of 24
    // bits.
    if (!doc || doc->m_nBitCount < 24) return;
    CDialResizeImage dialog;
    dialog.m_nNewWidth = m_nResizeWidth;
    dialog.m_nNewHeight = m_nResizeHeight;
    dialog.m_nStartWidth = doc->m_nWidth;
    dialog.m_nStartHeight = doc->m_nHeight;
    dialog.m_bConstrain = m_bResizeConstrain;
    if (dialog.DoModal() != IDOK) return;
    m_nResizeWidth = dialog.m_nNewWidth;
    m_nResizeHeight = dialog.m_nNewHeight;
    m_bResizeConstrain = dialog.m_bConstrain;
    // The confirmed size and the proportion setting are kept even when nothing has to be done, but
    // an unchanged size makes no undo step and does not mark the document as modified.
    if (m_nResizeWidth == doc->m_nWidth && m_nResizeHeight == doc->m_nHeight) return;
    CWaitCursor wait;
    if (!PushUndo(FALSE)) return;
    CDIB copy(doc->m_dib);
    if (copy.Resize(m_nResizeWidth, m_nResizeHeight)) doc->SetImage(copy);
    ApplySizeChange();
    RefreshAfterImageChange(TRUE);
}

void CDibView::OnUpdateImageSize(CCmdUI* pCmdUI)
{
    CDibDoc* doc = GetDocument();
    pCmdUI->Enable(doc && doc->m_nBitCount > 23);
}

// ------------------------------------------------------------------------------------------- filters, inversion

void CDibView::ApplyFilter(int filter)
{
    CDibDoc* doc = GetDocument();
    if (!doc || doc->m_dib.IsEmpty()) return;
    // Remembered for the Last Filter command, which repeats it in whichever bitmap view is used
    // next, since the variable is global.
    g_nLastBitmapFilter = filter;
    if (!PushUndo(FALSE)) return;
    // The depth change comes after PushUndo, so one Undo takes back both the filter and the
    // conversion and returns to the palette image.
    if (doc->m_nBitCount < 24) ForceTrueColor24();
    CWaitCursor wait;
    if (ApplyFilterToDib(doc->m_dib.m_hDib, filter, m_rcSelection.left, m_rcSelection.top, m_rcSelection.right,
                         m_rcSelection.bottom))
        RefreshAfterImageChange(TRUE);
}

void CDibView::OnFilterCommand(UINT nID)
{
    // Smooth, Smooth More, Blur, Blur More, Sharpen, Sharpen More, Details, Find Edges, Enhance
    // Edges, Enhance Edges More, Contour, Emboss
    static const UINT kIds[12] = {32965, 32964, 32957, 32956, 32962, 32963, 32959, 32961, 32954, 32955, 32958, 32960};
    // The filter number is the position in the table plus 1, not an offset of the command ID,
    // because the IDs do not follow the filter order. 32957 stands at index 2 and so runs filter
    // 3.
    for (int i = 0; i < 12; ++i)
        if (kIds[i] == nID) ApplyFilter(i + 1);
}

void CDibView::OnLastFilter()
{
    if (g_nLastBitmapFilter >= 1) ApplyFilter(g_nLastBitmapFilter);
}

void CDibView::OnUpdateLastFilter(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(g_nLastBitmapFilter != -1);
}

void CDibView::OnInvertColors()
{
    CDibDoc* doc = GetDocument();
    // The undo step is taken while the image still has its old depth; ForceTrueColor24 may change
    // it right after.
    if (!doc || doc->m_dib.IsEmpty() || !PushUndo(FALSE)) return;
    if (doc->m_nBitCount < 24) ForceTrueColor24();
    CWaitCursor wait;
    if (InvertDibColors(doc->m_dib.m_hDib, m_rcSelection.left, m_rcSelection.top, m_rcSelection.right,
                        m_rcSelection.bottom)) {
        doc->m_bGifForm = FALSE;
        RefreshAfterImageChange(TRUE);
    }
}

// ------------------------------------------------------------------------------------------- adjustments

void CDibView::RestoreEffect(CDIB& copy, BOOL free)
{
    // Puts a kept copy back into the document and the current layer, and does nothing if the copy
    // is empty. With free set the copy is emptied, which is also the sign for OnEffectPreview that
    // no adjustment is running.
    CDibDoc* doc = GetDocument();
    if (!doc || copy.IsEmpty()) return;
    doc->SetImage(copy);
    doc->m_bGifForm = copy.m_nColorTableBits > 0;
    if (free) copy.SetDib(nullptr);
    if (CPsdLayer* layer = GetCurrentLayer()) layer->m_image = doc->m_dib;
}

void CDibView::RunAdjustment(int effect)
{
    CDibDoc* doc = GetDocument();
    if (!doc || doc->m_dib.IsEmpty() || !g_dibAdjustmentDialog) return;
    int32_t block[4] = {0, 0, 0, 0};
    BOOL preview = AppSettings.filterPreview ? TRUE : FALSE;
    // Two copies are kept: m_dibEffectSource is the image as it was, m_dibEffectBase the same
    // image after the depth change. Previews start from the base, and the source is what the
    // document gets back after the dialog.
    m_dibEffectSource = doc->m_dib;
    auto forceDepth = [this, doc, effect]() {
        if (effect == 3) {
            if (doc->m_nBitCount < 32) ForceTrueColor32();
        } else if (doc->m_nBitCount < 24) {
            ForceTrueColor24();
        }
    };
    // Read before the depth change, because ForceTrueColor24 and ForceTrueColor32 mark the
    // document as modified even though this may turn out to be a preview only.
    const BOOL wasModified = doc->IsModified();
    forceDepth();
    m_dibEffectBase = doc->m_dib;
    const BOOL ok = g_dibAdjustmentDialog(effect, this, block, preview);
    RestoreEffect(m_dibEffectBase, TRUE);
    // Restored last, so the document ends with its original depth whether the dialog was confirmed
    // or cancelled. The undo step taken further down then holds the true original and not a
    // preview.
    RestoreEffect(m_dibEffectSource, TRUE);
    doc->SetModifiedFlag(wasModified);
    if (!ok) {
        RefreshAfterImageChange(FALSE);
        UpdateModifiedIndicator();
        return;
    }
    AppSettings.filterPreview = preview ? 1 : 0;
    // Hue/saturation uses all four values, brightness/contrast the first two and opacity only the
    // first. If the values in use are all 0, OK behaves like no change, apart from the remembered
    // Preview setting.
    const BOOL any = effect == 1 ? (block[0] || block[1] || block[2] || block[3]) : effect == 2 ? (block[0] || block[1]) : block[0] != 0;
    if (!any) {
        RefreshAfterImageChange(FALSE);
        return;
    }
    if (!PushUndo(FALSE)) return;
    // Restoring the source undid the first depth change, so it is made again here, this time
    // covered by the undo step.
    forceDepth();
    CWaitCursor wait;
    const RECT& s = m_rcSelection;
    BOOL done = FALSE;
    if (effect == 1)
        done = AdjustDibHueSaturation(doc->m_dib.m_hDib, block[0], block[1], block[2], block[3], s.left, s.top, s.right, s.bottom);
    else if (effect == 2)
        done = AdjustDibBrightnessContrast(doc->m_dib.m_hDib, block[0], block[1], s.left, s.top, s.right, s.bottom);
    else
        done = AdjustDibOpacity(doc->m_dib.m_hDib, block[0], s.left, s.top, s.right, s.bottom);
    if (done) doc->m_bGifForm = FALSE;
    RefreshAfterImageChange(TRUE);
}

void CDibView::OnBrightnessContrast()
{
    RunAdjustment(2);
}

void CDibView::OnHueSaturation()
{
    RunAdjustment(1);
}

void CDibView::OnOpacity()
{
    RunAdjustment(3);
}

void CDibView::OnUpdateAdjustment(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(g_dibAdjustmentDialog != nullptr);
}

LRESULT CDibView::OnEffectPreview(WPARAM wParam, LPARAM lParam)
{
    // lParam points at the block inside RunAdjustment's stack frame, so the message has to be sent
    // while the dialog runs, not posted for later.
    const auto* block = reinterpret_cast<const int32_t*>(lParam);
    CDibDoc* doc = GetDocument();
    if (!block || wParam < 1 || wParam > 3 || !doc || m_dibEffectBase.IsEmpty()) return 0;
    // Every preview starts again from the base image, so values do not add up: brightness 10
    // followed by brightness 20 shows 20, not 30.
    doc->SetImage(m_dibEffectBase);
    doc->m_bGifForm = m_dibEffectBase.m_nColorTableBits > 0;
    const RECT& s = m_rcSelection;
    BOOL done = FALSE;
    if (wParam == 1)
        done = AdjustDibHueSaturation(doc->m_dib.m_hDib, block[0], block[1], block[2], block[3], s.left, s.top, s.right, s.bottom);
    else if (wParam == 2)
        done = AdjustDibBrightnessContrast(doc->m_dib.m_hDib, block[0], block[1], s.left, s.top, s.right, s.bottom);
    else
        done = AdjustDibOpacity(doc->m_dib.m_hDib, block[0], s.left, s.top, s.right, s.bottom);
    if (done) Invalidate(FALSE);
    return 0;
}

// ------------------------------------------------------------------------------------------- icons from the selection

void CDibView::CreateIconFromSelection(BOOL mac)
{
    CDibDoc* doc = GetDocument();
    if (!doc) return;
    PushUndo(FALSE);
    HGLOBAL prepared = nullptr;
    if (doc->m_bVector) {
        int w = 0, h = 0;
        if (doc->m_pVectorImage && GetSvgImageSize(doc->m_pVectorImage, &w, &h) && w > 0 && h > 0) {
            const double side = mac ? 1024.0 : 768.0;
            // The smaller ratio makes the whole drawing fit the side. A 400 by 200 drawing for a
            // Windows icon gives min(1.92, 3.84) = 1.92, so it is drawn at 768 by 384 and squared
            // afterwards.
            prepared = RasterizeSvgImage(doc->m_pVectorImage, std::min(side / w, side / h));
        }
    } else if (!doc->m_dib.IsEmpty()) {
        CDIB copy(doc->m_dib);
        // Cropped on a copy, so the document's own image keeps its size.
        if (HasSelection()) copy.Crop(m_rcSelection.left, m_rcSelection.top, m_rcSelection.right, m_rcSelection.bottom);
        prepared = CopyDibBlock(copy.m_hDib);
    }
    if (prepared) {
        HGLOBAL converted = ConvertDibTo32BitsWithTransparency(prepared, 0, 0);
        GlobalFree(prepared);
        if (converted) {
            CDIB square;
            square.SetDib(converted);
            square.MakeSquare();
            // The request gets a block of its own, because square goes out of scope right after
            // this.
            NewDocumentRequest.SetPresetImage(CopyDibBlock(square.m_hDib));
        }
    }
    NewDocumentRequest.fromImageTitle = doc->GetTitle();
    NewDocumentRequest.fromImageMac = mac ? 1 : 0;
    // Posted rather than sent: the New command runs after this handler has returned, so all
    // request fields must be filled before this line.
    if (CWnd* mainWnd = AfxGetMainWnd()) mainWnd->PostMessage(WM_COMMAND, ID_FILE_NEW);
}

void CDibView::OnCreateWindowsIcon()
{
    CreateIconFromSelection(FALSE);
}

void CDibView::OnCreateMacIcon()
{
    CreateIconFromSelection(TRUE);
}

// ------------------------------------------------------------------------------------------- reloads

void CDibView::Reload(BOOL asStrip)
{
    CDibDoc* doc = GetDocument();
    if (!doc || doc->m_dib.IsEmpty()) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    // Stays 0 when the strip's layout was recognised or a plain reload is wanted; only the dialog
    // sets a count, limited to 1 to 1024, so an entry of 0 becomes 1.
    g_stripImageCount = 0;
    if (asStrip) {
        int columns = 0, rows = 0;
        if (!DetectImageStripLayout(doc->m_dib.m_hDib, &columns, &rows)) {
            CDialAskFilmstripImage dialog;
            dialog.m_nImageCount = 1;
            if (dialog.DoModal() != IDOK) return;
            g_stripImageCount = std::clamp(dialog.m_nImageCount, 1, 1024);
        }
    }
    if (!doc->SaveModified() || g_bSaveModifiedCancelled) return;
    const CString path = doc->GetPathName();
    // Asked after SaveModified, as the user may have chosen not to save. The flag must then return
    // if the file cannot be opened again.
    const BOOL wasModified = doc->IsModified();
    if (asStrip)
        g_reopenAsImageStrip = TRUE;
    else
        g_reopenInImageEditor = TRUE;
    // With an empty path this document no longer counts as the one holding the file, so opening
    // the path can produce a new document. With the modified flag off, closing the old frame does
    // not ask about saving a second time.
    doc->SetPathField(CString());
    doc->SetModifiedFlag(FALSE);
    CFrameWnd* frame = GetParentFrame();
    CDocument* reopened = path.IsEmpty() || !AfxGetApp() ? nullptr : AfxGetApp()->OpenDocumentFile(path);
    // Both flags are meant for this one open call and are cleared at once, so that later opens are
    // not affected.
    g_reopenAsImageStrip = FALSE;
    g_reopenInImageEditor = FALSE;
    if (reopened && reopened != doc) {
        // the file opened again: the old frame goes
        if (frame) frame->SendMessage(WM_CLOSE);
        // Closing the frame can destroy this view, so nothing of it may be used after the message.
        return;
    }
    // the file could not be opened again: this document keeps its path and its image
    doc->SetPathField(path);
    doc->SetModifiedFlag(wasModified);
}

void CDibView::OnReloadAsImageStrip()
{
    Reload(TRUE);
}

void CDibView::OnReloadInImageEditor()
{
    Reload(FALSE);
}

// ------------------------------------------------------------------------------------------- librarian

void CDibView::OnUpdateAddToLibrarian(CCmdUI* pCmdUI)
{
    // the librarian's current folder (none while it shows no folder)
    const CString folder = g_librarianFolderText;
    pCmdUI->Enable(!folder.IsEmpty() && folder != u"@");
}

// Stores the image in the librarian's folder either by converting it through a save or by copying
// its file unchanged, then makes the stored file the document's path.
void CDibView::OnAddToLibrarian()
{
    CDibDoc* doc = GetDocument();
    if (!doc || doc->m_dib.IsEmpty()) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    // The bar is shown by a sent message, so the command is complete before the folder is read
    // below.
    if (g_mainFrame && g_mainFrame->m_pLibrarianBar && !g_mainFrame->m_pLibrarianBar->IsWindowVisible())
        g_mainFrame->SendMessage(WM_COMMAND, ID_VIEW_LIBRARIAN);
    const CString folder = g_librarianFolderText;
    if (folder.IsEmpty() || folder == u"@") {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    CFrameWnd* frame = GetParentFrame();
    const CString address = frame ? GetFrameAddress(frame->m_hWnd) : CString();
    const BOOL shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // The file on disk can only be copied if it matches what is shown. A modified image or one
    // whose frame has an address is therefore converted, and Shift asks for conversion by hand.
    BOOL convert = shift || doc->IsModified() || !address.IsEmpty();
    BOOL usePath = !shift && !doc->GetPathName().IsEmpty();
    CString proposal;
    if (!address.IsEmpty())
        proposal = doc->GetTitle();
    else if (shift)
        proposal = StripExtension(GetFileNamePart(doc->GetPathName()));
    else if (usePath)
        proposal = GetFileNamePart(doc->GetPathName());
    // Goes round again in two cases: the Convert button switches the plain dialog to the
    // converting one, and No to overwriting asks for another name. Every other path leaves the
    // function.
    for (;;) {
        CString name;
        if (convert) {
            CDialAddNewImageConvertToLib dialog(this);
            int row = g_librarianProposalFormat;
            if (!proposal.IsEmpty()) {
                // The type of the proposed name decides the format row; the row used last applies
                // only if the kind is not in the table.
                const int kindRow = LibraryRowOfKind(GetFileKind(proposal));
                if (kindRow >= 0) row = kindRow;
                dialog.m_name = StripExtension(proposal);
            } else {
                dialog.m_name = g_librarianProposalName.IsEmpty() ? doc->GetTitle() : g_librarianProposalName;
            }
            dialog.m_formatIndex = row;
            if (dialog.DoModal() != IDOK) return;
            g_librarianProposalName = dialog.m_name;
            g_librarianProposalFormat = std::clamp(dialog.m_formatIndex, 0, 12);
            name = dialog.m_name;
            name.Trim();
            if (name.IsEmpty()) {
                MessageBeep(static_cast<UINT>(-1));
                return;
            }
            // The chosen format decides the extension, whatever was typed: "logo.bmp" with row 2
            // becomes "logo.png".
            name = StripExtension(name) + kLibraryExtensions[g_librarianProposalFormat];
        } else {
            CDialAddImageToLib dialog(this);
            dialog.m_name = proposal;
            const INT_PTR result = dialog.DoModal();
            if (result == IDC_ADDIMAGE_CONVERT) {
                convert = TRUE;
                continue;
            }
            if (result != IDOK) return;
            g_librarianProposalName = dialog.m_name;
            name = dialog.m_name;
            name.Trim();
            if (name.IsEmpty()) {
                MessageBeep(static_cast<UINT>(-1));
                return;
            }
            // A plain copy does not change the data, so the name keeps the source file's extension
            // instead of a typed one.
            name = StripExtension(name) + u"." + GetExtensionLower(doc->GetPathName());
        }
        // a typed name stays inside the librarian folder
        if (!IsSafeLibrarianName(name)) {
            MessageBeep(static_cast<UINT>(-1));
            return;
        }
        CString target = folder;
        if (target.IsEmpty() || target[target.GetLength() - 1] != u'\\') target += u'\\';
        target += name;
        if (FileExists(target)) {
            const int answer = AskOverwriteImageFile(target);
            if (answer == IDNO) {
                // The typed name is proposed again, so the user can alter it instead of starting
                // over.
                proposal = StripExtension(name);
                usePath = FALSE;
                continue;
            }
            if (answer != IDYES) return;
        }
        if (convert) {
            // Set only around this one save, and cleared before the result is looked at, so a
            // failed save does not leave it on.
            g_forceExportOptions = TRUE;
            const BOOL saved = doc->DoSave(target, TRUE);
            g_forceExportOptions = FALSE;
            if (!saved) return;
        } else {
            // The document's file already is the target, so there is nothing to copy.
            if (target == doc->GetPathName()) return;
            // copied to a sibling temporary file first; the target is replaced only when complete
            CWaitCursor wait;
            g_fileOpInProgress = TRUE;
            BOOL copied = FALSE;
            CAtomicFileWriter writer;
            HANDLE source = ::CreateFileW(doc->GetPathName(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            if (source != INVALID_HANDLE_VALUE && writer.Begin(target)) {
                BYTE buffer[65536];
                DWORD read = 0;
                copied = TRUE;
                while (::ReadFile(source, buffer, sizeof buffer, &read, nullptr) && read > 0)
                    if (!writer.Write(buffer, read)) {
                        copied = FALSE;
                        break;
                    }
                copied = copied && writer.Commit();
            }
            if (source != INVALID_HANDLE_VALUE) ::CloseHandle(source);
            g_fileOpInProgress = FALSE;
            if (!copied) {
                MessageBeep(static_cast<UINT>(-1));
                return;
            }
        }
        // Reached only after a successful save or copy. From here on the document belongs to the
        // librarian's file, and later saves go there rather than to the former path.
        doc->SetModifiedFlag(FALSE);
        doc->m_strLibrarianFolder = folder;
        doc->SetPathName(target, TRUE);
        if (auto* quelvarFrame = dynamic_cast<CQuelvarMDI*>(frame)) quelvarFrame->RefreshTitle();
        return;
    }
}

// ------------------------------------------------------------------------------------------- properties, select all, menus

void CDibView::OnProperties()
{
    CDibDoc* doc = GetDocument();
    if (!doc) return;
    CDibPropertySheet sheet(IDS_IMAGE_PROPERTIES);
    CPropPageDib& page = sheet.m_page;
    const CString& path = doc->GetPathName();
    if (!path.IsEmpty()) {
        page.m_strFileName = GetFileNamePart(path);
        page.m_strLocation = GetFolderPart(path) + u"\\";
        page.m_strFileType = FileTypeText(path);
        page.m_strMemoryOnDisk = FormatByteSizeShort(GetFileSizeByName(path));
    } else {
        page.m_strFileName.LoadString(IDS_UNTITLED_PROPERTY);
        page.m_strLocation.LoadString(55487);
        page.m_strFileType = page.m_strLocation;
        page.m_strMemoryOnDisk = page.m_strLocation;
    }
    page.m_strDimensions.Format(u"%d x %d", doc->m_nWidth, doc->m_nHeight);
    // A GIF is held in memory at another depth than in its file, so for the GIF form the bits of
    // its own colour table are shown.
    const int bits = doc->m_bGifForm && doc->m_dib.m_nColorTableBits > 0 ? doc->m_dib.m_nColorTableBits : doc->m_nBitCount;
    page.m_strPixelDepth.Format(IDS_BITS_PER_PIXEL, bits);
    page.m_strColors = FormatColorDepth(bits);
    DWORD bytes = 0;
    if (auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(doc->m_dib.m_hDib))) {
        bytes = header->biSizeImage;
        GlobalUnlock(doc->m_dib.m_hDib);
    }
    // biSizeImage may be 0 in uncompressed bitmaps, and then the size is worked out from rows
    // padded to 4 bytes. A 24-bit image of 10 by 5 pixels has 30 bytes of colour per row, padded
    // to 32, which makes 160 bytes.
    if (bytes == 0) bytes = DibStride(doc->m_nWidth, static_cast<WORD>(doc->m_nBitCount)) * static_cast<DWORD>(doc->m_nHeight);
    page.m_strMemoryInRam = FormatKilobytes(bytes);
    sheet.PreparePage();
    sheet.DoModal();
}

void CDibView::OnSelectAll()
{
    CDibDoc* doc = GetDocument();
    if (!doc) return;
    // The right and bottom edges belong to the selection, hence the minus 1: a 640 by 480 image
    // gives 0, 0, 639, 479.
    m_rcSelection = {0, 0, std::max(0, doc->m_nWidth - 1), std::max(0, doc->m_nHeight - 1)};
    Invalidate(FALSE);
    ShowSelectionSize(&m_rcSelection);
}

// Like OnFilterMenu, opens its menu at the mouse pointer and not at a button's rectangle, so the
// place depends on where the pointer is when the command runs.
void CDibView::OnColorMenu()
{
    SetFocus();
    POINT cursor;
    ::GetCursorPos(&cursor);
    cursor.y -= 1;
    PlaceMenuAt(32, cursor, TRUE, 10);
}

void CDibView::OnFilterMenu()
{
    SetFocus();
    POINT cursor;
    ::GetCursorPos(&cursor);
    PlaceMenuAt(35, cursor, FALSE, 0);
}
