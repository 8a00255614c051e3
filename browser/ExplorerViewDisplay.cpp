// The browser view's display, sort and filter commands, the files-only enabling rule of its
// item commands, the colours of both panes, the list's information tips and the status bar.
#include "browser/ExplorerView.h"
#include <commctrl.h>
#include "common/DisplayScale.h"
#include "common/FileKinds.h"
#include "common/SystemInfo.h"
#include "globals/SearchState.h"
#include "common/TextFormats.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/browserview_ids.h"

// ------------------------------------------------------------------------------ display modes

void CExplorerView::SetDisplayMode(int mode)
{
    // Choosing the current mode again stops here. The range check also guards styles[mode] below,
    // which has four entries, 0 to 3.
    if (!m_list.m_hWnd || mode < 0 || mode > 3 || m_list.m_nViewMode == mode) return;
    m_list.m_nViewMode = mode;
    AppSettings.explorerThumbnailSize = mode;
    CSlotWaitCursor wait;
    // Drawing stays off while the style, images and order change. Both ways out below have to
    // switch it on again; a return added in between would leave the list frozen on screen.
    m_list.SetRedraw(FALSE);
    static const DWORD styles[4] = {LVS_ICON, LVS_ICON, LVS_LIST, LVS_REPORT};
    // The view types are values of one field, not separate bits, so the old one is cleared first.
    // With LVS_LIST (3) still set, adding LVS_REPORT (1) would give 3 again and the details view
    // would not appear.
    DWORD style = static_cast<DWORD>(::GetWindowLongW(m_list.m_hWnd, GWL_STYLE));
    ::SetWindowLongW(m_list.m_hWnd, GWL_STYLE, static_cast<LONG>((style & ~LVS_TYPEMASK) | styles[mode]));
    if (mode == 0) {
        m_list.SetImageList(&m_list.m_imlThumbs, LVSIL_NORMAL);
        m_list.m_bThumbImageList = 1;
        m_list.SetIconSpacing(ScaleByDpiRounded(88), ScaleByDpiRounded(122));
        m_list.Arrange(LVA_DEFAULT);
    } else if (mode == 1) {
        m_list.SetImageList(&m_list.m_imlLarge, LVSIL_NORMAL);
        m_list.m_bThumbImageList = 0;
        // the system's spacing: the whole argument -1 (two words of -1 make a positive number
        // on 64 bits, which the control took as a spacing of 65535 x 65535 pixels)
        m_list.SendMessage(LVM_SETICONSPACING, 0, static_cast<LPARAM>(-1));
        m_list.Arrange(LVA_DEFAULT);
        // Mode 1 rebuilds the items instead of sorting them, then restores drawing itself and
        // skips the common ending.
        m_list.RebuildItems();
        m_list.SetRedraw(TRUE);
        m_list.Invalidate();
        return;
    } else {
        m_list.SetImageList(&m_list.m_imlLarge, LVSIL_NORMAL);
        m_list.m_bThumbImageList = 0;
    }
    m_list.m_nLastSortColumn = m_list.m_nSortBy;
    SortListAndStore();
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

void CExplorerView::SortListAndStore()
{
    // The list's own flag decides which pair of settings gets the sort key and direction.
    // RenameListItem calls this too, because a new name can change an item's place.
    if (m_list.m_bLibrarianList) {
        AppSettings.librarianSortBy = m_list.m_nSortBy;
        AppSettings.librarianSortOrder = m_list.m_nSortOrder;
    } else {
        AppSettings.explorerSortBy = m_list.m_nSortBy;
        AppSettings.explorerSortOrder = m_list.m_nSortOrder;
    }
    m_list.SortByCurrentColumn();
}

void CExplorerView::OnDisplayMode(UINT id)
{
    switch (id) {
    case ID_EXPLORER_VIEW_LARGE: SetDisplayMode(0); break;
    case ID_EXPLORER_VIEW_SMALL: SetDisplayMode(1); break;
    case ID_EXPLORER_VIEW_LIST: SetDisplayMode(2); break;
    case ID_EXPLORER_VIEW_DETAILS: SetDisplayMode(3); break;
    default: break;
    }
}

void CExplorerView::OnUpdateDisplayMode(CCmdUI* pCmdUI)
{
    // -1 lies outside the modes 0 to 3 that SetDisplayMode accepts, so an unknown command gets no
    // check mark.
    int mode = -1;
    switch (pCmdUI->m_nID) {
    case ID_EXPLORER_VIEW_LARGE: mode = 0; break;
    case ID_EXPLORER_VIEW_SMALL: mode = 1; break;
    case ID_EXPLORER_VIEW_LIST: mode = 2; break;
    case ID_EXPLORER_VIEW_DETAILS: mode = 3; break;
    default: break;
    }
    pCmdUI->SetCheck(m_list.m_nViewMode == mode);
}

// ------------------------------------------------------------------------------------- sorting

void CExplorerView::OnSortCommand(UINT id)
{
    // After the switch one of the two is set and the other is still -1, which tells the branches
    // below what was chosen. Sort by size gives key 2 and order -1; descending gives order 1 and
    // key -1.
    int key = -1, order = -1;
    switch (id) {
    case ID_EXPLORER_SORT_NAME: key = 0; break;
    case ID_EXPLORER_SORT_TYPE: key = 1; break;
    case ID_EXPLORER_SORT_SIZE: key = 2; break;
    case ID_EXPLORER_SORT_DATE: key = 3; break;
    case ID_EXPLORER_SORT_ASCENDING: order = 0; break;
    case ID_EXPLORER_SORT_DESCENDING: order = 1; break;
    default: return;
    }
    if (key >= 0) {
        if (m_list.m_nSortBy == key) return;
        m_list.m_nSortBy = key;
        AppSettings.explorerSortBy = key;
    } else {
        if (m_list.m_nSortOrder == order) return;
        m_list.m_nSortOrder = order;
        AppSettings.explorerSortOrder = order;
    }
    m_list.m_nLastSortColumn = m_list.m_nSortBy;
    SortListAndStore();
}

void CExplorerView::OnUpdateSortCommand(CCmdUI* pCmdUI)
{
    // These numbers repeat the ones OnSortCommand assigns. A key renumbered there needs the same
    // change here, or the menu would check the wrong line.
    switch (pCmdUI->m_nID) {
    case ID_EXPLORER_SORT_NAME: pCmdUI->SetCheck(m_list.m_nSortBy == 0); break;
    case ID_EXPLORER_SORT_TYPE: pCmdUI->SetCheck(m_list.m_nSortBy == 1); break;
    case ID_EXPLORER_SORT_SIZE: pCmdUI->SetCheck(m_list.m_nSortBy == 2); break;
    case ID_EXPLORER_SORT_DATE: pCmdUI->SetCheck(m_list.m_nSortBy == 3); break;
    case ID_EXPLORER_SORT_ASCENDING: pCmdUI->SetCheck(m_list.m_nSortOrder == 0); break;
    case ID_EXPLORER_SORT_DESCENDING: pCmdUI->SetCheck(m_list.m_nSortOrder == 1); break;
    default: break;
    }
}

// ----------------------------------------------------------------------------- option toggles

namespace {

// The list option and the setting of a toggle command; relist: the folder is listed again.
struct ToggleEntry {
    UINT id;
    int32_t CExplorerSortListCtrl::*option;
    int AppSettingsValues::*setting;
    bool relist;
};

// A plain on/off option needs only a row here for OnToggleOption and OnUpdateToggleOption to
// handle its command. Rows with true change which items are listed; tips and automatic previews do
// not, so they skip the new listing.
const ToggleEntry kToggles[] = {
    {ID_EXPLORER_SHOW_FOLDERS, &CExplorerSortListCtrl::m_bShowFolders, &AppSettingsValues::explorerAddDir, true},
    {ID_EXPLORER_SHOW_TIPS, &CExplorerSortListCtrl::m_bShowToolTips, &AppSettingsValues::explorerShowToolTips, false},
    {ID_EXPLORER_SHOW_IMAGES, &CExplorerSortListCtrl::m_bShowImageFiles, &AppSettingsValues::explorerShowImageFiles, true},
    {ID_EXPLORER_SHOW_PROGRAMS, &CExplorerSortListCtrl::m_bShowProgramFiles, &AppSettingsValues::explorerShowProgramFiles, true},
    {ID_EXPLORER_HIDE_NO_ICON, &CExplorerSortListCtrl::m_bRemoveNoIconFiles, &AppSettingsValues::explorerRemoveNoIconFiles, true},
    {ID_EXPLORER_AUTO_PREVIEW, &CExplorerSortListCtrl::m_bAutoPreview, &AppSettingsValues::explorerAutoPreview, false},
};

const ToggleEntry* FindToggle(UINT id)
{
    for (const ToggleEntry& t : kToggles)
        if (t.id == id) return &t;
    return nullptr;
}

}  // namespace

void CExplorerView::OnToggleOption(UINT id)
{
    // This option belongs to the view and not to the list, so it cannot be a row of kToggles,
    // whose pointers are to list members.
    if (id == ID_EXPLORER_AUTO_FULL_SCREEN) {
        m_bAutoFullScreen = !m_bAutoFullScreen;
        AppSettings.explorerAutoFullScreen = m_bAutoFullScreen ? 1 : 0;
        return;
    }
    if (id == ID_EXPLORER_SHOW_GRID) {
        // The control draws grid lines in the details view alone, so the command does nothing in
        // modes 0 to 2; OnUpdateToggleOption greys it by the same test.
        if (m_list.m_nViewMode != 3) return;
        m_list.m_bShowGrid = !m_list.m_bShowGrid;
        AppSettings.explorerShowGrid = m_list.m_bShowGrid;
        // dark mode never shows grid lines
        if (!g_darkMode) {
            const DWORD extended = m_list.GetExtendedStyle();
            m_list.SetExtendedStyle(m_list.m_bShowGrid ? (extended | LVS_EX_GRIDLINES) : (extended & ~LVS_EX_GRIDLINES));
        }
        return;
    }
    const ToggleEntry* t = FindToggle(id);
    if (!t) return;
    // The new value is forced to 0 or 1, so a stored 5 becomes 0 and then 1. The setting is copied
    // from the list afterwards, which keeps the two equal.
    m_list.*(t->option) = m_list.*(t->option) ? 0 : 1;
    AppSettings.*(t->setting) = m_list.*(t->option);
    if (t->relist) m_dwListAt = 1;
}

void CExplorerView::OnUpdateToggleOption(CCmdUI* pCmdUI)
{
    if (pCmdUI->m_nID == ID_EXPLORER_AUTO_FULL_SCREEN) {
        pCmdUI->SetCheck(m_bAutoFullScreen ? 1 : 0);
        return;
    }
    if (pCmdUI->m_nID == ID_EXPLORER_SHOW_GRID) {
        pCmdUI->Enable(m_list.m_nViewMode == 3);
        pCmdUI->SetCheck(m_list.m_bShowGrid ? 1 : 0);
        return;
    }
    if (const ToggleEntry* t = FindToggle(pCmdUI->m_nID)) pCmdUI->SetCheck(m_list.*(t->option) ? 1 : 0);
}

void CExplorerView::OnPreviewSelection()
{
    // built one per tick like the automatic previews, also when those are off or done
    m_list.m_bPreviewSelection = 1;
    m_list.m_bPreviewsComplete = 0;
}

void CExplorerView::OnUpdatePreviewSelection(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nSelectedFiles > 0);
}

void CExplorerView::OnUpdateFilesOnlyCommand(CCmdUI* pCmdUI)
{
    // IsFilesOnlyState makes the same test when the commands run. The two must stay alike, or an
    // enabled menu line could do nothing when chosen.
    pCmdUI->Enable(m_bListActive && m_nSelectedFiles > 0 && m_nSelectedFolders == 0 && m_nSelectedParents == 0);
}

// ------------------------------------------------------------------------------------- colours

void CExplorerView::OnTreeCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(pNMHDR);
    // The control announces the whole paint first. Only the CDRF_NOTIFYITEMDRAW answer to that
    // stage makes it send a notice for each item; without it the colours below would not be
    // applied.
    switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT:
        if (cd->nmcd.uItemState & (CDIS_SELECTED | CDIS_FOCUS)) {
            cd->clrText = ThemeColors.clrText;
            cd->clrTextBk = ThemeColors.clrSelection;
        } else {
            cd->clrText = ThemeColors.clrText;
            cd->clrTextBk = ThemeColors.clrWindowBack;
        }
        *pResult = CDRF_NEWFONT;
        return;
    default:
        *pResult = CDRF_DODEFAULT;
        return;
    }
}

// -------------------------------------------------------------------------- tree context menu

void CExplorerView::OnTreeRightClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 1;
    // The nonzero result tells the tree that the click has been handled. The position stays in
    // screen coordinates for the menu, while hit.pt is a copy turned into client coordinates, as
    // the hit test needs.
    POINT screen;
    ::GetCursorPos(&screen);
    TVHITTESTINFO hit = {};
    hit.pt = screen;
    m_tree.ScreenToClient(&hit.pt);
    HTREEITEM item = m_tree.HitTest(&hit);
    if (item) m_tree.SelectItem(item);
    m_tree.SetFocus();
    // Only the label opens the menu: a click on an item's icon or indent has selected the item but
    // ends here.
    if (!item || !(hit.flags & TVHT_ONITEMLABEL)) return;
    HMENU menu = nullptr;
    HMENU popup = LoadContextMenu(menu, 19);
    if (!popup) return;
    g_treeMenuFolder = m_strShownFolder;
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    // In the right half of the screen the menu opens towards the left. On a screen 1920 wide, x =
    // 1200 is beyond 960 and gives TPM_RIGHTALIGN.
    const UINT align = screen.x > screenWidth / 2 ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    CWnd* main = AfxGetMainWnd();
    // The main window owns the menu and so receives its commands; this view stands in when there
    // is no main window.
    s_trackPopupMenu(popup, align | TPM_RIGHTBUTTON, screen, main ? main->m_hWnd : m_hWnd);
    ::DestroyMenu(menu);
}

// ---------------------------------------------------------------------------------------- tips

CString CExplorerView::BuildInfoTip(const CExplorerElement& e)
{
    CString tip;
    const CString date = FormatDosDateTime(static_cast<WORD>(e.m_dwDosDate), static_cast<WORD>(e.m_dwDosTime));
    if (e.m_nFlags & ELEMENT_FILE) {
        const CString size = FormatByteCount(e.m_dwSize);
        // A width other than 0 means that picture details are known. Without them the tip shows
        // only name, type, date and size.
        if (e.m_nImageWidth != 0) {
            const int kind = GetFileKind(e.m_strPath.IsEmpty() ? e.m_strName : e.m_strPath);
            CString count;
            switch (kind) {
            case 2: count = FormatFrameCount(e.m_nImageCount); break;
            case 4: case 8: case 32: case 33: case 35: count = FormatFormatCount(e.m_nImageCount); break;
            case 23: count = FormatCursorCount(e.m_nImageCount); break;
            // This group is counted by m_nIconCount, the other counted kinds by m_nImageCount. The
            // count takes the place of the dimensions in the tip.
            case 22: case 26: case 27: case 28: case 29: case 30: case 31: count = FormatIconCount(e.m_nIconCount); break;
            default:
                tip.Format(u"%s\n%s\n%d x %d - %s\n%s\n%s", e.m_strName.GetString(), e.m_strType.GetString(), e.m_nImageWidth,
                           e.m_nImageHeight, GetColorDepthName(e.m_nImageBpp, FALSE), date.GetString(), size.GetString());
                return tip;
            }
            tip.Format(u"%s\n%s\n%s\n%s\n%s", e.m_strName.GetString(), e.m_strType.GetString(), count.GetString(), date.GetString(),
                       size.GetString());
            return tip;
        }
        tip.Format(u"%s\n%s\n%s\n%s", e.m_strName.GetString(), e.m_strType.GetString(), date.GetString(), size.GetString());
        return tip;
    }
    if (e.m_nFlags & ELEMENT_FOLDER) {
        tip.Format(u"%s\n%s", e.m_strName.GetString(), date.GetString());
        return tip;
    }
    return e.m_strName;
}

void CExplorerView::OnListGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* tip = reinterpret_cast<NMLVGETINFOTIPW*>(pNMHDR);
    // The buffer belongs to the control, and cchTextMax includes the closing zero, so a size of 0
    // would leave no room even for that.
    if (!m_list.m_bShowToolTips || !tip->pszText || tip->cchTextMax <= 0) return;
    const CExplorerElement* e = m_list.GetElement(tip->iItem);
    if (!e) return;
    const CString text = BuildInfoTip(*e);
    // A long tip is cut to fit. With cchTextMax 80 and a text of 100 characters, n is 79 and the
    // zero goes into the last place, index 79.
    const int n = (std::min)(text.GetLength(), tip->cchTextMax - 1);
    memcpy(tip->pszText, text.GetString(), static_cast<size_t>(n) * sizeof(WCHAR));
    tip->pszText[n] = 0;
}

// ---------------------------------------------------------------------------------- status bar

void CExplorerView::UpdateStatusBar()
{
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!main || !main->m_wndStatusBar.m_hWnd || !m_list.m_hWnd) return;
    const int layout = main->m_nStatusLayout;
    if (layout != 1 && layout != 2) return;
    CString text;
    text.LoadString(IDS_FILE_BROWSER);
    main->m_wndStatusBar.SetPaneText(1, CString(u" ") + text);

    int items = 0, selectedItems = 0, files = 0, loaded = 0;
    DWORD total = 0, selectedSize = 0;
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        const CExplorerElement* e = m_list.GetElement(i);
        if (!e || (e->m_nFlags & ELEMENT_PARENT)) continue;
        ++items;
        const BOOL selected = (m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        if (selected) ++selectedItems;
        // Folders raise the item counts but add no bytes and do not enter the preview percentage.
        if (e->m_nFlags & ELEMENT_FILE) {
            ++files;
            total += e->m_dwSize;
            if (selected) selectedSize += e->m_dwSize;
            if (e->m_bPreviewLoaded) ++loaded;
        }
    }
    CString format;
    format.LoadString(IDS_STATUS_TOTAL_ITEMS);
    // The resource text must keep a number first and a string second, because Format takes its
    // arguments by position.
    text.Format(format, items, FormatByteSizeShort(total).GetString());
    main->m_wndStatusBar.SetPaneText(2, text);
    format.LoadString(IDS_STATUS_SELECTED_ITEMS);
    text.Format(format, selectedItems, FormatByteSizeShort(selectedSize).GetString());
    main->m_wndStatusBar.SetPaneText(3, text);
    if (layout == 1) {
        // The percent sign comes first: 30 of 40 previews give 3000 / 40, shown as %75. A list
        // without files shows %0 instead of dividing by zero.
        text.Format(u"%%%d", files ? loaded * 100 / files : 0);
        main->m_wndStatusBar.SetPaneText(4, text);
    }
}
