// CIconView: the commands that change the set of image formats (new, proposed, removed and
// imported formats), the PNG flag of a format, the frame's panes and local toolbar, the three
// drop-down menu buttons, and the current format following the side lists.
#include "iconeditor/IconView.h"
#include "common/StatusProgress.h"
#include "common/SystemInfo.h"
#include "fx/CmdUI.h"
#include "fx/FrameWnd.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconDocInternal.h"
#include "iconeditor/PaneItems.h"
#include "iconeditor/SidePanes.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconImageLayout.h"
#include "iconmodel/formats/IcnsWrite.h"
#include "image/AlphaMask.h"
#include "image/Dib.h"
#include "resources/docframes_ids.h"
#include "resources/iconview_ids.h"
#include "resources/sidepanes_ids.h"
#include "shell/FileDialogs.h"
#include "shell/dialogs/NewIconDialogs.h"
#include "shell/frame/DocumentFrames.h"
#include "ui/MessageBox.h"
#include <algorithm>
#include <memory>

namespace {

// The choices of the new-format dialogs, remembered for the run.
struct NewFormatChoices {
    int sizeIndex = 1;
    int depthIndex = 1;
    int customWidth = 32;
    int customHeight = 32;
    int square = 1;
    int basedOnImage = 1;
};
// One instance serves all icon views. Both the dialog command and the proposed-format command read
// and overwrite it, and the two indexes are looked up in the Mac or the Windows tables depending
// on the document.
NewFormatChoices g_newFormatChoices;

void ShowFormatExists(const CIconObject* format)
{
    CString text;
    // The loaded text is itself the format string, so it has to contain exactly one string
    // placeholder, for the caption.
    text.Format(AfxLoadText(IDS_FORMAT_ALREADY_EXISTS), static_cast<LPCWSTR>(format->m_strCaption));
    ShowMessageDialog(text, kMessageKindInformation);
}

// A missing bar and a bar without a window both count as hidden, so callers may pass a null
// pointer.
BOOL BarShown(CControlBar* bar) { return bar && bar->m_hWnd && bar->IsWindowVisible(); }

// The first list box inside a bar.
CListBox* ListOf(CControlBar* bar)
{
    if (auto* side = dynamic_cast<CSidePaneBar*>(bar)) return side->GetList();
    return nullptr;
}

// Size and depth of a pair of list indexes.
void FormatOfIndexes(BOOL mac, int sizeIndex, int depthIndex, int customWidth, int customHeight, int& width,
                     int& height, int& depth)
{
    // The custom width and height reach only the Windows table; for a Mac document they have no
    // effect.
    const IconSizeEntry size = mac ? MacIconSizeOf(sizeIndex) : WindowsIconSizeOf(sizeIndex, customWidth, customHeight);
    width = size.width;
    height = size.height;
    depth = mac ? MacIconDepthOf(depthIndex) : WindowsIconDepthOf(depthIndex);
}

}  // namespace

// All three values must match exactly, and the first match wins. The commands use it in two ways:
// to refuse a duplicate before adding, and to find a format again after the set has changed and
// old indexes no longer hold. Returns -1 when there is no match or no document.
int CIconView::FindFormatBySize(int width, int height, int depth) const
{
    CIconDoc* doc = GetDocument();
    if (!doc) return -1;
    for (int i = 0; i < doc->GetFormatCount(); ++i) {
        const CIconObject* f = doc->GetFormat(i);
        if (f && f->m_nWidth == width && f->m_nHeight == height && f->m_nBitCount == depth) return i;
    }
    return -1;
}

// ------------------------------------------------------------------------- asking the user

INT_PTR CIconView::RunNewFormatDialog(CDialNewIconFormat& dialog) { return dialog.DoModal(); }

BOOL CIconView::AskRemoveFormat(const CString& name)
{
    CDialAskRemoveIconFormat dialog(name, this);
    return dialog.DoModal() == IDYES;
}

BOOL CIconView::PromptImportImages(CStringArray& files)
{
    CString folder;
    return PromptOpenFileNames(files, folder, IDS_IMPORT_FORMATS_TITLE, 1, u"bmp", this);
}

// ---------------------------------------------------------------------- the format set

void CIconView::OnUpdateFormatSetCommand(CCmdUI* pCmdUI)
{
    CIconDoc* doc = GetDocument();
    BOOL enable = !IsFormatSetFixed();
    // Removing needs at least two formats, so the last one cannot be taken away.
    // OnRemoveImageFormat repeats the test.
    if (pCmdUI->m_nID == ID_REMOVE_IMAGE_FORMAT) enable = enable && doc && doc->GetFormatCount() > 1;
    pCmdUI->Enable(enable);
}

// Common ending of the two commands that add a format. The document must exist, and the caller
// must have called SaveFormatViewState before adding, since the view states are rebuilt here and
// m_nCurrentFormat moves to the format of the given size and depth.
void CIconView::AfterFormatSetChange(int width, int height, int depth, BOOL markPng)
{
    CIconDoc* doc = GetDocument();
    doc->SetModifiedFlag(TRUE);
    UpdateModifiedIndicator();
    FillFormatList();
    RebuildFormatViewStates();
    // The loop covers the whole set, not just the new format, and needs both sides above 255: 256
    // x 256 gets the flag, 256 x 128 does not.
    if (markPng && AppSettings.compressVista256x256NewIcon) {
        for (int i = 0; i < doc->GetFormatCount(); ++i) {
            CIconObject* f = doc->GetFormat(i);
            if (f && f->m_nWidth > 255 && f->m_nHeight > 255) f->m_icon.m_bPngCompressed = 1;
        }
    }
    const int index = FindFormatBySize(width, height, depth);
    // A failed search gives -1, which becomes 0. The inner max keeps the upper bound from falling
    // below the lower one, which std::clamp does not allow.
    m_nCurrentFormat = std::clamp(index, 0, std::max(0, doc->GetFormatCount() - 1));
    RestoreFormatViewState();
    // Setting a selection from code sends no selection-change notification, so the handlers for
    // the lists do not run. That is why the layer list, the previews and the status bar are
    // refreshed explicitly below.
    if (CComboBox* combo = GetFormatCombo()) combo->SetCurSel(m_nCurrentFormat);
    if (CListBox* list = GetFormatListBox()) list->SetCurSel(m_nCurrentFormat);
    FillLayerList();
    RefreshSidePreviews();
    UpdateStatusBar();
}

// Asks in a loop until the choice is acceptable, then either switches to an equal format that
// already exists or adds a new one and finishes through AfterFormatSetChange.
void CIconView::OnNewImageFormat()
{
    CIconDoc* doc = GetDocument();
    if (!doc || !IsIcon() || IsFormatSetFixed()) return;
    const BOOL mac = doc->m_macIcon;
    NewFormatChoices& choices = g_newFormatChoices;
    int sizeIndex = 0, depthIndex = 0;
    // A format the document still lacks takes the place of the remembered indexes; if there is
    // none, the last choices stay as the starting point.
    if (doc->FindMissingProposedFormat(sizeIndex, depthIndex)) {
        choices.sizeIndex = sizeIndex;
        choices.depthIndex = depthIndex;
    }
    int width = 0, height = 0, depth = 0, source = -1, dither = 0;
    // Each turn makes a new dialog and fills it from the remembered choices. Those are written
    // back after OK, so a rejected combination reopens the dialog with what the user had entered.
    for (;;) {
        std::unique_ptr<CDialNewIconFormat> dialog(mac ? new CDialNewIconFormatMac(this) : new CDialNewIconFormat(this));
        dialog->m_sizeIndex = choices.sizeIndex;
        dialog->m_depthIndex = choices.depthIndex;
        if (!mac) {
            dialog->m_customWidth = choices.customWidth;
            dialog->m_customHeight = choices.customHeight;
            dialog->m_square = choices.square;
            dialog->m_pngCompression = AppSettings.compressVista256x256NewIcon;
        }
        dialog->m_basedOnImage = choices.basedOnImage;
        dialog->m_dithering = AppSettings.ditheringWhileCopyNewformatIcon;
        dialog->m_document = doc;
        // These are the document's own pointers, lent to the dialog; the document keeps owning the
        // formats.
        for (int i = 0; i < doc->GetFormatCount(); ++i) dialog->m_formats.push_back(doc->GetFormat(i));
        dialog->m_initialSelection = m_nCurrentFormat;
        dialog->m_sourceIndex = m_nCurrentFormat;
        dialog->m_findSourceFormat = [doc](int w, int h, int bits) {
            // the format of that depth nearest in size, else the largest format
            int best = -1, bestDistance = 0;
            for (int i = 0; i < doc->GetFormatCount(); ++i) {
                const CIconObject* f = doc->GetFormat(i);
                if (!f || f->m_nBitCount != bits) continue;
                // Distance is the sum of the differences of both sides. For 48 x 48, a 32 x 32
                // format is 16 + 16 = 32 away and a 64 x 64 one also 32; the strict comparison
                // below then keeps the one that comes first.
                const int distance = std::abs(f->m_nWidth - w) + std::abs(f->m_nHeight - h);
                if (best < 0 || distance < bestDistance) best = i, bestDistance = distance;
            }
            // With no format of that depth, index 0 is the answer; -1 is left for an empty
            // document.
            return best >= 0 ? best : (doc->GetFormatCount() > 0 ? 0 : -1);
        };
        dialog->m_drawFormatItem = [](HDC dc, const RECT& item, CIconObject* format, BOOL selected) {
            DrawIconFormatListItem(format, dc, item.left, item.top, selected, 1, 0, 48, item.right - item.left,
                                   item.bottom - item.top);
        };
        // Cancel leaves before anything entered in the dialog is stored, so settings and custom
        // sizes keep their earlier values.
        if (RunNewFormatDialog(*dialog) != IDOK) return;
        choices.sizeIndex = dialog->m_sizeIndex;
        choices.depthIndex = dialog->m_depthIndex;
        if (!mac) {
            choices.customWidth = dialog->m_customWidth;
            choices.customHeight = dialog->m_customHeight;
            choices.square = dialog->m_square;
            AppSettings.compressVista256x256NewIcon = dialog->m_pngCompression ? 1 : 0;
        }
        choices.basedOnImage = dialog->m_basedOnImage ? 1 : 0;
        AppSettings.ditheringWhileCopyNewformatIcon = dialog->m_dithering ? 1 : 0;
        dither = dialog->m_dithering ? 1 : 0;
        // A source of -1 stands for a format that is not based on an existing picture.
        source = dialog->m_basedOnImage ? dialog->m_sourceIndex : -1;
        FormatOfIndexes(mac, choices.sizeIndex, choices.depthIndex, choices.customWidth, choices.customHeight, width,
                        height, depth);
        if (mac) {
            // At 128 x 128 a Mac format must have 32 bits. Answer 1 raises the depth and goes on,
            // any other answer reopens the dialog. Choosing 8 bits and agreeing thus yields 128 x
            // 128 at 32, while the remembered depth index still points to 8 bits.
            if (width == 128 && height == 128 && depth != 32) {
                if (ShowMessageDialogId(IDS_MAC_128_NEEDS_RGBA, kMessageKindQuestion) != 1) continue;
                depth = 32;
            } else if ((width == 256 || width == 512 || width == 1024) && width == height && depth != 32) {
                if (ShowMessageDialogId(IDS_MAC_256_NEEDS_RGBA, kMessageKindQuestion) != 1) continue;
                depth = 32;
            } else if (width == 16 && height == 12 && depth == 32) {
                ShowMessageDialogId(IDS_MAC_MINI_NO_RGBA, kMessageKindWarning);
                continue;
            }
        }
        // the editor holds formats of at most 1024 x 1024; the dialog allows larger custom sizes
        if (width > kMaxIconSide || height > kMaxIconSide) {
            ShowMessageDialogId(IDS_FORMAT_ABOVE_1024, kMessageKindWarning);
            continue;
        }
        break;
    }
    // Has to follow the depth correction above: a 128 x 128 choice raised from 8 to 32 bits must
    // be compared as 32 bits, or a duplicate could be added.
    const int existing = FindFormatBySize(width, height, depth);
    if (existing >= 0) {
        ShowFormatExists(doc->GetFormat(existing));
        SwitchToFormat(existing);
        return;
    }
    // The state belongs to the format that is current now, so it is saved before the set and the
    // index change.
    SaveFormatViewState();
    if (source >= doc->GetFormatCount()) source = -1;
    // On failure the command ends before the document is marked as modified.
    if (!doc->AddFormat(width, height, depth, source, dither)) return;
    AfterFormatSetChange(width, height, depth, TRUE);
}

void CIconView::OnCreateProposedFormat()
{
    CIconDoc* doc = GetDocument();
    if (!doc || !IsIcon() || IsFormatSetFixed()) return;
    NewFormatChoices& choices = g_newFormatChoices;
    int sizeIndex = 0, depthIndex = 0;
    // No dialog is shown here. If no proposed format is missing, the remembered choices are used
    // as they are, which may name an existing format; the search below then reports it and
    // switches to it.
    if (doc->FindMissingProposedFormat(sizeIndex, depthIndex)) {
        choices.sizeIndex = sizeIndex;
        choices.depthIndex = depthIndex;
    }
    int width = 0, height = 0, depth = 0;
    FormatOfIndexes(doc->m_macIcon, choices.sizeIndex, choices.depthIndex, choices.customWidth, choices.customHeight,
                    width, height, depth);
    const int existing = FindFormatBySize(width, height, depth);
    if (existing >= 0) {
        ShowFormatExists(doc->GetFormat(existing));
        SwitchToFormat(existing);
        return;
    }
    SaveFormatViewState();
    // The current format is the source picture. The final FALSE in the next call leaves the PNG
    // flags of the set untouched.
    if (!doc->AddFormat(width, height, depth, m_nCurrentFormat, AppSettings.ditheringWhileCopyNewformatIcon)) return;
    AfterFormatSetChange(width, height, depth, FALSE);
}

void CIconView::OnRemoveImageFormat()
{
    CIconDoc* doc = GetDocument();
    if (!doc || !IsIcon() || IsFormatSetFixed() || doc->GetFormatCount() <= 1) return;
    // The question and the refilled lists can move the focus, so it is noted here and given back
    // at the end, also when the user declines, provided the window still exists.
    HWND focus = ::GetFocus();
    CIconObject* format = GetCurrentFormat();
    if (format && AskRemoveFormat(format->m_strCaption)) {
        const int index = std::clamp(m_nCurrentFormat, 0, doc->GetFormatCount() - 1);
        // If the colour bar is attached to this view, it is detached before the format is deleted.
        // It is attached again further down, once m_nCurrentFormat names a living format; keep
        // that order.
        if (auto* bar = g_mainFrame ? dynamic_cast<CToolBarColors*>(g_mainFrame->m_pColorBar) : nullptr)
            if (bar->m_pIconView == static_cast<IColorBarIconView*>(this)) bar->SyncWithIconView(nullptr);
        // Removing the entry takes only the pointer out of the array; the object is freed
        // separately by the delete that follows.
        doc->m_formats.RemoveAt(index);
        delete format;
        doc->SetModifiedFlag(TRUE);
        UpdateModifiedIndicator();
        FillFormatList();
        RebuildFormatViewStates();
        // The index normally stays and now names the following format. Removing the last one steps
        // back: index 3 of 4 leaves three formats, so 2 becomes current. No view state is saved
        // beforehand, as it would be that of the deleted format.
        m_nCurrentFormat = std::min(index, doc->GetFormatCount() - 1);
        RestoreFormatViewState();
        if (auto* bar = g_mainFrame ? dynamic_cast<CToolBarColors*>(g_mainFrame->m_pColorBar) : nullptr)
            bar->SyncWithIconView(this);
        if (CComboBox* combo = GetFormatCombo()) combo->SetCurSel(m_nCurrentFormat);
        if (CListBox* list = GetFormatListBox()) list->SetCurSel(m_nCurrentFormat);
        FillLayerList();
        RefreshSidePreviews();
        UpdateStatusBar();
    }
    if (focus && ::IsWindow(focus)) ::SetFocus(focus);
}

// ------------------------------------------------------------------------------- PNG flag

void CIconView::OnTogglePngCompression()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || IsStrip()) return;
    // Both sides must reach 256, so 256 x 128 is refused with the message.
    // OnUpdateTogglePngCompression uses the same limit to enable the command.
    if (format->m_nWidth < 256 || format->m_nHeight < 256) {
        ShowMessageDialogId(IDS_PNG_NEEDS_256, kMessageKindInformation);
        return;
    }
    format->m_icon.m_bPngCompressed = format->m_icon.m_bPngCompressed ? 0 : 1;
    GetDocument()->SetModifiedFlag(TRUE);
    UpdateModifiedIndicator();
    RefreshSidePreviews();
}

void CIconView::OnUpdateTogglePngCompression(CCmdUI* pCmdUI)
{
    CIconObject* format = GetCurrentFormat();
    pCmdUI->Enable(format && format->m_nWidth >= 256 && format->m_nHeight >= 256);
    pCmdUI->SetCheck(format && format->m_icon.m_bPngCompressed);
}

// ----------------------------------------------------------------- images as new formats

void CIconView::OnImportImagesAsFormats()
{
    // Loads each chosen file, turns it into a format of the image's own size and depth, and adds
    // it unless an equal one exists. Files that cannot be used are skipped, and a message at the
    // end tells of them.
    CIconDoc* doc = GetDocument();
    CIconObject* current = GetCurrentFormat();
    if (!doc || !current || !IsIcon()) return;
    CStringArray files;
    if (!PromptImportImages(files) || files.GetSize() == 0) return;
    // Size and depth are noted because sorting the formats later changes the indexes; the current
    // format is found again by these values.
    const int noteWidth = current->m_nWidth, noteHeight = current->m_nHeight, noteDepth = current->m_nBitCount;
    const BOOL mac = doc->m_macIcon;
    HCURSOR oldCursor = ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
    int added = 0;
    {
        StatusProgressScope progress(files.GetSize() > 1, u"");
        for (INT_PTR i = 0; i < files.GetSize(); ++i) {
            progress.Step(static_cast<ULONGLONG>(i), static_cast<ULONGLONG>(files.GetSize()));
            CDIB image;
            image.Load(files[i]);
            // A file that did not load is passed over without a message here; it counts as skipped
            // in the comparison at the end.
            if (image.IsEmpty()) continue;
            const int depth = image.GetBitCount();
            // only the depths an image format can have
            if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) continue;
            // A DIB stored from top to bottom has a negative height, hence the absolute value.
            const int imageWidth = image.GetWidth(), imageHeight = std::abs(image.GetHeight());
            // Each side is limited on its own, so proportions are not kept: with a limit of 1024,
            // a 2000 x 900 image asks for a 1024 x 900 format.
            const int width = std::min(imageWidth, kMaxIconSide);
            const int height = std::min(imageHeight, kMaxIconSide);
            if (width <= 0 || height <= 0) continue;
            // Accepted images go straight into the document, so this also catches duplicates
            // within one import: of two 32 x 32 images with 24 bits, the second is skipped.
            if (FindFormatBySize(width, height, depth) >= 0) continue;
            if (mac && !IsMacIconFormat(width, height, depth)) continue;
            std::unique_ptr<CIconObject> format(new (std::nothrow) CIconObject(depth, width, height, 0, depth == 32, mac));
            if (!format) continue;
            if (depth == 32) {
                // A 32-bit image is passed on unchanged. Lower depths first go through a 32-bit
                // copy in which transparency can be expressed.
                format->SetFromDib(image.m_hDib, mac, AppSettings.applyDitheringToCreateIconFromImage, -1);
            } else {
                // the colour most corners share stands for transparency when it is a key colour
                const COLORREF winner = CornerVoteColor(image.m_hDib, imageWidth, imageHeight);
                // CLR_INVALID means the corners gave no winner. A winner that is not a key colour
                // is ordinary picture content, and the conversion then runs in the keep mode.
                const BOOL keyed = winner != CLR_INVALID && IsKeyColor(winner);
                HGLOBAL converted = ConvertDibTo32BitsWithTransparency(
                    image.m_hDib, keyed ? kTransparencyColorKey : kTransparencyKeep, keyed ? winner : 0);
                if (converted) {
                    // The converted block still belongs to this function after the call and is
                    // freed right away.
                    format->SetFromDib(converted, mac, TRUE, -1);
                    ::GlobalFree(converted);
                } else {
                    // If the conversion fails, the image is still imported, from its original data
                    // and without the key colour.
                    format->SetFromDib(image.m_hDib, mac, AppSettings.applyDitheringToCreateIconFromImage, -1);
                }
            }
            if (format->m_nWidth >= 256 && format->m_nHeight >= 256 && AppSettings.compressVista256x256NewIcon)
                format->m_icon.m_bPngCompressed = 1;
            try {
                doc->m_formats.Add(format.get());
            } catch (...) {
                continue;
            }
            // Ownership passes to the document only after Add has succeeded. Until then the smart
            // pointer deletes the format if the loop moves on.
            format.release();
            ++added;
        }
    }
    ::SetCursor(oldCursor);
    // Nothing was added, so the command ends before the view state, the order of the formats or
    // the modified flag is touched.
    if (added == 0) {
        ShowMessageDialogId(IDS_IMPORT_NONE_ADDED, kMessageKindError);
        return;
    }
    // New formats were appended at the end, so m_nCurrentFormat still names the old current format
    // here. After SortFormats it may not, so the saving has to come first.
    SaveFormatViewState();
    doc->SortFormats();
    FillFormatList();
    RebuildFormatViewStates();
    const int index = FindFormatBySize(noteWidth, noteHeight, noteDepth);
    m_nCurrentFormat = std::max(0, index);
    RestoreFormatViewState();
    if (CComboBox* combo = GetFormatCombo()) combo->SetCurSel(m_nCurrentFormat);
    if (CListBox* list = GetFormatListBox()) list->SetCurSel(m_nCurrentFormat);
    doc->SetModifiedFlag(TRUE);
    UpdateModifiedIndicator();
    RefreshSidePreviews();
    UpdateStatusBar();
    if (added < files.GetSize()) ShowMessageDialogId(IDS_IMPORT_SOME_SKIPPED, kMessageKindWarning);
}

// ------------------------------------------------------------------ current format from lists

void CIconView::OnFormatListSelChange()
{
    if (IsImageProject()) return;
    CListBox* list = IsStrip() ? GetStripListBox() : GetFormatListBox();
    if (!list) return;
    const int index = list->GetCurSel();
    CIconDoc* doc = GetDocument();
    // No selection gives a negative index and is ignored. Choosing the current format again also
    // ends here, which avoids a needless save and restore.
    if (!doc || index < 0 || index >= doc->GetFormatCount() || index == m_nCurrentFormat) return;
    if (IsStrip()) {
        // For a strip the index simply moves and the view is repainted, with no view state saved
        // or restored and no layer list filled.
        if (CComboBox* combo = GetFormatCombo()) combo->SetCurSel(index);
        m_nCurrentFormat = index;
        if (auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame())) frame->RefreshTitle();
        RefreshSidePreviews();
        Invalidate(FALSE);
    } else {
        if (CComboBox* combo = GetFormatCombo()) combo->SetCurSel(index);
        // Saving must see the old index and restoring the new one, so the assignment stands
        // between the two calls.
        SaveFormatViewState();
        m_nCurrentFormat = index;
        RestoreFormatViewState();
        FillLayerList();
        RefreshSidePreviews();
    }
    UpdateStatusBar();
}

void CIconView::OnLayerListSelChange()
{
    CListBox* list = GetPaneListBox();
    if (!list) return;
    const int count = list->GetCount();
    if (count <= 0) return;
    // Without a selection the row is -1 and becomes 0, the top layer.
    const int selected = std::clamp(list->GetCurSel(), 0, count - 1);
    // Rows run from the top layer down while layers are numbered from the bottom up. With three
    // layers, row 0 is layer 2 and row 2 is layer 0.
    const int layer = count - selected - 1;
    if (layer != m_nCurrentLayer) m_nCurrentLayer = layer;
}

void CIconView::FillLayerList()
{
    CListBox* list = GetPaneListBox();
    if (!list) return;
    list->ResetContent();
    CIconObject* format = GetCurrentFormat();
    if (!format) return;
    const INT_PTR count = format->m_layers.GetSize();
    // the top layer first
    for (INT_PTR i = count - 1; i >= 0; --i) list->SetItemDataPtr(list->AddString(u""), format->m_layers.GetLayer(i));
    if (count > 0) {
        // A current layer outside the range selects the top row here, but m_nCurrentLayer itself
        // keeps its value.
        const int layer = m_nCurrentLayer >= 0 && m_nCurrentLayer < count ? m_nCurrentLayer : static_cast<int>(count - 1);
        list->SetCurSel(static_cast<int>(count - 1 - layer));
    }
}

// ------------------------------------------------------------------- panes and local toolbar

void CIconView::OnToggleLocalToolbar()
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    if (!frame || !frame->m_pToolBar || !frame->m_pToolBar->m_hWnd) return;
    const BOOL show = !frame->m_pToolBar->IsWindowVisible();
    frame->ShowControlBar(frame->m_pToolBar, show, FALSE);
    // Image projects and the other document kinds remember the toolbar's visibility in separate
    // settings.
    if (IsImageProject())
        AppSettings.showImageToolBar = show ? 1 : 0;
    else
        AppSettings.showIcoToolBar = show ? 1 : 0;
    frame->RecalcLayout();
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void CIconView::OnUpdateToggleLocalToolbar(CCmdUI* pCmdUI)
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(frame && BarShown(frame->m_pToolBar));
}

// Shared by the format bar and the layer bar; the setting is passed by reference and receives the
// new state.
void CIconView::ToggleSideBar(CControlBar* bar, int& setting)
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    if (!frame || !bar || !bar->m_hWnd) return;
    const BOOL show = !bar->IsWindowVisible();
    // FALSE asks for no delay, so the bar's visibility has already changed when this returns.
    // OnToggleLayerBar relies on that when it tests the bar directly afterwards.
    frame->ShowControlBar(bar, show, FALSE);
    setting = show ? 1 : 0;
    // A bar that appears gets the focus in its list. When it is hidden, or has no list, the focus
    // goes to the view, so that it does not stay in a hidden window.
    CListBox* list = ListOf(bar);
    if (show && list && list->m_hWnd)
        list->SetFocus();
    else
        SetFocus();
    frame->RecalcLayout();
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void CIconView::DockSideBar(CControlBar* bar, BOOL left)
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    if (!frame || !bar || !bar->m_hWnd) return;
    // The old alignment, border and sizing bits are cleared first, since the new side's bits are
    // added with OR and would otherwise mix with them. The remaining style bits are kept.
    DWORD style = bar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_SIZE_DYNAMIC);
    bar->SetBarStyle(style | CQuelvarMDI::SideBarStyle(left, FALSE));
    if (auto* format = dynamic_cast<CFormatBar*>(bar)) format->m_bRightSide = left ? 0 : 1;
    if (auto* layers = dynamic_cast<CQveLayersBar*>(bar)) layers->m_bRightSide = left ? 0 : 1;
    // The frame places the bar first, and the list inside is laid out afterwards to fit the bar's
    // new area.
    frame->RecalcLayout();
    if (auto* side = dynamic_cast<CSidePaneBar*>(bar)) side->LayoutList();
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CIconView::OnToggleFormatBar()
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    if (!frame || !IsIcon()) return;
    ToggleSideBar(frame->m_pFormatBar, AppSettings.showIcoFormatBar);
}

void CIconView::OnUpdateToggleFormatBar(CCmdUI* pCmdUI)
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(IsIcon() && frame && BarShown(frame->m_pFormatBar));
}

void CIconView::OnFormatBarLeft()
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    if (!frame || !IsIcon() || frame->m_formatBarOnLeft) return;
    // The frame flag and the stored setting run in opposite senses: left is TRUE in the frame and
    // 0 in the setting, right is FALSE and 1. Change them together.
    frame->m_formatBarOnLeft = TRUE;
    AppSettings.posIcoFormatBar = 0;
    DockSideBar(frame->m_pFormatBar, TRUE);
}

void CIconView::OnFormatBarRight()
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    if (!frame || !IsIcon() || !frame->m_formatBarOnLeft) return;
    frame->m_formatBarOnLeft = FALSE;
    AppSettings.posIcoFormatBar = 1;
    DockSideBar(frame->m_pFormatBar, FALSE);
}

void CIconView::OnUpdateFormatBarSide(CCmdUI* pCmdUI)
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    pCmdUI->Enable(IsIcon() && frame && BarShown(frame->m_pFormatBar));
    const BOOL left = frame && frame->m_formatBarOnLeft;
    // One handler serves both side commands and checks the one that matches the current side, so
    // they behave like a pair of radio items.
    pCmdUI->SetCheck(pCmdUI->m_nID == ID_FORMATS_FORMAT_BAR_LEFT ? left : !left);
}

void CIconView::OnToggleLayerBar()
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    if (!frame) return;
    ToggleSideBar(frame->m_pLayersBar, AppSettings.showIcoLayerBar);
    // Filled only if the bar has just become visible, so that it shows the layers of the format
    // that is current now.
    if (BarShown(frame->m_pLayersBar)) FillLayerList();
}

void CIconView::OnUpdateToggleLayerBar(CCmdUI* pCmdUI)
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(frame && BarShown(frame->m_pLayersBar));
}

void CIconView::OnLayerBarLeft()
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    if (!frame || frame->m_layersBarOnLeft) return;
    frame->m_layersBarOnLeft = TRUE;
    AppSettings.posIcoLayerBar = 0;
    DockSideBar(frame->m_pLayersBar, TRUE);
}

void CIconView::OnLayerBarRight()
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    if (!frame || !frame->m_layersBarOnLeft) return;
    frame->m_layersBarOnLeft = FALSE;
    AppSettings.posIcoLayerBar = 1;
    DockSideBar(frame->m_pLayersBar, FALSE);
}

void CIconView::OnUpdateLayerBarSide(CCmdUI* pCmdUI)
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    pCmdUI->Enable(frame && BarShown(frame->m_pLayersBar));
    const BOOL left = frame && frame->m_layersBarOnLeft;
    pCmdUI->SetCheck(pCmdUI->m_nID == ID_FORMATS_LAYER_BAR_LEFT ? left : !left);
}

// ------------------------------------------------------------------------ drop-down buttons

void CIconView::ShowMenuButton(int menuNumber)
{
    SetFocus();
    HMENU menu = nullptr;
    // The call returns the popup to show and puts the menu that has to be destroyed into the
    // variable passed.
    if (HMENU popup = LoadContextMenu(menu, menuNumber)) {
        POINT cursor = {};
        ::GetCursorPos(&cursor);
        // The chosen command is sent to the main window; the view's own window takes its place if
        // there is none.
        CWnd* main = AfxGetMainWnd();
        ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, main ? main->m_hWnd : m_hWnd, nullptr);
    }
    // TrackPopupMenu returns only after the popup has closed, so the menu can be destroyed here.
    // This runs even if no popup was returned but a menu was loaded.
    if (menu) ::DestroyMenu(menu);
}

void CIconView::OnColorsMenuButton() { ShowMenuButton(IsIcon() ? 33 : 40); }

void CIconView::OnTransformMenuButton()
{
    // For an icon the button does nothing; this menu is for the other document kinds.
    if (!IsIcon()) ShowMenuButton(41);
}

void CIconView::OnExportMenuButton() { ShowMenuButton(34); }

// the filters: Last Filter, the twelve convolution filters and the Gaussian blur
void CIconView::OnFiltersMenuButton() { ShowMenuButton(35); }
