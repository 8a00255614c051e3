// CIconView: one image pasted into the current format as a floating selection (from the import
// command, drops and the open routine), and the images of a toolbar strip: inserted, removed and
// reordered after a drag inside the strip list.
#include "iconeditor/IconView.h"
#include "fx/CmdUI.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconeditor/DrawTool.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconDocInternal.h"
#include "iconeditor/SidePanes.h"
#include "iconeditor/dialogs/IconOptionDialogs.h"
#include "iconmodel/IconFromImage.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectOps.h"
#include "image/Dib.h"
#include "image/PackedDib.h"
#include "resources/imageeditor_ids.h"
#include "resources/sidepanes_ids.h"
#include "shell/FileDialogs.h"
#include "shell/frame/DocumentFrames.h"
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The palette choice of a paste into an 8-bit format, remembered for the run: 0 recalculate,
// 1 keep the palette, 2 replace it by the pasted image's own.
int g_pastePaletteChoice = 0;

}  // namespace

// Both outputs are written back on OK alone, so after a cancel the caller still holds the choice
// and prompt flag it passed in.
INT_PTR CIconView::AskPaletteChoice(int& choice, BOOL replaceAllowed, BOOL& doNotPrompt)
{
    CDialAskIconColorPaletteChanges dialog;
    dialog.m_nChoice = choice;
    dialog.m_bReplaceAllowed = replaceAllowed;
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK) {
        choice = dialog.m_nChoice;
        doNotPrompt = dialog.m_bDoNotPrompt;
    }
    return result;
}

BOOL CIconView::PromptImportImage(CString& path)
{
    CString folder;
    return PromptOpenFileName(path, folder, IDS_IMPORT_BITMAP_TITLE, 0, u"bmp", this);
}

void CIconView::OnImportImage()
{
    CIconObject* format = GetCurrentFormat();
    if (!format) return;
    CString path;
    if (!PromptImportImage(path)) return;
    CDIB image;
    if (!LoadImageFileForIcon(path, image, format->m_nWidth) || image.IsEmpty()) return;
    InsertDibAsSelection(image.m_hDib, nullptr);
    SetFocus();
}

// The checks and the palette question come before the first change to the picture, so a bad bitmap
// or a cancelled dialog leaves it as it was. After that the order is fixed: merge old floating
// pixels, push undo, paste, then refresh views, palette and colour bar. The function does not free
// dib or mask itself.
void CIconView::InsertDibAsSelection(HGLOBAL dib, HGLOBAL mask)
{
    if (!dib) return;
    CIconDoc* doc = GetDocument();
    CIconObject* format = GetCurrentFormat();
    if (!doc || !format) return;
    int width = 0, height = 0;
    {
        const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(dib));
        if (!header) return;
        // The block size is tested first, so biSize is not read from a block too small to hold a
        // header.
        const BOOL valid = ::GlobalSize(dib) >= sizeof(BITMAPINFOHEADER) && header->biSize >= sizeof(BITMAPINFOHEADER);
        if (valid) {
            width = header->biWidth;
            // A top-down bitmap stores a negative height; the size comparison below needs the
            // plain number of rows.
            height = std::abs(header->biHeight);
        }
        ::GlobalUnlock(dib);
        if (!valid || width <= 0 || height <= 0) return;
    }
    const BOOL ownColorTable = GetDibNumColors(dib) == 256;

    // into the marquee when there is one without pixels, or behind the floating pixels
    const BOOL hasRect = format->m_bSelection && format->m_rcSelection.left >= 0 && format->m_rcSelection.right >= 0;
    // Mode 3 stands for a paste tied to the existing selection, mode 0 for an ordinary one.
    // Further down mode 0 may still turn into 1, and 3 may fall back to 0 when the selection has
    // no rectangle.
    int mode = (hasRect && !format->m_pFloatColor) || (format->m_bSelection && format->m_bPasteBehind) ? 3 : 0;

    int choice = g_pastePaletteChoice;
    if (format->m_nBitCount == 8) {
        if (doc->m_macIcon || !AppSettings.showPaletteOptions) {
            choice = 1;
        } else {
            // replacing the palette needs the pasted image's own 256 colours
            if (!ownColorTable && g_pastePaletteChoice == 2) g_pastePaletteChoice = 0;
            if (IsStrip()) {
                choice = 1;
            } else {
                int asked = g_pastePaletteChoice;
                BOOL doNotPrompt = FALSE;
                if (AskPaletteChoice(asked, ownColorTable, doNotPrompt) != IDOK) return;
                // The answer is checked again before it is remembered: a value outside 0..2, or 2
                // without 256 colours in the pasted image, becomes 0 (recalculate).
                if (asked < 0 || asked > 2 || (asked == 2 && !ownColorTable)) asked = 0;
                g_pastePaletteChoice = asked;
                choice = asked;
                if (doNotPrompt) AppSettings.showPaletteOptions = 0;
            }
        }
    }

    if (m_nCurrentTool != kToolSelection) m_nCurrentTool = kToolSelection;
    if (format->m_bSelection && format->m_pFloatColor) {
        // the floating pixels go into the picture first; the rectangle stays for the paste
        if (format->m_pFloatMask && format->m_rcSelection.left >= 0)
            format->MergeImage(&format->m_bmColor, &format->m_bmMask, format->m_pFloatColor, format->m_pFloatMask,
                               AppSettings.transparentCopy, GetFormatDropKey(), 0, format->m_bPasteBehind,
                               format->m_pFloatShape, format->m_rcSelection.left, format->m_rcSelection.top,
                               format->m_rcSelection.right, format->m_rcSelection.bottom);
        // The format holds these three through raw pointers, so they are deleted here and cleared
        // at once; a pointer left behind would refer to freed pixels when the paste sets up its
        // own.
        delete format->m_pFloatColor;
        delete format->m_pFloatMask;
        delete format->m_pFloatShape;
        format->m_pFloatColor = format->m_pFloatMask = nullptr;
        format->m_pFloatShape = nullptr;
        // Mode 3 needs a rectangle. A paste-behind selection whose left side is negative has none,
        // so it is treated as an ordinary paste and then goes through the size test below.
        if (mode == 3 && format->m_rcSelection.left < 0) mode = 0;
    }
    HCURSOR oldCursor = ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
    format->PushUndo(0);
    // An image larger than the format in either direction takes mode 1: 48x20 pasted into 32x32
    // does, because 48 > 32, while 32x20 stays at mode 0. Mode 3 is kept whatever the size.
    if (mode == 0 && (width > format->m_nWidth || height > format->m_nHeight)) mode = 1;
    format->PasteDibWithMask(mode, dib, mask, choice, doc->m_macIcon);
    doc->SetModifiedFlag(TRUE);
    UpdateModifiedIndicator();
    Invalidate(FALSE);
    RefreshSidePreviews();
    doc->UpdateAllViews(nullptr);
    ::SetCursor(oldCursor);
    // An image project holds a second copy of the palette in the document, which has to follow
    // when the paste changed the format's own.
    if (IsImageProject() && format->m_nBitCount <= 8 && format->m_palette.GetSafeHandle())
        CopyPaletteInto(doc->m_imagePalette, static_cast<HPALETTE>(format->m_palette.GetSafeHandle()));
    if (g_mainFrame)
        if (auto* bar = dynamic_cast<CToolBarColors*>(g_mainFrame->m_pColorBar)) bar->SyncWithIconView(this);
}

// ------------------------------------------------------------------------------ strip images

void CIconView::AfterStripChange()
{
    // Callers must have checked the document and finished changing its format array. The lists are
    // refilled first because the selections set below are indexes into the new contents.
    CIconDoc* doc = GetDocument();
    FillFormatList();
    // The inner max keeps the upper bound at 0 for an empty strip; std::clamp is undefined when
    // the upper bound is below the lower one.
    m_nCurrentFormat = std::clamp(m_nCurrentFormat, 0, std::max(0, doc->GetFormatCount() - 1));
    doc->SetModifiedFlag(TRUE);
    UpdateModifiedIndicator();
    if (CComboBox* combo = GetFormatCombo()) combo->SetCurSel(m_nCurrentFormat);
    if (auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame())) frame->RefreshTitle();
    if (CListBox* list = GetStripListBox()) list->SetCurSel(m_nCurrentFormat);
    RefreshSidePreviews();
    UpdateStatusBar();
    Invalidate(FALSE);
}

// The new image takes size, depth and, for 8 bits, the palette from the first image, so the strip
// stays uniform. It goes in at the current index, which puts it in front of the image shown until
// now.
void CIconView::OnInsertStripImage()
{
    CIconDoc* doc = GetDocument();
    if (!doc || !IsStrip() || doc->GetFormatCount() == 0) return;
    CIconObject* first = doc->GetFormat(0);
    if (!first) return;
    std::unique_ptr<CIconObject> image(new (std::nothrow) CIconObject(first->m_nBitCount, first->m_nWidth, first->m_nHeight,
                                                                      0, first->m_nBitCount == 32, doc->m_macIcon));
    if (!image || !image->m_bmColor.GetSafeHandle()) return;
    if (first->m_nBitCount == 8 && first->m_palette.GetSafeHandle())
        CopyPaletteInto(image->m_palette, static_cast<HPALETTE>(first->m_palette.GetSafeHandle()));
    // Floating pixels belong to the current image, so they are settled while m_nCurrentFormat
    // still points at it.
    DropFloatingSelection();
    // The upper bound is the count itself, not count - 1, since inserting at the end is allowed.
    const int index = std::clamp(m_nCurrentFormat, 0, doc->GetFormatCount());
    try {
        doc->m_formats.InsertAt(index, image.get());
    } catch (...) {
        return;
    }
    // Ownership passes to the document's array only after the insertion worked; on the failure
    // path above, the unique_ptr deletes the image.
    image.release();
    m_nCurrentFormat = index;
    AfterStripChange();
}

void CIconView::OnRemoveStripImage()
{
    CIconDoc* doc = GetDocument();
    // The last image cannot be removed, so a strip keeps at least one.
    if (!doc || !IsStrip() || doc->GetFormatCount() <= 1) return;
    HWND focus = ::GetFocus();
    const int index = std::clamp(m_nCurrentFormat, 0, doc->GetFormatCount() - 1);
    CString text, name;
    text.LoadString(IDS_LAYER_IMAGE);
    name.Format(text, index);
    if (AskRemoveFormat(name)) {
        DropFloatingSelection();
        // The colour bar is detached before the image is deleted, if it is bound to this view, and
        // attached again once the next image is current.
        if (g_mainFrame)
            if (auto* bar = dynamic_cast<CToolBarColors*>(g_mainFrame->m_pColorBar))
                if (bar->m_pIconView == static_cast<IColorBarIconView*>(this)) bar->SyncWithIconView(nullptr);
        // The array holds plain pointers: the image is fetched before its slot disappears and
        // deleted separately afterwards.
        CIconObject* image = doc->GetFormat(index);
        doc->m_formats.RemoveAt(index);
        delete image;
        // The following image moves into the freed slot and becomes current. Removing index 3 of 4
        // leaves a count of 3, so min(3, 2) selects index 2.
        m_nCurrentFormat = std::min(index, doc->GetFormatCount() - 1);
        AfterStripChange();
        if (g_mainFrame)
            if (auto* bar = dynamic_cast<CToolBarColors*>(g_mainFrame->m_pColorBar)) bar->SyncWithIconView(this);
    }
    // The confirmation may have moved the focus, and the window that had it may be gone by now,
    // hence the IsWindow test.
    if (focus && ::IsWindow(focus)) ::SetFocus(focus);
}

void CIconView::OnUpdateRemoveStripImage(CCmdUI* pCmdUI)
{
    CIconDoc* doc = GetDocument();
    pCmdUI->Enable(doc && doc->GetFormatCount() > 1);
}

// Moves or copies the dragged images to the drop position. The format array and the list box are
// changed in step, so that index and item data in the list keep matching the document.
void CIconView::DropOnStripList()
{
    CIconDoc* doc = GetDocument();
    CListBox* list = GetStripListBox();
    if (!doc || !list || !IsStrip()) return;
    DropFloatingSelection();
    // the dragged indexes, ascending and inside the strip
    std::vector<int> dragged;
    for (int index : g_stripDrag.dragged)
        if (index >= 0 && index < doc->GetFormatCount()) dragged.push_back(index);
    // std::unique drops adjacent duplicates only, so the sort must come first. An index left in
    // twice would take out a second, unrelated image in the move below.
    std::sort(dragged.begin(), dragged.end());
    dragged.erase(std::unique(dragged.begin(), dragged.end()), dragged.end());
    if (dragged.empty()) return;
    const int drop = std::max(0, g_stripDrag.dropIndex);
    int last = -1;
    if (g_stripDrag.copy) {
        // All copies are made before the first is inserted, because each insertion shifts the
        // indexes in dragged.
        std::vector<CIconObject*> copies;
        for (int index : dragged) {
            CIconObject* source = doc->GetFormat(index);
            if (!source) continue;
            // The copy is constructed from m_icon, so that is brought up to date first.
            source->UpdateIconImage();
            auto* copy = new (std::nothrow) CIconObject(source->m_icon, doc->m_macIcon);
            if (copy) copies.push_back(copy);
        }
        int position = drop;
        for (CIconObject* copy : copies) {
            const BOOL append = position >= doc->GetFormatCount();
            if (append) {
                doc->m_formats.Add(copy);
                // A drop beyond the end is pulled back to the real slot: with 3 images and drop
                // 10, Add makes the count 4 and position becomes 3. The next copy then starts at 4
                // and is appended too.
                position = doc->GetFormatCount() - 1;
                list->SetItemDataPtr(list->AddString(u""), copy);
            } else {
                doc->m_formats.InsertAt(position, copy);
                list->SetItemDataPtr(list->InsertString(position, u""), copy);
            }
            list->SetCurSel(position);
            last = position;
            ++position;
        }
    } else {
        std::vector<CIconObject*> taken;
        int before = 0;
        // Removal runs from the highest index down so that the lower ones stay valid; inserting at
        // the front of taken restores ascending order.
        for (auto it = dragged.rbegin(); it != dragged.rend(); ++it) {
            taken.insert(taken.begin(), doc->GetFormat(*it));
            doc->m_formats.RemoveAt(*it);
            list->DeleteString(static_cast<UINT>(*it));
            if (*it < drop) ++before;
        }
        // The drop index counts the strip before removal, so images taken from in front of it are
        // subtracted. With A B C D E, dragging 1 and 3 to drop 4 leaves A C E and position 4 - 2 =
        // 2, giving A C B D E.
        int position = std::max(0, drop - before);
        for (CIconObject* image : taken) {
            if (position >= doc->GetFormatCount()) {
                doc->m_formats.Add(image);
                position = doc->GetFormatCount() - 1;
                list->SetItemDataPtr(list->AddString(u""), image);
            } else {
                doc->m_formats.InsertAt(position, image);
                list->SetItemDataPtr(list->InsertString(position, u""), image);
            }
            list->SetCurSel(position);
            last = position;
            ++position;
        }
    }
    // The last image placed becomes the current one.
    if (last >= 0) m_nCurrentFormat = last;
    // the combo's "Image n" entries follow the new order
    FillFormatList();
    if (CComboBox* combo = GetFormatCombo()) combo->SetCurSel(m_nCurrentFormat);
    if (CListBox* strip = GetStripListBox()) strip->SetCurSel(m_nCurrentFormat);
    if (auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame())) frame->RefreshTitle();
    doc->SetModifiedFlag(TRUE);
    UpdateModifiedIndicator();
    UpdateStatusBar();
    RefreshSidePreviews();
    Invalidate(FALSE);
}
