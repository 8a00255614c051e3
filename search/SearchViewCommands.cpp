// The found-files view's keys, list notifications, tips and commands.
#include "search/SearchView.h"
#include "browser/FileClipboard.h"
#include "browser/FileCommands.h"
#include "browser/NewProjects.h"
#include "browser/SnapshotCommand.h"
#include "common/FileKinds.h"
#include "common/TextFormats.h"
#include "fx/CmdUI.h"
#include "fx/WaitCursor.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/searches_ids.h"
#include "search/SearchDialogs.h"
#include "search/SearchLinks.h"
#include "shell/MainFrameLinks.h"

namespace {

// Commands the view posts or handles by number.
enum : UINT {
    kCmdAddToLibrarian = 32770,
    kCmdAutoFullScreen = 32805,
    kCmdAutoPreview = 32807,
    kCmdCopy = 32833,
    kCmdCut = 32836,
    kCmdDelete = 32841,
    kCmdPrint = 32900,
    kCmdProperties = 32979,
    kCmdHide = 33008,
    kCmdOpenItem = 33035,
    kCmdOpenItemFullScreen = 33036,
    kCmdPreview = 33096,
    kCmdExport = 33143,
    kCmdSelectPattern = 33146,
    kCmdSelectAllKeypad = 33149,
    kCmdSelectAll = 33152,
    kCmdInvertSelection = 33154,
    kCmdSelectionMenu = 33157,
    kCmdShowGrid = 33182,
    kCmdSortDate = 33195,
    kCmdSortType = 33197,
    kCmdSortName = 33199,
    kCmdSortSize = 33201,
    kCmdSortDescending = 33203,
    kCmdSortAscending = 33205,
    kCmdUnselectPattern = 33237,
    kCmdUnselectAll = 33240,
    kCmdLocalToolbar = 33259,
    kCmdDetails = 33262,
    kCmdLargeIcons = 33264,
    kCmdList = 33266,
    kCmdSmallIcons = 33268,
    kCmdSnapshot = 33303,
    kCmdNewLibrary = 33308,
    kCmdNewWindowsProject = 33337,
    kCmdNewMacProject = 33342,
    kCmdPrintDirect = 57607,
    kCmdPrintPreview = 57609,
    kCmdShowLibrarian = 33254,
    kCmdEditExternal = 32884,
    kCmdHideNoIconFiles = 33258,
};

int SortKeyOf(UINT id)
{
    switch (id) {
    case kCmdSortName: return 0;
    case kCmdSortType: return 1;
    case kCmdSortSize: return 2;
    default: return 3;
    }
}

int ModeOf(UINT id)
{
    switch (id) {
    case kCmdLargeIcons: return 0;
    case kCmdSmallIcons: return 1;
    case kCmdList: return 2;
    default: return 3;
    }
}

// The folder part of a path, without the Librarian root when it begins with it.
CString TipFolder(const CString& path)
{
    const int slash = path.ReverseFind(u'\\');
    CString folder = slash >= 0 ? path.Left(slash) : CString();
    const CString& root = g_librarianFolder;
    if (!root.IsEmpty() && folder.GetLength() + 1 >= root.GetLength()) {
        const CString withSlash = folder + u"\\";
        if (withSlash.Left(root.GetLength()).CompareNoCase(root) == 0) {
            folder = withSlash.Mid(root.GetLength());
            if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == u'\\') folder = folder.Left(folder.GetLength() - 1);
        }
    }
    return folder;
}

BOOL KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

void PathsOf(const CString& folder, const CStringArray& names, CStringArray& paths)
{
    paths.RemoveAll();
    for (INT_PTR i = 0; i < names.GetSize(); ++i) paths.Add(folder + names[i]);
}

// The selected items of the list as the file commands take them.
FileItemList SelectedItems(CExplorerListCtrl& list)
{
    return list.m_hWnd ? GetSelectedFileItems(list.m_hWnd) : FileItemList();
}

}  // namespace

BEGIN_MESSAGE_MAP(CSearchView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_QV_REALIZEPALETTE, OnRealizePalette)
    ON_COMMAND_RANGE(kCmdSortDate, kCmdSortDate, OnSortCommand)
    ON_COMMAND_RANGE(kCmdSortType, kCmdSortType, OnSortCommand)
    ON_COMMAND_RANGE(kCmdSortName, kCmdSortName, OnSortCommand)
    ON_COMMAND_RANGE(kCmdSortSize, kCmdSortSize, OnSortCommand)
    ON_COMMAND_RANGE(kCmdSortDescending, kCmdSortDescending, OnSortCommand)
    ON_COMMAND_RANGE(kCmdSortAscending, kCmdSortAscending, OnSortCommand)
    ON_UPDATE_COMMAND_UI(kCmdSortDate, OnUpdateSortCommand)
    ON_UPDATE_COMMAND_UI(kCmdSortType, OnUpdateSortCommand)
    ON_UPDATE_COMMAND_UI(kCmdSortName, OnUpdateSortCommand)
    ON_UPDATE_COMMAND_UI(kCmdSortSize, OnUpdateSortCommand)
    ON_UPDATE_COMMAND_UI(kCmdSortDescending, OnUpdateSortCommand)
    ON_UPDATE_COMMAND_UI(kCmdSortAscending, OnUpdateSortCommand)
    ON_COMMAND_RANGE(kCmdDetails, kCmdDetails, OnDisplayMode)
    ON_COMMAND_RANGE(kCmdLargeIcons, kCmdLargeIcons, OnDisplayMode)
    ON_COMMAND_RANGE(kCmdList, kCmdList, OnDisplayMode)
    ON_COMMAND_RANGE(kCmdSmallIcons, kCmdSmallIcons, OnDisplayMode)
    ON_UPDATE_COMMAND_UI(kCmdDetails, OnUpdateDisplayMode)
    ON_UPDATE_COMMAND_UI(kCmdLargeIcons, OnUpdateDisplayMode)
    ON_UPDATE_COMMAND_UI(kCmdList, OnUpdateDisplayMode)
    ON_UPDATE_COMMAND_UI(kCmdSmallIcons, OnUpdateDisplayMode)
    ON_COMMAND(kCmdAutoPreview, OnAutoPreview)
    ON_UPDATE_COMMAND_UI(kCmdAutoPreview, OnUpdateAutoPreview)
    ON_COMMAND(kCmdAutoFullScreen, OnAutoFullScreen)
    ON_UPDATE_COMMAND_UI(kCmdAutoFullScreen, OnUpdateAutoFullScreen)
    ON_COMMAND(kCmdShowGrid, OnShowGrid)
    ON_UPDATE_COMMAND_UI(kCmdShowGrid, OnUpdateShowGrid)
    ON_COMMAND(kCmdPreview, OnPreview)
    ON_UPDATE_COMMAND_UI(kCmdPreview, OnUpdateNeedsFiles)
    ON_COMMAND(kCmdOpenItem, OnOpenItem)
    ON_UPDATE_COMMAND_UI(kCmdOpenItem, OnUpdateNeedsFiles)
    ON_COMMAND(kCmdOpenItemFullScreen, OnOpenItemFullScreen)
    ON_UPDATE_COMMAND_UI(kCmdOpenItemFullScreen, OnUpdateNeedsFiles)
    ON_COMMAND(kCmdProperties, OnItemProperties)
    ON_UPDATE_COMMAND_UI(kCmdProperties, OnUpdateNeedsFiles)
    ON_COMMAND(kCmdLocalToolbar, OnToggleLocalToolbar)
    ON_UPDATE_COMMAND_UI(kCmdLocalToolbar, OnUpdateToggleLocalToolbar)
    ON_COMMAND(kCmdHide, OnToggleLocalToolbar)
    ON_UPDATE_COMMAND_UI(kCmdHide, OnUpdateAlways)
    ON_COMMAND(kCmdSelectAll, OnSelectAll)
    ON_COMMAND(kCmdSelectAllKeypad, OnSelectAll)
    ON_COMMAND(kCmdInvertSelection, OnInvertSelection)
    ON_COMMAND(kCmdUnselectAll, OnUnselectAll)
    ON_UPDATE_COMMAND_UI(kCmdSelectAll, OnUpdateListNotEmpty)
    ON_UPDATE_COMMAND_UI(kCmdSelectAllKeypad, OnUpdateListNotEmpty)
    ON_UPDATE_COMMAND_UI(kCmdInvertSelection, OnUpdateListNotEmpty)
    ON_UPDATE_COMMAND_UI(kCmdUnselectAll, OnUpdateListNotEmpty)
    ON_COMMAND(kCmdExport, OnExport)
    ON_UPDATE_COMMAND_UI(kCmdExport, OnUpdateExport)
    ON_COMMAND(kCmdAddToLibrarian, OnAddToLibrarian)
    ON_UPDATE_COMMAND_UI(kCmdAddToLibrarian, OnUpdateAddToLibrarian)
    ON_COMMAND(kCmdDelete, OnDelete)
    ON_UPDATE_COMMAND_UI(kCmdDelete, OnUpdateDelete)
    // the file-list commands shared with the file browser
    ON_COMMAND(kCmdCopy, OnCopyFiles)
    ON_UPDATE_COMMAND_UI(kCmdCopy, OnUpdateNeedsFiles)
    ON_COMMAND(kCmdSelectPattern, OnSelectByPattern)
    ON_COMMAND(kCmdUnselectPattern, OnUnselectByPattern)
    ON_UPDATE_COMMAND_UI(kCmdSelectPattern, OnUpdateListNotEmpty)
    ON_UPDATE_COMMAND_UI(kCmdUnselectPattern, OnUpdateListNotEmpty)
    ON_COMMAND(kCmdSelectionMenu, OnSelectionMenu)
    ON_UPDATE_COMMAND_UI(kCmdSelectionMenu, OnUpdateAlways)
    ON_COMMAND_RANGE(kCmdPrint, kCmdPrint, OnPrintCommand)
    ON_COMMAND_RANGE(kCmdPrintPreview, kCmdPrintPreview, OnPrintCommand)
    ON_COMMAND_RANGE(kCmdPrintDirect, kCmdPrintDirect, OnPrintCommand)
    ON_UPDATE_COMMAND_UI(kCmdPrint, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(kCmdPrintPreview, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(kCmdPrintDirect, OnUpdateAlways)
    ON_COMMAND(kCmdSnapshot, OnCreateIconSnapshot)
    ON_COMMAND(kCmdNewLibrary, OnNewLibraryFromSelection)
    ON_COMMAND(kCmdNewWindowsProject, OnNewWindowsIconFromImage)
    ON_COMMAND(kCmdNewMacProject, OnNewMacIconFromImage)
    ON_UPDATE_COMMAND_UI(kCmdSnapshot, OnUpdateNeedsFiles)
    ON_UPDATE_COMMAND_UI(kCmdNewLibrary, OnUpdateNeedsFiles)
    ON_UPDATE_COMMAND_UI(kCmdNewWindowsProject, OnUpdateNeedsFiles)
    ON_UPDATE_COMMAND_UI(kCmdNewMacProject, OnUpdateNeedsFiles)
    ON_COMMAND(kCmdEditExternal, OnEditWithExternalEditor)
    ON_UPDATE_COMMAND_UI(kCmdEditExternal, OnUpdateNeedsFiles)
    ON_COMMAND(kCmdHideNoIconFiles, OnHideNoIconFiles)
    ON_UPDATE_COMMAND_UI(kCmdHideNoIconFiles, OnUpdateHideNoIconFiles)
END_MESSAGE_MAP()

// ------------------------------------------------------------------------------------------ keys

BOOL CSearchView::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) return CView::PreTranslateMessage(pMsg);
    const UINT key = static_cast<UINT>(pMsg->wParam);
    const BOOL ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT), alt = KeyDown(VK_MENU);
    auto post = [this](UINT id) {
        PostMessage(WM_COMMAND, id);
        return TRUE;
    };
    switch (key) {
    case VK_RETURN:
        if (alt || pMsg->message == WM_SYSKEYDOWN) {
            PostMessage(WM_COMMAND, kCmdProperties);
            return FALSE;   // the key goes on
        }
        OpenByEnter();
        return TRUE;
    case VK_DELETE: return post(shift ? kCmdCut : kCmdDelete);
    case 'A':
        if (!ctrl) break;
        m_list.SetFocus();
        return post(kCmdSelectAll);
    case 'W':
        if (!ctrl) break;
        m_list.SetFocus();
        return post(kCmdPreview);
    case VK_MULTIPLY: return post(kCmdInvertSelection);
    case VK_ADD: return post(ctrl ? kCmdSelectAllKeypad : kCmdSelectPattern);
    case VK_SUBTRACT: return post(ctrl ? kCmdUnselectAll : kCmdUnselectPattern);
    default: break;
    }
    return CView::PreTranslateMessage(pMsg);
}

void CSearchView::OpenByEnter()
{
    const int first = m_list.GetNextItem(-1, LVNI_SELECTED);
    const CExplorerElement* e = first >= 0 ? m_list.GetElement(first) : nullptr;
    const BOOL file = e && (e->m_nFlags & ELEMENT_FILE);
    if (m_autoFullScreen && (first < 0 || file))
        OnOpenItemFullScreen();
    else
        OnOpenItem();
}

// --------------------------------------------------------------------------------- notifications

LRESULT CSearchView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        if (message == WM_NOTIFY && lParam) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            LRESULT result = 0;
            if (header->idFrom == kFoundFilesListId && OnListNotify(header, &result)) return result;
        }
        return CView::WindowProc(message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

BOOL CSearchView::OnListNotify(NMHDR* header, LRESULT* result)
{
    switch (header->code) {
    case LVN_BEGINLABELEDITW:
    case LVN_BEGINLABELEDITA:
        *result = 1;   // found items cannot be renamed
        return TRUE;
    case LVN_ITEMCHANGED:
    case LVN_ODSTATECHANGED:
    case LVN_DELETEALLITEMS:
        m_selectionStale = TRUE;
        return FALSE;   // the list's own handling goes on
    case NM_DBLCLK:
        OpenByEnter();
        *result = 0;
        return TRUE;
    case LVN_GETINFOTIPW: {
        auto* tip = reinterpret_cast<NMLVGETINFOTIPW*>(header);
        if (!m_list.m_bShowToolTips || !tip->pszText || tip->cchTextMax <= 0) return TRUE;
        const CString text = BuildTipText(tip->iItem);
        const int count = text.GetLength() < tip->cchTextMax - 1 ? text.GetLength() : tip->cchTextMax - 1;
        for (int i = 0; i < count; ++i) tip->pszText[i] = text[i];
        tip->pszText[count] = 0;
        *result = 0;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

CString CSearchView::BuildTipText(int item) const
{
    const CExplorerElement* e = m_list.GetElement(item);
    if (!e) return CString();
    CString text;
    const CString date = FormatDosDateTime(static_cast<WORD>(e->m_dwDosDate), static_cast<WORD>(e->m_dwDosTime));
    if (e->m_nFlags & ELEMENT_FILE) {
        const CString folder = TipFolder(e->m_strPath);
        const CString size = FormatByteCount(e->m_dwSize);
        const int kind = GetFileKind(e->m_strName.GetString());
        if (e->m_nImageWidth == 0) {
            text.Format(u"%s (%s)\n%s\n%s\n%s", e->m_strName.GetString(), folder.GetString(), e->m_strType.GetString(),
                        date.GetString(), size.GetString());
        } else if (kind == FILEKIND_CUR || kind == FILEKIND_ICO || kind == FILEKIND_ICNS || kind == FILEKIND_RSRC ||
                   kind == FILEKIND_MACBINARY || kind == FILEKIND_ANI) {
            const CString count = kind == FILEKIND_ANI ? FormatFrameCount(e->m_nImageCount) : FormatFormatCount(e->m_nImageCount);
            text.Format(u"%s (%s)\n%s\n%s\n%s\n%s", e->m_strName.GetString(), folder.GetString(), e->m_strType.GetString(),
                        count.GetString(), date.GetString(), size.GetString());
        } else {
            text.Format(u"%s (%s)\n%s\n%d x %d - %s\n%s\n%s", e->m_strName.GetString(), folder.GetString(),
                        e->m_strType.GetString(), e->m_nImageWidth, e->m_nImageHeight,
                        GetColorDepthName(e->m_nImageBpp, FALSE), date.GetString(), size.GetString());
        }
    } else if (e->m_nFlags & ELEMENT_FOLDER) {
        text.Format(u"%s\n%s", e->m_strName.GetString(), date.GetString());
    } else {
        text = e->m_strName;
    }
    if (!e->m_strDescription.IsEmpty()) text += u"\n" + e->m_strDescription;
    return text;
}

// -------------------------------------------------------------------------------- display, sort

void CSearchView::OnSortCommand(UINT id)
{
    if (id == kCmdSortAscending || id == kCmdSortDescending)
        SetSort(m_list.m_nSortBy, id == kCmdSortDescending ? 1 : 0);
    else
        SetSort(SortKeyOf(id), m_list.m_nSortOrder);
}

void CSearchView::SetSort(int key, int order)
{
    if (key == m_list.m_nSortBy && order == m_list.m_nSortOrder) return;
    m_list.m_nSortBy = m_list.m_nLastSortColumn = key;
    m_list.m_nSortOrder = order;
    AppSettings.explorerSortBy = key;
    AppSettings.explorerSortOrder = order;
    m_list.SortByCurrentColumn();
}

void CSearchView::OnUpdateSortCommand(CCmdUI* pCmdUI)
{
    const UINT id = pCmdUI->m_nID;
    pCmdUI->Enable(TRUE);
    if (id == kCmdSortAscending || id == kCmdSortDescending)
        pCmdUI->SetCheck(m_list.m_nSortOrder == (id == kCmdSortDescending ? 1 : 0));
    else
        pCmdUI->SetCheck(m_list.m_nSortBy == SortKeyOf(id));
}

void CSearchView::OnDisplayMode(UINT id)
{
    SetDisplayMode(ModeOf(id));
}

void CSearchView::SetDisplayMode(int mode)
{
    if (!m_list.m_hWnd || mode == m_list.m_nViewMode) return;
    CWaitCursor wait;
    m_list.SetRedraw(FALSE);
    m_list.m_nViewMode = mode;
    m_list.ModifyStyle(LVS_TYPEMASK, static_cast<DWORD>(mode == 2 ? LVS_LIST : mode == 3 ? LVS_REPORT : LVS_ICON));
    ApplyDisplayModeLook();
    m_list.RebuildItems();
    if (mode != 1) m_list.SortByCurrentColumn();
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

void CSearchView::OnUpdateDisplayMode(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_list.m_nViewMode == ModeOf(pCmdUI->m_nID));
}

void CSearchView::OnAutoPreview()
{
    m_list.m_bAutoPreview = !m_list.m_bAutoPreview;
}

void CSearchView::OnUpdateAutoPreview(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_list.m_bAutoPreview != 0);
}

void CSearchView::OnAutoFullScreen()
{
    m_autoFullScreen = !m_autoFullScreen;
}

void CSearchView::OnUpdateAutoFullScreen(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_autoFullScreen != 0);
}

void CSearchView::OnShowGrid()
{
    if (m_list.m_nViewMode != 3) return;
    m_list.m_bShowGrid = !m_list.m_bShowGrid;
    AppSettings.explorerShowGrid = m_list.m_bShowGrid;
    if (g_darkMode) return;   // dark lists show no grid lines
    DWORD ex = m_list.GetExtendedStyle();
    ex = m_list.m_bShowGrid ? (ex | LVS_EX_GRIDLINES) : (ex & ~static_cast<DWORD>(LVS_EX_GRIDLINES));
    m_list.SetExtendedStyle(ex);
}

void CSearchView::OnUpdateShowGrid(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_list.m_nViewMode == 3);
    pCmdUI->SetCheck(m_list.m_bShowGrid != 0);
}

void CSearchView::OnPreview()
{
    m_list.m_bPreviewSelection = 1;
}

// ----------------------------------------------------------------------------------- selection

void CSearchView::SelectAllItems(BOOL select)
{
    // Drawing is off while every item changes: with it on, each item's change asks for a
    // repaint of its own (a round trip to the window server each), which cost more than the
    // change itself; the list is repainted once afterwards.
    m_list.SetRedraw(FALSE);
    m_list.SetItemState(-1, select ? LVIS_SELECTED : 0, LVIS_SELECTED);
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
    RecountSelectedFiles();
}

void CSearchView::InvertSelection()
{
    const int count = m_list.GetItemCount();
    m_list.SetRedraw(FALSE);
    for (int i = 0; i < count; ++i) {
        const BOOL selected = (m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        m_list.SetItemState(i, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
    }
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
    RecountSelectedFiles();
}

void CSearchView::OnSelectAll() { SelectAllItems(TRUE); }
void CSearchView::OnUnselectAll() { SelectAllItems(FALSE); }
void CSearchView::OnInvertSelection() { InvertSelection(); }

void CSearchView::OnUpdateListNotEmpty(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_list.m_hWnd && m_list.GetItemCount() > 0);
}

void CSearchView::OnUpdateNeedsFiles(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetSelectedFileCount() >= 1);
}

void CSearchView::OnUpdateAlways(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

// ------------------------------------------------------------------------------------- opening

void CSearchView::OnOpenItem()
{
    CStringArray paths;
    for (int item = m_list.GetNextItem(-1, LVNI_SELECTED); item >= 0; item = m_list.GetNextItem(item, LVNI_SELECTED)) {
        const CExplorerElement* e = m_list.GetElement(item);
        if (e && (e->m_nFlags & ELEMENT_FILE)) paths.Add(e->m_strPath);
    }
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) app->OpenDocumentFile(paths[i].GetString());
}

void CSearchView::OnOpenItemFullScreen()
{
    int item = m_list.GetNextItem(-1, LVNI_SELECTED);
    while (item >= 0) {
        const CExplorerElement* e = m_list.GetElement(item);
        if (e && (e->m_nFlags & ELEMENT_FILE)) break;
        item = m_list.GetNextItem(item, LVNI_SELECTED);
    }
    if (item < 0) return;
    if (g_mainFrame) g_mainFrame->ShowFullScreenItem(m_list.m_hWnd, item);
}

// ---------------------------------------------------------------------------------- properties

void CSearchView::OnItemProperties()
{
    if (m_computerResults) {
        CString folder;
        CStringArray names;
        if (SelectedFilesOfFirstFolder(m_list, folder, names) && g_foundFilesShellVerbs.properties) {
            CStringArray paths;
            PathsOf(folder, names, paths);
            g_fileOpInProgress = TRUE;
            g_foundFilesShellVerbs.properties(m_hWnd, paths);
            g_fileOpInProgress = FALSE;
        }
    } else if (GetSelectedFileCount() > 0) {
        EditSelectedItemInformation();
    }
    if (m_list.m_hWnd) m_list.SetFocus();
}

void CSearchView::OnDelete()
{
    if (!m_computerResults) return;
    CString folder;
    CStringArray names;
    BOOL folderSelected = FALSE;
    if (SelectedFilesOfFirstFolder(m_list, folder, names, &folderSelected) && g_foundFilesShellVerbs.deletePaths) {
        CStringArray paths;
        PathsOf(folder, names, paths);
        g_fileOpInProgress = TRUE;
        g_foundFilesShellVerbs.deletePaths(m_hWnd, paths);
        g_fileOpInProgress = FALSE;
    }
    // the list is not updated: deleted files stay listed
    if (folderSelected) PostMessage(WM_COMMAND, 33115);
}

void CSearchView::OnUpdateDelete(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_computerResults && GetSelectedFileCount() >= 1);
}

// ---------------------------------------------------------------------------------- toolbar

void CSearchView::OnToggleLocalToolbar()
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    if (!frame || !frame->m_pToolBar || !frame->m_pToolBar->m_hWnd) return;
    const BOOL show = !frame->m_pToolBar->IsWindowVisible();
    frame->ShowControlBar(frame->m_pToolBar, show, FALSE);
    AppSettings.showSearchToolBar = show ? 1 : 0;
    frame->RecalcLayout();
}

void CSearchView::OnUpdateToggleLocalToolbar(CCmdUI* pCmdUI)
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(frame && frame->m_pToolBar && frame->m_pToolBar->m_hWnd && frame->m_pToolBar->IsWindowVisible());
}

// -------------------------------------------------------------------------- export, Librarian

namespace {
// The folder the last export went to (the folder browser starts there).
CString g_searchExportFolder;
}  // namespace

void CSearchView::OnExport()
{
    if (m_computerResults || GetSelectedFileCount() < 1) return;
    WCHAR saved[MAX_PATH] = {};
    const DWORD savedLength = ::GetCurrentDirectoryW(MAX_PATH, saved);
    if (!g_searchExportFolder.IsEmpty()) ::SetCurrentDirectoryW(g_searchExportFolder.GetString());
    CString title;
    title.LoadString(IDS_FOUND_PICK_DESTINATION);
    CString folder;
    const BOOL chosen = BrowseForSearchFolder(m_hWnd, CString(), title, CString(), FALSE, folder);
    if (savedLength > 0 && savedLength < MAX_PATH) ::SetCurrentDirectoryW(saved);
    if (!chosen) return;
    g_searchExportFolder = folder;
    CopySelectedFiles(folder, TRUE, FALSE);
}

void CSearchView::OnUpdateExport(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_computerResults && GetSelectedFileCount() >= 1);
}

void CSearchView::OnAddToLibrarian()
{
    if (!m_computerResults || GetSelectedFileCount() < 1) return;
    ISearchLibrarianLink* librarian = g_searchLibrarianLink;
    if (!librarian) return;
    const int node = librarian->GetSelectedNodeKind();
    if (node == 3 || node == 1) return;
    if (g_librarianLink && !g_librarianLink->IsBarVisible() && g_mainFrame)
        g_mainFrame->SendMessage(WM_COMMAND, kCmdShowLibrarian);
    if (librarian->IsLibraryShown()) {
        CStringArray paths;
        for (int item = m_list.GetNextItem(-1, LVNI_SELECTED); item >= 0; item = m_list.GetNextItem(item, LVNI_SELECTED)) {
            const CExplorerElement* e = m_list.GetElement(item);
            if (e && (e->m_nFlags & ELEMENT_FILE)) paths.Add(e->m_strPath);
        }
        librarian->AddFilesToLibrary(paths, m_list.m_hWnd);
        return;
    }
    CopySelectedFiles(librarian->GetCurrentFolder(), TRUE, TRUE);
}

void CSearchView::OnUpdateAddToLibrarian(CCmdUI* pCmdUI)
{
    const int node = g_searchLibrarianLink ? g_searchLibrarianLink->GetSelectedNodeKind() : 0;
    pCmdUI->Enable(m_computerResults && GetSelectedFileCount() >= 1 && g_searchLibrarianLink && node != 1 && node != 3);
}

// ---------------------------------------------------------------------- shared list commands

void CSearchView::OnCopyFiles()
{
    CopyFilesToClipboard(m_hWnd, SelectedItems(m_list), FALSE);
}

void CSearchView::OnSelectByPattern()
{
    RunSelectByPattern(this, m_list.m_hWnd);
    RecountSelectedFiles();
}

void CSearchView::OnUnselectByPattern()
{
    RunUnselectByPattern(this, m_list.m_hWnd);
    RecountSelectedFiles();
}

void CSearchView::OnSelectionMenu()
{
    TrackFileSelectionMenu(this);
}

// The toolbar's Edit with External Editor: the first selected file with the first editor.
void CSearchView::OnEditWithExternalEditor()
{
    const FileItemList items = SelectedItems(m_list);
    if (!items.empty()) OpenWithExternalEditor(items.front(), 0);
}

// Hide Program Files Without Icons, the option the file browser shares: turned on, it takes the
// listed program files whose preview found no icon off the list at once, and the previews still
// to come as they load (the results are not kept, so turning it off brings none back).
void CSearchView::OnHideNoIconFiles()
{
    m_list.m_bRemoveNoIconFiles = m_list.m_bRemoveNoIconFiles ? 0 : 1;
    AppSettings.explorerRemoveNoIconFiles = m_list.m_bRemoveNoIconFiles;
    if (!m_list.m_bRemoveNoIconFiles || !m_list.m_hWnd) return;
    for (int i = m_list.GetItemCount() - 1; i >= 0; --i)
        if (const CExplorerElement* e = m_list.GetElement(i))
            if (m_list.FallsUnderNoIconRule(e)) m_list.DeleteItem(i);
    RecountSelectedFiles();
}

void CSearchView::OnUpdateHideNoIconFiles(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_list.m_bRemoveNoIconFiles ? 1 : 0);
}

void CSearchView::OnCreateIconSnapshot()
{
    RecountSelectedFiles();
    if (GetSelectedFileCount() == 0) return;
    std::vector<SnapshotFileItem> items;
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        if (const CExplorerElement* e = m_list.GetElement(i)) items.push_back({e->m_strPath, e->m_strName, e->m_nFlags});
    // icon files only, laid out as a library's sheet; the title starts as the document's
    SnapshotCommandContext context;
    context.form = kLibrarySheetForm;
    context.offerTitle = [this](int) {
        if (m_snapshotTitle.IsEmpty() && GetDocument()) m_snapshotTitle = GetDocument()->GetTitle();
        return m_snapshotTitle;
    };
    context.storeTitle = [this](int, const CString& title) { m_snapshotTitle = title; };
    RunIconSnapshotCommand(CollectSnapshotFiles(items, FALSE), context);
}

void CSearchView::OnNewLibraryFromSelection()
{
    RecountSelectedFiles();
    if (GetSelectedFileCount() == 0) return;
    NewLibraryFromItems(SelectedItems(m_list));
}

void CSearchView::OnNewWindowsIconFromImage()
{
    RecountSelectedFiles();
    if (GetSelectedFileCount() == 0) return;
    NewIconProjectFromItems(SelectedItems(m_list), FALSE);
}

void CSearchView::OnNewMacIconFromImage()
{
    RecountSelectedFiles();
    if (GetSelectedFileCount() == 0) return;
    NewIconProjectFromItems(SelectedItems(m_list), TRUE);
}
