/*
 * Shows the results of one search in a document window built around a single list. OnCreate copies
 * the list settings, creates the list and has it prepare its elements; OnMainIdle counts idle
 * passes, then fills the list, selects the first item and empties the global g_searchResults. From
 * then on the status bar, the selection count and the copy and move commands read the list's
 * elements. The view takes its kind from g_computerResults when it is constructed, and that kind
 * settles the fill mode and which toolbar buttons are removed.
 */
#include "search/SearchView.h"
#include "browser/FileCommands.h"
#include "common/DisplayScale.h"
#include "common/DrawPrimitives.h"
#include "common/ShellFiles.h"
#include "common/TextFormats.h"
#include "fx/CmdUI.h"
#include "fx/CommandIds.h"
#include "fx/Resource.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/SearchState.h"
#include "image/Palette.h"
#include "resources/searches_ids.h"
#include "shell/ViewFramePlacement.h"

IMPLEMENT_DYNCREATE(CSearchDoc, CDocument)
IMPLEMENT_DYNCREATE(CSearchView, CView)

BEGIN_MESSAGE_MAP(CSearchDoc, CDocument)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, CSearchDoc::OnUpdateNothingToSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, CSearchDoc::OnUpdateNothingToSave)
END_MESSAGE_MAP()

void CSearchDoc::OnUpdateNothingToSave(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

FoundFilesShellVerbs g_foundFilesShellVerbs = {ShellDeletePaths, ShellPropertiesOfPaths};
INT_PTR (*g_pfnRunFoundItemSheet)(CItemPropertySheet& sheet) = nullptr;

namespace {

// The main window when it shows status layout 1 or 2.
CMainFrame* StatusFrame()
{
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!main || !main->m_wndStatusBar.m_hWnd) return nullptr;
    return main->m_nStatusLayout == 1 || main->m_nStatusLayout == 2 ? main : nullptr;
}

// width is in unscaled pixels and goes through ScaleByDpi when the column is made; fallback is
// handed to AfxLoadText beside the resource id.
struct ColumnDef {
    UINT title;
    LPCWSTR fallback;
    int width;
    int format;
};
// A row's position here is both the column's index and its subitem number, so moving a row gives
// its title a different subitem.
const ColumnDef kColumns[] = {
    {IDS_FOUND_COLUMN_NAME, u"Name", 140, LVCFMT_LEFT},         {IDS_FOUND_COLUMN_EXT, u"Ext", 35, LVCFMT_LEFT},
    {IDS_FOUND_COLUMN_SIZE, u"Size", 65, LVCFMT_RIGHT},         {IDS_FOUND_COLUMN_MODIFIED, u"Modified", 125, LVCFMT_LEFT},
    {IDS_FOUND_COLUMN_PROPERTIES, u"Properties", 150, LVCFMT_LEFT}, {IDS_FOUND_COLUMN_TYPE, u"Type", 150, LVCFMT_LEFT},
    {IDS_FOUND_COLUMN_LOCATION, u"Location", 400, LVCFMT_LEFT},
};

// Modes 0 and 1 are both LVS_ICON; ApplyDisplayModeLook sets them apart by image list and spacing.
DWORD ViewStyleOfMode(int mode)
{
    switch (mode) {
    case 2: return LVS_LIST;
    case 3: return LVS_REPORT;
    default: return LVS_ICON;
    }
}

}  // namespace

// ------------------------------------------------------------------------------------- document

BOOL CSearchDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}

BOOL CSearchDoc::OnOpenDocument(LPCWSTR lpszPathName)
{
    DeleteContents();
    SetPathName(lpszPathName, FALSE);
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CSearchDoc::GetFrameTitleParts(FrameTitleParts& parts) const
{
    parts.computerSearch = FALSE;
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        if (auto* view = dynamic_cast<CSearchView*>(GetNextView(pos))) {
            parts.computerSearch = view->IsComputerResults();
            return;
        }
    }
    // Without a view the kind is read from the global that a new view would copy.
    parts.computerSearch = g_computerResults != 0;
}

// ---------------------------------------------------------------------------------- first folder

BOOL SelectedFilesOfFirstFolder(CExplorerListCtrl& list, CString& folder, CStringArray& names, BOOL* folderSelected)
{
    // Both outputs are cleared first, so a FALSE return leaves an empty folder and no names.
    folder.Empty();
    names.RemoveAll();
    if (folderSelected) *folderSelected = FALSE;
    for (int item = list.GetNextItem(-1, LVNI_SELECTED); item >= 0; item = list.GetNextItem(item, LVNI_SELECTED)) {
        const CExplorerElement* e = list.GetElement(item);
        if (!e || (e->m_nFlags & ELEMENT_PARENT)) continue;
        if (e->m_nFlags & ELEMENT_FOLDER) {
            if (folderSelected) *folderSelected = TRUE;
            continue;
        }
        if (!(e->m_nFlags & ELEMENT_FILE)) continue;
        const int slash = e->m_strPath.ReverseFind(u'\\');
        const CString itemFolder = slash >= 0 ? e->m_strPath.Left(slash + 1) : CString();
        const CString name = slash >= 0 ? e->m_strPath.Mid(slash + 1) : e->m_strPath;
        if (names.GetSize() == 0) folder = itemFolder;
        // a file of another folder is left out, never replaced by a same-named file here
        if (itemFolder.CompareNoCase(folder) != 0) continue;
        names.Add(name);
    }
    return names.GetSize() > 0;
}

// ----------------------------------------------------------------------------------------- view

CSearchView::CSearchView()
{
    CreateFixedColorPalette(&m_palette);
    m_autoFullScreen = AppSettings.explorerAutoFullScreen;
    m_computerResults = g_computerResults;
}

CSearchView::~CSearchView() = default;

// The list's fields are set before Create because the window style is derived from the view mode;
// the image lists and columns need the list's window, so they follow. Returning -1 makes the
// view's creation fail.
int CSearchView::OnCreate(LPCREATESTRUCTW lpcs)
{
    if (CView::OnCreate(lpcs) == -1) return -1;
    // A stored sort key above 3 falls back to 0, and so does a view mode outside 0 to 3.
    m_list.m_nSortBy = AppSettings.explorerSortBy > 3 ? 0 : AppSettings.explorerSortBy;
    m_list.m_nSortOrder = AppSettings.explorerSortOrder;
    m_list.m_nViewMode = AppSettings.explorerThumbnailSize < 0 || AppSettings.explorerThumbnailSize > 3
                             ? 0 : AppSettings.explorerThumbnailSize;
    m_list.m_bShowGrid = AppSettings.explorerShowGrid;
    m_list.m_bAutoPreview = AppSettings.explorerAutoPreview;
    m_list.m_bShowToolTips = AppSettings.librarianShowToolTips;
    m_list.m_bSearchList = 1;
    m_list.m_bLibrarianList = 0;
    m_list.m_bShowFolders = 0;
    m_list.m_bShowProgramFiles = 1;
    // files of the computer are listed without item information or cache look-ups: nothing is
    // read or written beside them
    m_list.m_bQuickFill = m_computerResults ? 1 : 0;
    // The list keeps its elements itself and gives the control their count (LVS_OWNERDATA): the
    // results of a search of many files are listed in one step.
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | LVS_EDITLABELS |
                        LVS_OWNERDATA | ViewStyleOfMode(m_list.m_nViewMode);
    if (!m_list.Create(style, CRect(0, 0, 0, 0), this, kFoundFilesListId)) return -1;
    DWORD ex = m_list.GetExtendedStyle() | LVS_EX_INFOTIP | LVS_EX_FLATSB | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP;
    if (m_list.m_bShowGrid && !g_darkMode) ex |= LVS_EX_GRIDLINES;
    m_list.SetExtendedStyle(ex);
    ApplyDisplayModeLook();
    for (int i = 0; i < static_cast<int>(sizeof kColumns / sizeof kColumns[0]); ++i) {
        const CString title = AfxLoadText(kColumns[i].title, kColumns[i].fallback);
        m_list.InsertColumn(i, title, kColumns[i].format, ScaleByDpi(kColumns[i].width), i);
    }
    // The elements of the found files are made while the window is built and painted; the
    // fill at the tenth idle pass then only sorts and lists them.
    m_list.PrepareSearchResults();
    return 0;
}

// m_bThumbImageList tells which of the two image lists is attached, so both must change together.
// Modes 2 and 3 set no icon spacing, since list and report views do not place items on an icon
// grid.
void CSearchView::ApplyDisplayModeLook()
{
    if (m_list.m_nViewMode == 0) {
        m_list.SetImageList(&m_list.m_imlThumbs, LVSIL_NORMAL);
        m_list.m_bThumbImageList = 1;
        m_list.SetIconSpacing(ScaleByDpi(82), ScaleByDpi(124));
        m_list.Arrange(LVA_DEFAULT);
    } else if (m_list.m_nViewMode == 1) {
        m_list.SetImageList(&m_list.m_imlLarge, LVSIL_NORMAL);
        m_list.m_bThumbImageList = 0;
        m_list.SetIconSpacing(ScaleByDpi(68), ScaleByDpi(70));
        m_list.Arrange(LVA_ALIGNTOP);
    } else {
        m_list.SetImageList(&m_list.m_imlLarge, LVSIL_NORMAL);
        m_list.m_bThumbImageList = 0;
    }
}

void CSearchView::OnInitialUpdate()
{
    if (!m_firstUpdate) {
        CView::OnInitialUpdate();
        return;
    }
    if (AppSettings.reorganiseAuto) {
        ArrangeViewFrame(this);
        m_firstUpdate = 0;
    }
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    if (frame && frame->m_pToolBar && frame->m_pToolBar->m_hWnd) {
        HWND bar = frame->m_pToolBar->m_hWnd;
        // The buttons go by position, the higher first: deleting 0 first would move the button at
        // 6 down to 5. The layout is recalculated afterwards because the bar has changed.
        if (m_computerResults) {
            ::SendMessageW(bar, TB_DELETEBUTTON, 1, 0);   // Export
        } else {
            ::SendMessageW(bar, TB_DELETEBUTTON, 6, 0);   // Open Item
            ::SendMessageW(bar, TB_DELETEBUTTON, 0, 0);   // Add to the Librarian
        }
        frame->RecalcLayout();
    }
    CView::OnInitialUpdate();
}

void CSearchView::PlaceOwnFrame()
{
    ArrangeViewFrame(this);
}

void CSearchView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // The list leaves 2 pixels on each side for the frame that OnDraw paints: a client width of
    // 300 gives 296, and 4 or less gives 0 rather than a negative size.
    if (m_list.m_hWnd) m_list.MoveWindow(2, 2, cx > 4 ? cx - 4 : 0, cy > 4 ? cy - 4 : 0);
}

BOOL CSearchView::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased: the list and the frame cover the client area, so erasing
    // would only add flicker.
    return TRUE;
}

// Two nested one-pixel rectangles fill the border that OnSize leaves free; the double frame then
// follows the list's real position, taken in screen coordinates and converted to the view's.
void CSearchView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    CBrush frame(ThemeColors.clrDoubleFrameOuter);
    pDC->FrameRect(&client, &frame);
    CRect inner = client;
    inner.DeflateRect(1, 1);
    pDC->FrameRect(&inner, &frame);
    if (m_list.m_hWnd) {
        CRect list;
        m_list.GetWindowRect(&list);
        ScreenToClient(&list);
        list.InflateRect(2, 2);
        DrawDoubleFrame(pDC, list);
    }
}

void CSearchView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    if (m_list.m_hWnd) m_list.SetFocus();
    OnRealizePalette(0, 0);
}

void CSearchView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    if (!bActivate) return;
    if (m_list.m_hWnd) m_list.SetFocus();
    OnRealizePalette(0, 0);
    UpdateStatusBar();
}

LRESULT CSearchView::OnRealizePalette(WPARAM wParam, LPARAM)
{
    if (!m_palette.GetSafeHandle() || !m_hWnd) return 0;
    CClientDC dc(this);
    // wParam names the window whose palette changed: 0 or this view's own handle selects the
    // palette as foreground, another window's as background.
    const BOOL background = wParam != 0 && reinterpret_cast<HWND>(wParam) != m_hWnd;
    CPalette* old = dc.SelectPalette(&m_palette, background);
    const UINT changed = dc.RealizePalette();
    if (old) dc.SelectPalette(old, TRUE);
    // RealizePalette returns how many entries were remapped; the views need repainting only if
    // that is not 0.
    if (changed && GetDocument()) GetDocument()->UpdateAllViews(nullptr);
    return 0;
}

// ------------------------------------------------------------------------------------ idle step

void CSearchView::OnMainIdle()
{
    if (g_fileOpInProgress || !m_list.m_hWnd) return;
    // Counts up from 1 in spite of its name: the first pass makes it 2 and the ninth makes it 10,
    // which fills the list. It is 0 afterwards, so the fill happens once. Passes during a file
    // operation return above and are not counted.
    if (m_fillCountdown > 0 && ++m_fillCountdown >= kFoundFilesFillPass) {
        m_fillCountdown = 0;
        m_list.FillWithSearchResults(TRUE);
        if (m_list.GetItemCount() > 0) {
            m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_list.SetFocus();
        }
        // Emptied only after the fill; from here on the list works from its own elements.
        g_searchResults.RemoveAll();
        RecountSelectedFiles();
        return;
    }
    m_list.LoadNextPreview();
}

BOOL CSearchView::ArePreviewsPending() const
{
    return m_list.m_bAutoPreview && !m_list.m_bPreviewsComplete;
}

// ----------------------------------------------------------------------------------- status bar

void CSearchView::UpdateStatusBar()
{
    CMainFrame* main = StatusFrame();
    if (!main || !m_list.m_hWnd) return;
    const int count = m_list.GetItemCount();
    ULONGLONG totalSize = 0, selectedSize = 0;
    int selected = 0, files = 0, loaded = 0;
    for (int i = 0; i < count; ++i) {
        const CExplorerElement* e = m_list.GetElement(i);
        if (!e || !(e->m_nFlags & ELEMENT_FILE)) continue;
        ++files;
        totalSize += e->m_dwSize;
        if (e->m_bPreviewLoaded) ++loaded;
    }
    // The selection is walked only when some items are selected and others not: a status
    // shown every half second would otherwise ask the control about every item each time.
    const int selectedItems = count > 0 ? static_cast<int>(m_list.GetSelectedCount()) : 0;
    // Covers the empty list too, where both counts are 0.
    if (selectedItems == count) {
        selected = count;
        selectedSize = totalSize;
    } else if (selectedItems > 0) {
        for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED)) {
            const CExplorerElement* e = m_list.GetElement(i);
            ++selected;
            if (e && (e->m_nFlags & ELEMENT_FILE)) selectedSize += e->m_dwSize;
        }
    }
    // The formatter takes a DWORD, so a larger sum is held at 4294967295: 5368709120 bytes read as
    // just under 4 GB instead of wrapping round to 1 GB.
    auto sizeText = [](ULONGLONG size) {
        return FormatByteSizeShort(static_cast<DWORD>(size > 0xFFFFFFFFULL ? 0xFFFFFFFFULL : size));
    };
    CString title = CString(u" ") + (GetDocument() ? GetDocument()->GetTitle() : CString());
    CString total, selection;
    total.Format(AfxLoadText(IDS_FOUND_TOTAL, u"Total: %d Items (%s)"), count, sizeText(totalSize).GetString());
    selection.Format(AfxLoadText(IDS_FOUND_SELECTION, u"Selection: %d Items (%s)"), selected,
                     sizeText(selectedSize).GetString());
    main->m_wndStatusBar.SetPaneText(1, title, TRUE);
    main->m_wndStatusBar.SetPaneText(2, total, TRUE);
    main->m_wndStatusBar.SetPaneText(3, selection, TRUE);
    if (main->m_nStatusLayout == 1) {
        CString percent;
        // The share of files whose preview is loaded: 3 of 8 give 300 / 8 = 37, shown as %37.
        // Without files it is 0, which avoids a division by zero.
        percent.Format(u"%%%d", files ? static_cast<int>(static_cast<ULONGLONG>(loaded) * 100 / files) : 0);
        main->m_wndStatusBar.SetPaneText(4, percent, TRUE);
    }
}

// GetSelectedFileCount calls this when the count is stale, and OnMainIdle after the fill. Only
// files count: Select All over 10 items of which 8 are files gives 8.
void CSearchView::RecountSelectedFiles()
{
    int n = 0;
    const int count = m_list.m_hWnd ? m_list.GetItemCount() : 0;
    const int selectedItems = count > 0 ? static_cast<int>(m_list.GetSelectedCount()) : 0;
    if (selectedItems == count) {
        // every item (Select All): the files are counted without asking the control about each
        for (int item = 0; item < count; ++item) {
            const CExplorerElement* e = m_list.GetElement(item);
            if (e && (e->m_nFlags & ELEMENT_FILE)) ++n;
        }
    } else if (selectedItems > 0) {
        for (int item = m_list.GetNextItem(-1, LVNI_SELECTED); item >= 0; item = m_list.GetNextItem(item, LVNI_SELECTED)) {
            const CExplorerElement* e = m_list.GetElement(item);
            if (e && (e->m_nFlags & ELEMENT_FILE)) ++n;
        }
    }
    m_selectedFiles = n;
    m_selectionStale = FALSE;
}

// ------------------------------------------------------------------------------ copying items

BOOL CSearchView::CopySelectedFiles(const CString& folder, BOOL copy, BOOL renameOnCollision)
{
    CStringArray paths;
    BOOL folderAmong = FALSE;
    for (int item = m_list.GetNextItem(-1, LVNI_SELECTED); item >= 0; item = m_list.GetNextItem(item, LVNI_SELECTED)) {
        const CExplorerElement* e = m_list.GetElement(item);
        if (!e || (e->m_nFlags & ELEMENT_PARENT)) continue;
        if (e->m_nFlags & ELEMENT_FOLDER) folderAmong = TRUE;
        paths.Add(e->m_strPath);
    }
    if (paths.GetSize() == 0) return FALSE;
    // Idle passes that come while the shell works see this flag and return at once from
    // OnMainIdle, so the list is neither filled nor given previews meanwhile. It must be cleared
    // afterwards or that idle work would stay off.
    g_fileOpInProgress = TRUE;
    HCURSOR old = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    const int result = ShellCopyOrMoveFiles(paths, !copy, folder.GetString(), copy ? IDS_FOUND_COPYING : IDS_FOUND_MOVING,
                                            GetSafeHwnd(), renameOnCollision);
    ::SetCursor(old);
    g_fileOpInProgress = FALSE;
    // Posted, so the command is handled after this call has returned; it goes out whenever a
    // folder was among the items, whatever the shell returned.
    if (folderAmong) PostMessage(WM_COMMAND, 33115);
    return result == 0;
}

void CSearchView::CopySelectedItemsTo(const CString& folder, int copyMode, BOOL renameOnCollision)
{
    CopySelectedFiles(folder, copyMode != 0, renameOnCollision);
}

// Stops at the first selected folder; no selection or no list window gives FALSE.
BOOL CSearchView::HasSelectedFolders()
{
    if (!m_list.m_hWnd) return FALSE;
    for (int item = m_list.GetNextItem(-1, LVNI_SELECTED); item >= 0; item = m_list.GetNextItem(item, LVNI_SELECTED)) {
        const CExplorerElement* e = m_list.GetElement(item);
        if (e && (e->m_nFlags & ELEMENT_FOLDER)) return TRUE;
    }
    return FALSE;
}
