// The Librarian's commands that change how the right pane shows its content (view mode,
// previews, tips), in which order (sort key and direction, the name order of a library's icons),
// which items are selected (by pattern, all, none, inverted), which location is shown (Back and
// Forward) and what is printed.
#include "librarian/LibraryBar.h"
#include <algorithm>
#include <vector>
#include "browser/ExplorerDoc.h"
#include "common/DisplayScale.h"
#include "common/FileSpec.h"
#include "fx/CmdUI.h"
#include "fx/DocTemplate.h"
#include "fx/WaitCursor.h"
#include "fx/WinApp.h"
#include "globals/AppSettings.h"
#include "globals/IconDragState.h"
#include "iconlib/IconLibDoc.h"
#include "iconmodel/IconGroup.h"
#include "resources/iconlib_ids.h"
#include "resources/libview_ids.h"
#include "resources/printing_ids.h"
#include "resources/workers_ids.h"
#include "shell/dialogs/PrintOptionDialogs.h"
#include "shell/dialogs/RenameSelectDialogs.h"
#include "ui/MessageBox.h"
#include "resources/librarian_ids.h"

namespace {

// The sort keys of the sort commands.
int SortKeyOf(UINT id)
{
    // An id other than these three gives 0, the key of the name sort. The results are values of
    // m_nSortBy, so RunViewCommand uses them both to set the sort and to check the current one.
    switch (id) {
    case ID_LIBRARIAN_SORT_DATE: return 2;
    case ID_LIBRARIAN_SORT_TYPE: return 4;
    case ID_LIBRARIAN_SORT_SIZE: return 1;
    default: return 0;
    }
}

// Large icons take the default, 0. The result is a value of m_nViewMode and also the index into
// kViewBits in ApplyViewMode, so the two must change together.
int ViewModeOf(UINT id)
{
    switch (id) {
    case ID_LIBRARIAN_SMALL_ICONS: return 1;
    case ID_LIBRARIAN_LIST: return 2;
    case ID_LIBRARIAN_DETAILS: return 3;
    default: return 0;
    }
}

// Names in the order of the library's name sort: a name before no name, names by their UTF-16
// code units (upper case before lower case).
bool NameBefore(const CString& a, const CString& b)
{
    // Two empty names are equal, so neither comes before the other and the sort leaves them as
    // they stand.
    if (a.IsEmpty() || b.IsEmpty()) return !a.IsEmpty() && b.IsEmpty();
    const int n = (std::min)(a.GetLength(), b.GetLength());
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i];
    // Reached when one name begins the other or both are equal: "Icon" comes before "Icon2", and
    // equal names give false.
    return a.GetLength() < b.GetLength();
}

// The application's template of a document class (the icon library's, the file browser's).
CDocTemplate* TemplateOf(CRuntimeClass* docClass)
{
    CWinApp* app = AfxGetApp();
    if (!app) return nullptr;
    for (POSITION pos = app->GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* t = app->GetNextDocTemplate(pos);
        // The class pointers are compared, so only a template registered for exactly this document
        // class is found, not one for a derived class.
        if (t && t->m_pDocClass == docClass) return t;
    }
    return nullptr;
}

}  // namespace

// Set from the print dialog in both modes before the print request is raised: TRUE prints the
// selection, FALSE everything.
BOOL g_librarianPrintSelectedOnly = FALSE;
// The item size last accepted in the directory print dialog, offered again the next time;
// cancelling the dialog leaves it alone.
int g_librarianPrintItemSize = 1;

// ------------------------------------------------------------------------------ sorting

void CLibraryBar::SetFileListSort(int key, int order)
{
    // A library has no sort key: OnSortByName moves its icons themselves.
    if (m_libraryMode == 1) return;
    // Choosing the key and direction already in force does no work and causes no repaint.
    if (m_fileList.m_nSortBy == key && m_fileList.m_nSortOrder == order) return;
    m_fileList.m_nSortBy = key;
    m_fileList.m_nSortOrder = order;
    m_fileList.SetRedraw(FALSE);
    SortFileList();
    m_fileList.SetRedraw(TRUE);
    m_fileList.Invalidate();
}

// In folder mode this sets sort key 0 and keeps the direction. In library mode it takes the
// selected icons out of the list, orders them by name and puts them back as one block where the
// first of them stood; icons that are not selected keep their order among themselves.
void CLibraryBar::OnSortByName()
{
    if (m_libraryMode != 1) {
        SetFileListSort(0, m_fileList.m_nSortOrder);
        return;
    }
    if (!m_iconList.m_hWnd || !m_iconList.IsWindowEnabled()) return;
    std::vector<int> selected = m_iconList.GetSelectedIndexes();
    // One icon alone cannot be sorted, so the user is asked whether to sort the whole library; any
    // answer but Yes leaves list and selection as they were.
    if (selected.size() == 1) {
        CString question;
        question.LoadString(IDS_SORT_ALL_QUESTION);
        if (AppMessageBoxText(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        m_iconList.SelectAllItems(TRUE);
        selected = m_iconList.GetSelectedIndexes();
    }
    if (selected.empty()) return;
    // The indexes must ascend: the deletion below runs through them backwards, and front() has to
    // be the topmost one.
    std::sort(selected.begin(), selected.end());
    m_iconList.SendMessage(WM_SETREDRAW, FALSE);
    // the icons move (they keep their serial numbers, which open editors know them by)
    std::vector<CIconGroup*> copies;
    for (int index : selected)
        if (CIconGroup* icon = m_iconList.GetGroup(index)) copies.push_back(icon);
    // The icons must outlive the deletion of their rows, because the same pointers are inserted
    // again below. The flag is lowered right afterwards so that later deletions are handled as
    // usual.
    m_iconList.m_keepItems = TRUE;
    // Going from the last row to the first keeps the remaining indexes valid; deleting row 2 first
    // would turn row 5 into row 4.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) m_iconList.DeleteString(*it);
    m_iconList.m_keepItems = FALSE;
    // neighbours change places only when out of order: equal names keep theirs
    for (size_t end = copies.size(); end > 1; --end)
        for (size_t i = 0; i + 1 < end; ++i)
            if (NameBefore(copies[i + 1]->m_strName, copies[i]->m_strName)) std::swap(copies[i], copies[i + 1]);
    // No selected row lies above this one, so its index still holds after the deletions. Rows 2, 5
    // and 7 come back as 2, 3 and 4.
    const int first = selected.front();
    for (size_t i = 0; i < copies.size(); ++i) {
        const int at = first + static_cast<int>(i);
        // The list box reports failure with a negative value. The icon is then in no list, so it
        // is freed here.
        if (m_iconList.SendMessage(LB_INSERTSTRING, at, reinterpret_cast<LPARAM>(copies[i])) < 0) {
            delete copies[i];
            continue;
        }
        m_iconList.SetSel(at, TRUE);
    }
    m_iconList.SetCaretIndex(first);
    m_iconList.SendMessage(WM_SETREDRAW, TRUE);
    m_iconList.Invalidate();
    // the order of the icons is the library's: it has to be written back
    m_libraryModified = true;
}

// ------------------------------------------------------------------------------ view mode

void CLibraryBar::ApplyViewMode(int mode)
{
    // The mode indexes kViewBits, which has four entries, so a value out of range is brought to
    // the nearest end: 7 becomes 3.
    mode = std::clamp(mode, 0, 3);
    m_fileList.m_nViewMode = mode;
    AppSettings.librarianThumbnailSize = mode;
    // Without a window the mode is still stored in the list object and the settings; only the work
    // on the control is left out.
    if (!m_fileList.m_hWnd) return;
    CSlotWaitCursor wait;
    m_fileList.SetRedraw(FALSE);
    // Modes 0 and 1 share LVS_ICON. What tells them apart is the image list and the spacing set
    // below, so those must be set even when the style does not change.
    static const DWORD kViewBits[4] = {LVS_ICON, LVS_ICON, LVS_LIST, LVS_REPORT};
    m_fileList.ModifyStyle(LVS_TYPEMASK, kViewBits[mode]);
    if (mode == 0) {
        m_fileList.SetImageList(&m_fileList.m_imlThumbs, LVSIL_NORMAL);
        // This flag has to agree with the image list just set: 1 for the thumbnails, 0 for
        // m_imlLarge.
        m_fileList.m_bThumbImageList = 1;
        m_fileList.SetIconSpacing(ScaleByDpi(82), ScaleByDpi(124));
        m_fileList.Arrange(LVA_DEFAULT);
    } else if (mode == 1) {
        m_fileList.SetImageList(&m_fileList.m_imlLarge, LVSIL_NORMAL);
        m_fileList.m_bThumbImageList = 0;
        m_fileList.SetIconSpacing(ScaleByDpi(68), ScaleByDpi(70));
        m_fileList.Arrange(LVA_ALIGNTOP);
        m_fileList.RebuildItems();
    } else {
        m_fileList.SetImageList(&m_fileList.m_imlLarge, LVSIL_NORMAL);
        m_fileList.m_bThumbImageList = 0;
    }
    // small icons keep the order the list has
    if (mode != 1) SortFileList();
    m_fileList.SetRedraw(TRUE);
    m_fileList.Invalidate();
}

// ------------------------------------------------------------------------------ selection

void CLibraryBar::FinishSelectionChange()
{
    // The parent entry is looked for in row 0 alone. Its selection is removed here so that each
    // selection command ends without it, whatever its own loop did.
    if (m_fileList.GetItemCount() > 0) {
        const CExplorerElement* first = m_fileList.GetElement(0);
        if (first && (first->m_nFlags & ELEMENT_PARENT)) m_fileList.SetItemState(0, 0, LVIS_SELECTED);
    }
    m_fileList.SetFocus();
}

// Asks for a pattern and selects or unselects the files whose names match it. Both directions
// share the history handling and the loop; only selecting can replace the old selection.
void CLibraryBar::SelectByPattern(BOOL select)
{
    // The reference is to the list in the settings, so the changes made below are kept there.
    CStringArray& history = select ? static_cast<CStringArray&>(AppSettings.selectFilterList)
                                   : static_cast<CStringArray&>(AppSettings.unselectFilterList);
    CString pattern;
    BOOL replace = FALSE;
    INT_PTR answer = IDCANCEL;
    if (select) {
        CDialSelect dialog(AfxGetMainWnd());
        // The dialog opens with the most recently used pattern, or an empty one when the history
        // is empty.
        dialog.m_pattern = history.GetSize() ? history[0] : CString();
        dialog.m_replaceSelection = TRUE;
        answer = dialog.DoModal();
        pattern = dialog.m_pattern;
        replace = dialog.m_replaceSelection;
    } else {
        CDialUnselect dialog(AfxGetMainWnd());
        dialog.m_pattern = history.GetSize() ? history[0] : CString();
        answer = dialog.DoModal();
        pattern = dialog.m_pattern;
    }
    if (answer == IDOK) {
        // the pattern goes to the front of its history
        if (!history.GetSize() || history[0] != pattern) {
            // An older copy is taken out first, so a repeated pattern moves up instead of
            // appearing twice: with a, b, c in the history, entering c gives c, a, b.
            for (INT_PTR i = 0; i < history.GetSize(); ++i)
                if (history[i] == pattern) {
                    history.RemoveAt(i);
                    break;
                }
            history.InsertAt(0, pattern);
        }
        int firstMatch = -1;
        const int count = m_fileList.GetItemCount();
        m_fileList.SetRedraw(FALSE);
        for (int i = 0; i < count; ++i) {
            const CExplorerElement* e = m_fileList.GetElement(i);
            if (!e) continue;
            // This comes before the type and name tests, so folders and files that do not match
            // lose their selection too. Without replacement, matches are added to what is already
            // selected.
            if (select && replace) m_fileList.SetItemState(i, 0, LVIS_SELECTED);
            // folders and the parent entry never match
            if (!(e->m_nFlags & ELEMENT_FILE) || (e->m_nFlags & (ELEMENT_FOLDER | ELEMENT_PARENT))) continue;
            // In the trash list the pattern is compared with the original name of the entry, not
            // with m_strName.
            const CString& name = m_fileList.m_bTrashList ? e->m_strOrigName : e->m_strName;
            if (!MatchFileSpec(name, pattern)) continue;
            m_fileList.SetItemState(i, select ? LVIS_SELECTED : 0, LVIS_SELECTED);
            if (firstMatch < 0) firstMatch = i;
        }
        if (firstMatch >= 0) {
            // The focus and the view go to the first match in list order, also when unselecting.
            m_fileList.SetItemState(firstMatch, LVIS_FOCUSED, LVIS_FOCUSED);
            m_fileList.EnsureVisible(firstMatch, FALSE);
        }
        m_fileList.SetRedraw(TRUE);
        m_fileList.Invalidate();
        if (firstMatch < 0) AppMessageBox(IDS_NO_MATCH_FOUND, MB_ICONINFORMATION);
    }
    // Runs after a cancelled dialog as well, so the list gets the focus back either way.
    FinishSelectionChange();
}

void CLibraryBar::OnSelectAll()
{
    if (m_libraryMode == 1) {
        if (!m_iconList.m_hWnd || !m_iconList.IsWindowEnabled()) return;
        m_iconList.SelectAllItems(TRUE);
        m_iconList.SetFocus();
        return;
    }
    const int count = m_fileList.GetItemCount();
    m_fileList.SetRedraw(FALSE);
    for (int i = 0; i < count; ++i) {
        const CExplorerElement* e = m_fileList.GetElement(i);
        if (!e) continue;
        // Folders and the parent entry are actively unselected, not just passed over, so a folder
        // selected earlier does not remain in the selection.
        const BOOL file = (e->m_nFlags & ELEMENT_FILE) && !(e->m_nFlags & (ELEMENT_FOLDER | ELEMENT_PARENT));
        m_fileList.SetItemState(i, file ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    FinishSelectionChange();
    m_fileList.SetRedraw(TRUE);
    m_fileList.Invalidate();
}

// One loop serves two commands: without invert every element gets the unselected state, with
// invert each one but the parent entry gets the opposite of its own. Unlike Select All, inverting
// can select folders.
void CLibraryBar::ChangeAllSelections(BOOL invert)
{
    const int count = m_fileList.GetItemCount();
    m_fileList.SetRedraw(FALSE);
    for (int i = 0; i < count; ++i) {
        const CExplorerElement* e = m_fileList.GetElement(i);
        if (!e) continue;
        BOOL selected = FALSE;
        if (invert && !(e->m_nFlags & ELEMENT_PARENT)) selected = !(m_fileList.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED);
        m_fileList.SetItemState(i, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    FinishSelectionChange();
    m_fileList.SetRedraw(TRUE);
    m_fileList.Invalidate();
}

// ------------------------------------------------------------------------------ history

void CLibraryBar::OnHistoryStep(int step)
{
    const int target = m_historyPos + step;
    // A negative position means that there is no current entry. With 3 entries and position 2, a
    // step of 1 gives target 3 and is refused, so the position never leaves the list.
    if (m_historyPos < 0 || target < 0 || target >= m_history.GetSize()) return;
    m_historyPos = target;
    // the next idle update loads the entry at once and adds no history entry
    m_historyNavigating = true;
    // The position and the flag are set before the tree selection changes, so code that reacts to
    // the change already finds them in place.
    SelectTreePath(m_history[m_historyPos]);
    m_changeTime = 1;
}

// ------------------------------------------------------------------------------ printing

void CLibraryBar::OnPrintLibrarian()
{
    // The trash is not printed, in either mode.
    if (!m_tree.m_hWnd || m_tree.GetItemKind(m_tree.GetSelectedItem()) == kLibNodeTrash) return;
    if (m_libraryMode == 1) {
        if (!m_iconList.m_hWnd || !m_iconList.IsWindowEnabled()) return;
        if (m_iconList.GetCount() == 0) {
            AppMessageBox(IDS_LIBVIEW_LIBRARY_EMPTY, MB_ICONERROR);
            return;
        }
        const std::vector<int> selected = m_iconList.GetSelectedIndexes();
        CDialPrintIconLibrary dialog(AfxGetMainWnd());
        // The dialog starts on the selection only from two icons up; a single selected icon starts
        // it on the whole library.
        dialog.m_selection = selected.size() > 1 ? 1 : 0;
        dialog.m_printHeaderFooter = AppSettings.printHeaderFooter != 0;
        dialog.m_header = AppSettings.headerString;
        dialog.m_footer = AppSettings.footerString;
        if (dialog.DoModal() != IDOK) return;
        g_librarianPrintSelectedOnly = dialog.m_selection == 1;
        // Header and footer settings are shared with the directory dialog below, so a change
        // accepted in one appears in the other.
        AppSettings.printHeaderFooter = dialog.m_printHeaderFooter ? 1 : 0;
        AppSettings.headerString = dialog.m_header;
        AppSettings.footerString = dialog.m_footer;
        // the library template's new document prints the Librarian's icons and closes
        g_librarianPrintRequest = TRUE;
        CDocTemplate* libraries = TemplateOf(RUNTIME_CLASS(CFileIclDoc));
        // The request is raised before the document is opened because the document has to find it
        // then. If the opening fails it is withdrawn, or the next document opened would take it
        // for its own.
        if (!libraries || !libraries->OpenDocumentFile(nullptr)) g_librarianPrintRequest = FALSE;
        return;
    }
    const int count = m_fileList.GetItemCount();
    int selectedCount = 0;
    for (int i = m_fileList.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_fileList.GetNextItem(i, LVNI_SELECTED)) ++selectedCount;
    CDialPrintDirectory dialog(AfxGetMainWnd());
    dialog.m_selection = selectedCount > 1 ? 1 : 0;
    dialog.m_itemSize = g_librarianPrintItemSize;
    dialog.m_printHeaderFooter = AppSettings.printHeaderFooter != 0;
    dialog.m_header = AppSettings.headerString;
    dialog.m_footer = AppSettings.footerString;
    m_fileList.SetFocus();
    if (dialog.DoModal() != IDOK) return;
    g_librarianPrintSelectedOnly = dialog.m_selection == 1;
    g_librarianPrintItemSize = dialog.m_itemSize;
    AppSettings.printHeaderFooter = dialog.m_printHeaderFooter ? 1 : 0;
    AppSettings.headerString = dialog.m_header;
    AppSettings.footerString = dialog.m_footer;
    // what there is to print
    int fileItems = 0;
    // Names from an earlier print must not mix with those of this one.
    g_librarianPrintNames.RemoveAll();
    for (int i = 0; i < count; ++i) {
        const CExplorerElement* e = m_fileList.GetElement(i);
        if (!e || !(e->m_nFlags & ELEMENT_FILE) || (e->m_nFlags & (ELEMENT_FOLDER | ELEMENT_PARENT))) continue;
        const BOOL selected = (m_fileList.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        // When everything is printed, unselected files are counted too, but only the selected ones
        // have their names stored below.
        if (g_librarianPrintSelectedOnly && !selected) continue;
        ++fileItems;
        // the selected names are selected again in the printing list
        if (selected) g_librarianPrintNames.Add(e->m_strName);
    }
    m_fileList.SetFocus();
    // Possible although rows are selected: two selected folders, printed as a selection, give 0
    // files, and the message appears instead of a document being opened.
    if (fileItems == 0) {
        g_librarianPrintNames.RemoveAll();
        AppMessageBox(IDS_NO_ITEM_TO_PRINT, MB_ICONERROR);
        return;
    }
    g_librarianPrintRequest = TRUE;
    CDocTemplate* browsers = TemplateOf(RUNTIME_CLASS(CExplorerDoc));
    // On failure both the request and the names are taken back, since no document will use them.
    if (!browsers || !browsers->OpenDocumentFile(nullptr)) {
        g_librarianPrintRequest = FALSE;
        g_librarianPrintNames.RemoveAll();
    }
}

// ------------------------------------------------------------------------------ the table

BOOL CLibraryBar::RunViewCommand(UINT id, CCmdUI* pCmdUI)
{
    const BOOL folderMode = m_libraryMode == 0;
    const BOOL iconListUsable = m_libraryMode == 1 && m_iconList.m_hWnd && m_iconList.IsWindowEnabled();
    // This stays 0 in library mode, so conditions on items also rule out that mode.
    const int items = folderMode && m_fileList.m_hWnd ? m_fileList.GetItemCount() : 0;
    // With pCmdUI the call only sets the enabled and checked state of the command; without it the
    // command is carried out. TRUE means that the id belongs to this table, even if the mode let
    // nothing happen, and FALSE that it does not.
    switch (id) {
    case ID_LIBRARIAN_SORT_DATE:
    case ID_LIBRARIAN_SORT_TYPE:
    case ID_LIBRARIAN_SORT_SIZE:
        if (pCmdUI) {
            pCmdUI->Enable(folderMode);
            pCmdUI->SetCheck(folderMode && m_fileList.m_nSortBy == SortKeyOf(id));
        } else if (folderMode) {
            // A new key keeps the current direction, just as the direction commands below keep the
            // current key.
            SetFileListSort(SortKeyOf(id), m_fileList.m_nSortOrder);
        }
        return TRUE;
    case ID_LIBRARIAN_SORT_NAME:
        if (pCmdUI) {
            // In library mode the command is available once there are icons, but is never shown as
            // checked, since sorting there is a single act and not a lasting setting.
            pCmdUI->Enable(folderMode || (iconListUsable && m_iconList.GetCount() > 0));
            pCmdUI->SetCheck(folderMode && m_fileList.m_nSortBy == 0);
        } else {
            OnSortByName();
        }
        return TRUE;
    case ID_LIBRARIAN_SORT_DESCENDING:
    case ID_LIBRARIAN_SORT_ASCENDING: {
        const int order = id == ID_LIBRARIAN_SORT_DESCENDING ? 1 : 0;
        if (pCmdUI) {
            pCmdUI->Enable(folderMode);
            pCmdUI->SetCheck(folderMode && m_fileList.m_nSortOrder == order);
        } else if (folderMode) {
            SetFileListSort(m_fileList.m_nSortBy, order);
        }
        return TRUE;
    }
    case ID_LIBRARIAN_LARGE_ICONS:
    case ID_LIBRARIAN_SMALL_ICONS:
    case ID_LIBRARIAN_LIST:
    case ID_LIBRARIAN_DETAILS:
        if (pCmdUI) {
            pCmdUI->Enable(folderMode);
            // Checking the mode here also spares the list a needless rebuild when the current view
            // is chosen again, because ApplyViewMode itself does not compare.
            pCmdUI->SetCheck(folderMode && m_fileList.m_nViewMode == ViewModeOf(id));
        } else if (folderMode && m_fileList.m_nViewMode != ViewModeOf(id)) {
            ApplyViewMode(ViewModeOf(id));
        }
        return TRUE;
    case ID_LIBRARIAN_PREVIEW:
        if (pCmdUI) {
            pCmdUI->Enable(folderMode && m_selFileCount > 0);
        } else if (folderMode) {
            // built one per tick like the automatic previews
            m_fileList.m_bPreviewSelection = 1;
            // The list may already count as finished; clearing the flag makes it look for missing
            // previews again.
            m_fileList.m_bPreviewsComplete = 0;
        }
        return TRUE;
    case ID_LIBRARIAN_AUTO_PREVIEW:
        if (pCmdUI) {
            pCmdUI->Enable(folderMode);
            // The check mark shows the setting in library mode too, where the command is disabled.
            pCmdUI->SetCheck(m_fileList.m_bAutoPreview != 0);
        } else if (folderMode) {
            m_fileList.m_bAutoPreview = !m_fileList.m_bAutoPreview;
            m_fileList.m_bPreviewsComplete = 0;
            AppSettings.librarianAutoPreview = m_fileList.m_bAutoPreview ? 1 : 0;
        }
        return TRUE;
    case ID_LIBRARIAN_INFO_TIPS:
        if (pCmdUI) {
            pCmdUI->Enable(TRUE);
            pCmdUI->SetCheck(m_fileList.m_bShowToolTips != 0);
        } else {
            // Tips can be switched in both modes, so this command does not test folderMode.
            m_fileList.m_bShowToolTips = !m_fileList.m_bShowToolTips;
            AppSettings.librarianShowToolTips = m_fileList.m_bShowToolTips ? 1 : 0;
        }
        return TRUE;
    case ID_LIBRARIAN_SELECT:
    case ID_LIBRARIAN_UNSELECT:
    case ID_LIBRARIAN_UNSELECT_ALL:
    case ID_LIBRARIAN_INVERT_SELECTION:
        if (pCmdUI) {
            pCmdUI->Enable(items > 0);
        } else if (folderMode && items > 0) {
            // With nothing selected, the two unselect commands do nothing, and no pattern is asked
            // for.
            const BOOL anySelected = m_fileList.GetNextItem(-1, LVNI_SELECTED) >= 0;
            if (id == ID_LIBRARIAN_SELECT) SelectByPattern(TRUE);
            else if (id == ID_LIBRARIAN_UNSELECT && anySelected) SelectByPattern(FALSE);
            else if (id == ID_LIBRARIAN_UNSELECT_ALL && anySelected) ChangeAllSelections(FALSE);
            else if (id == ID_LIBRARIAN_INVERT_SELECTION) ChangeAllSelections(TRUE);
        }
        return TRUE;
    case ID_LIBRARIAN_SELECT_ALL:
    case ID_LIBRARIAN_SELECT_ALL_CTRL_A:
        if (pCmdUI) pCmdUI->Enable(items > 0 || (iconListUsable && m_iconList.GetCount() > 0));
        else OnSelectAll();
        return TRUE;
    case ID_LIBRARIAN_BACK:
        if (pCmdUI) pCmdUI->Enable(m_historyPos > 0);
        else OnHistoryStep(-1);
        return TRUE;
    case ID_LIBRARIAN_FORWARD:
        // The last entry has nothing after it: with 3 entries, position 1 enables the command and
        // position 2 does not.
        if (pCmdUI) pCmdUI->Enable(m_historyPos >= 0 && m_historyPos < m_history.GetSize() - 1);
        else OnHistoryStep(1);
        return TRUE;
    case ID_LIBRARIAN_PRINT: {
        // The same trash test stands in OnPrintLibrarian, which checks again because the command
        // can arrive without a state update before it.
        const BOOL trash = m_tree.m_hWnd && m_tree.GetItemKind(m_tree.GetSelectedItem()) == kLibNodeTrash;
        if (pCmdUI) pCmdUI->Enable(!trash && (items > 0 || iconListUsable));
        else OnPrintLibrarian();
        return TRUE;
    }
    default:
        return FALSE;
    }
}
