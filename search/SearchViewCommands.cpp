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
#include "resources/browserfiles_ids.h"
#include "resources/browserview_ids.h"
#include "resources/commands_ids.h"
#include "fx/CommandIds.h"

namespace {

// Maps a sort command to the key kept in m_nSortBy, so ID_EXPLORER_SORT_SIZE gives 2. The date
// command has no case and gets 3 from the default, as would any other id, so callers must sort out
// the ascending and descending commands before asking.
int SortKeyOf(UINT id)
{
    switch (id) {
    case ID_EXPLORER_SORT_NAME: return 0;
    case ID_EXPLORER_SORT_TYPE: return 1;
    case ID_EXPLORER_SORT_SIZE: return 2;
    default: return 3;
    }
}

// Maps a view command to the number kept in m_nViewMode: 0 large, 1 small, 2 list, and 3 for
// details through the default. SetDisplayMode, OnShowGrid and OnUpdateShowGrid compare against
// these bare numbers, so a change here must be made there too.
int ModeOf(UINT id)
{
    switch (id) {
    case ID_EXPLORER_VIEW_LARGE: return 0;
    case ID_EXPLORER_VIEW_SMALL: return 1;
    case ID_EXPLORER_VIEW_LIST: return 2;
    default: return 3;
    }
}

// The folder part of a path, without the Librarian root when it begins with it.
CString TipFolder(const CString& path)
{
    // A path without a backslash has no folder part and yields an empty string.
    const int slash = path.ReverseFind(u'\\');
    CString folder = slash >= 0 ? path.Left(slash) : CString();
    const CString& root = g_librarianFolder;
    // The folder has lost its closing backslash, so one is counted back in before the lengths are
    // compared. That lets a file lying directly in a root written with a closing backslash still
    // match it.
    if (!root.IsEmpty() && folder.GetLength() + 1 >= root.GetLength()) {
        const CString withSlash = folder + u"\\";
        if (withSlash.Left(root.GetLength()).CompareNoCase(root) == 0) {
            folder = withSlash.Mid(root.GetLength());
            if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == u'\\') folder = folder.Left(folder.GetLength() - 1);
        }
    }
    return folder;
}

// The high bit of GetKeyState tells whether the key is down; the low bit is the toggle state and
// is masked out. The state is the one that belongs to the message being handled, not that of the
// keyboard at this instant.
BOOL KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

void PathsOf(const CString& folder, const CStringArray& names, CStringArray& paths)
{
    paths.RemoveAll();
    for (INT_PTR i = 0; i < names.GetSize(); ++i) paths.Add(folder + names[i]);
}

// The selected items of the list as the file commands take them.
FileItemList SelectedItems(CExplorerListCtrl& list)
{
    // Before the list has its window the result is an empty list, so callers need no handle check
    // of their own.
    return list.m_hWnd ? GetSelectedFileItems(list.m_hWnd) : FileItemList();
}

}  // namespace

// Sort, view and print commands use ON_COMMAND_RANGE with the same id at both ends because that
// form hands the id to the handler. One method can then serve several commands, which plain
// ON_COMMAND would not allow. A new sort or view command needs its range entry, its update entry
// and a case in SortKeyOf or ModeOf.
BEGIN_MESSAGE_MAP(CSearchView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_QV_REALIZEPALETTE, OnRealizePalette)
    ON_COMMAND_RANGE(ID_EXPLORER_SORT_DATE, ID_EXPLORER_SORT_DATE, OnSortCommand)
    ON_COMMAND_RANGE(ID_EXPLORER_SORT_TYPE, ID_EXPLORER_SORT_TYPE, OnSortCommand)
    ON_COMMAND_RANGE(ID_EXPLORER_SORT_NAME, ID_EXPLORER_SORT_NAME, OnSortCommand)
    ON_COMMAND_RANGE(ID_EXPLORER_SORT_SIZE, ID_EXPLORER_SORT_SIZE, OnSortCommand)
    ON_COMMAND_RANGE(ID_EXPLORER_SORT_DESCENDING, ID_EXPLORER_SORT_DESCENDING, OnSortCommand)
    ON_COMMAND_RANGE(ID_EXPLORER_SORT_ASCENDING, ID_EXPLORER_SORT_ASCENDING, OnSortCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SORT_DATE, OnUpdateSortCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SORT_TYPE, OnUpdateSortCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SORT_NAME, OnUpdateSortCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SORT_SIZE, OnUpdateSortCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SORT_DESCENDING, OnUpdateSortCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SORT_ASCENDING, OnUpdateSortCommand)
    ON_COMMAND_RANGE(ID_EXPLORER_VIEW_DETAILS, ID_EXPLORER_VIEW_DETAILS, OnDisplayMode)
    ON_COMMAND_RANGE(ID_EXPLORER_VIEW_LARGE, ID_EXPLORER_VIEW_LARGE, OnDisplayMode)
    ON_COMMAND_RANGE(ID_EXPLORER_VIEW_LIST, ID_EXPLORER_VIEW_LIST, OnDisplayMode)
    ON_COMMAND_RANGE(ID_EXPLORER_VIEW_SMALL, ID_EXPLORER_VIEW_SMALL, OnDisplayMode)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_VIEW_DETAILS, OnUpdateDisplayMode)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_VIEW_LARGE, OnUpdateDisplayMode)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_VIEW_LIST, OnUpdateDisplayMode)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_VIEW_SMALL, OnUpdateDisplayMode)
    ON_COMMAND(ID_EXPLORER_AUTO_PREVIEW, OnAutoPreview)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_AUTO_PREVIEW, OnUpdateAutoPreview)
    ON_COMMAND(ID_EXPLORER_AUTO_FULL_SCREEN, OnAutoFullScreen)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_AUTO_FULL_SCREEN, OnUpdateAutoFullScreen)
    ON_COMMAND(ID_EXPLORER_SHOW_GRID, OnShowGrid)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SHOW_GRID, OnUpdateShowGrid)
    ON_COMMAND(ID_EXPLORER_PREVIEW, OnPreview)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_PREVIEW, OnUpdateNeedsFiles)
    ON_COMMAND(ID_EXPLORER_OPEN_ITEM, OnOpenItem)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_OPEN_ITEM, OnUpdateNeedsFiles)
    ON_COMMAND(ID_VIEW_OPEN_FULL_SCREEN, OnOpenItemFullScreen)
    ON_UPDATE_COMMAND_UI(ID_VIEW_OPEN_FULL_SCREEN, OnUpdateNeedsFiles)
    ON_COMMAND(ID_EXPLORER_PROPERTIES, OnItemProperties)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_PROPERTIES, OnUpdateNeedsFiles)
    ON_COMMAND(ID_LOCAL_TOOLBAR, OnToggleLocalToolbar)
    ON_UPDATE_COMMAND_UI(ID_LOCAL_TOOLBAR, OnUpdateToggleLocalToolbar)
    ON_COMMAND(ID_LOCAL_TOOLBAR_HIDE, OnToggleLocalToolbar)
    ON_UPDATE_COMMAND_UI(ID_LOCAL_TOOLBAR_HIDE, OnUpdateAlways)
    ON_COMMAND(ID_EXPLORER_SELECT_ALL, OnSelectAll)
    ON_COMMAND(ID_VIEW_SELECT_ALL, OnSelectAll)
    ON_COMMAND(ID_EXPLORER_INVERT_SELECTION, OnInvertSelection)
    ON_COMMAND(ID_EXPLORER_UNSELECT_ALL, OnUnselectAll)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SELECT_ALL, OnUpdateListNotEmpty)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SELECT_ALL, OnUpdateListNotEmpty)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_INVERT_SELECTION, OnUpdateListNotEmpty)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_UNSELECT_ALL, OnUpdateListNotEmpty)
    ON_COMMAND(ID_FOUND_EXPORT, OnExport)
    ON_UPDATE_COMMAND_UI(ID_FOUND_EXPORT, OnUpdateExport)
    ON_COMMAND(ID_ADD_TO_LIBRARIAN, OnAddToLibrarian)
    ON_UPDATE_COMMAND_UI(ID_ADD_TO_LIBRARIAN, OnUpdateAddToLibrarian)
    ON_COMMAND(ID_VIEW_DELETE, OnDelete)
    ON_UPDATE_COMMAND_UI(ID_VIEW_DELETE, OnUpdateDelete)
    // the file-list commands shared with the file browser
    ON_COMMAND(ID_VIEW_COPY, OnCopyFiles)
    ON_UPDATE_COMMAND_UI(ID_VIEW_COPY, OnUpdateNeedsFiles)
    ON_COMMAND(ID_EXPLORER_SELECT_SOME, OnSelectByPattern)
    ON_COMMAND(ID_EXPLORER_UNSELECT_SOME, OnUnselectByPattern)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SELECT_SOME, OnUpdateListNotEmpty)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_UNSELECT_SOME, OnUpdateListNotEmpty)
    ON_COMMAND(ID_EXPLORER_SELECTION_MENU, OnSelectionMenu)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SELECTION_MENU, OnUpdateAlways)
    ON_COMMAND_RANGE(ID_VIEW_PRINT, ID_VIEW_PRINT, OnPrintCommand)
    ON_COMMAND_RANGE(ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_PREVIEW, OnPrintCommand)
    ON_COMMAND_RANGE(ID_FILE_PRINT, ID_FILE_PRINT, OnPrintCommand)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PRINT, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateAlways)
    ON_COMMAND(ID_CREATE_SNAPSHOT, OnCreateIconSnapshot)
    ON_COMMAND(ID_EXPLORER_NEW_LIBRARY, OnNewLibraryFromSelection)
    ON_COMMAND(ID_EXPLORER_NEW_WINDOWS_ICON, OnNewWindowsIconFromImage)
    ON_COMMAND(ID_EXPLORER_NEW_MAC_ICON, OnNewMacIconFromImage)
    ON_UPDATE_COMMAND_UI(ID_CREATE_SNAPSHOT, OnUpdateNeedsFiles)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_NEW_LIBRARY, OnUpdateNeedsFiles)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_NEW_WINDOWS_ICON, OnUpdateNeedsFiles)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_NEW_MAC_ICON, OnUpdateNeedsFiles)
    ON_COMMAND(ID_EXPLORER_EDIT_EXTERNAL, OnEditWithExternalEditor)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_EDIT_EXTERNAL, OnUpdateEditWithExternalEditor)
    ON_COMMAND(ID_EXPLORER_HIDE_NO_ICON, OnHideNoIconFiles)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_HIDE_NO_ICON, OnUpdateHideNoIconFiles)
END_MESSAGE_MAP()

// ------------------------------------------------------------------------------------------ keys

BOOL CSearchView::PreTranslateMessage(MSG* pMsg)
{
    // Keys pressed with Alt arrive as WM_SYSKEYDOWN, so both messages are let through; otherwise
    // Alt+Enter would never reach the switch.
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) return CView::PreTranslateMessage(pMsg);
    const UINT key = static_cast<UINT>(pMsg->wParam);
    const BOOL ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT), alt = KeyDown(VK_MENU);
    // Posting lets the key message finish before the command runs, and sends it through the same
    // message map as a menu or toolbar choice. The TRUE it returns marks the key as used up, so it
    // is not dispatched to the list as well.
    auto post = [this](UINT id) {
        PostMessage(WM_COMMAND, id);
        return TRUE;
    };
    switch (key) {
    case VK_RETURN:
        // Alt+Enter asks for the properties; Enter without Alt opens the selection directly, with
        // no command posted.
        if (alt || pMsg->message == WM_SYSKEYDOWN) {
            PostMessage(WM_COMMAND, ID_EXPLORER_PROPERTIES);
            return FALSE;   // the key goes on
        }
        OpenByEnter();
        return TRUE;
    case VK_DELETE: return post(shift ? ID_VIEW_CUT : ID_VIEW_DELETE);
    case 'A':
        // Without Ctrl the letter leaves the switch and goes to the base class, so plain typing
        // still reaches the focused window.
        if (!ctrl) break;
        // The focus moves to the list first, so the selection about to be made belongs to the
        // window the next keys go to.
        m_list.SetFocus();
        return post(ID_EXPLORER_SELECT_ALL);
    case 'W':
        if (!ctrl) break;
        m_list.SetFocus();
        return post(ID_EXPLORER_PREVIEW);
    case VK_MULTIPLY: return post(ID_EXPLORER_INVERT_SELECTION);
    // The numeric plus and minus work as a pair: alone they select or unselect by pattern, with
    // Ctrl they select or unselect everything.
    case VK_ADD: return post(ctrl ? ID_VIEW_SELECT_ALL : ID_EXPLORER_SELECT_SOME);
    case VK_SUBTRACT: return post(ctrl ? ID_EXPLORER_UNSELECT_ALL : ID_EXPLORER_UNSELECT_SOME);
    default: break;
    }
    return CView::PreTranslateMessage(pMsg);
}

// Shared by the Enter key and the double click, so both open in the same way. Only the first
// selected item decides between full screen and normal opening: with automatic full screen on, a
// folder in first place still leads to OnOpenItem, which then opens the selected files after it.
void CSearchView::OpenByEnter()
{
    const int first = m_list.GetNextItem(-1, LVNI_SELECTED);
    const CExplorerElement* e = first >= 0 ? m_list.GetElement(first) : nullptr;
    const BOOL file = e && (e->m_nFlags & ELEMENT_FILE);
    // With nothing selected either branch ends without opening anything, as both handlers look for
    // selected files themselves.
    if (m_autoFullScreen && (first < 0 || file))
        OnOpenItemFullScreen();
    else
        OnOpenItem();
}

// --------------------------------------------------------------------------------- notifications

LRESULT CSearchView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // An exception thrown by a handler stops here and the message answers 0, so it does not travel
    // on through the window procedure into the system.
    try {
        if (message == WM_NOTIFY && lParam) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            LRESULT result = 0;
            // List notifications are looked at before the message map. When OnListNotify returns
            // FALSE the message carries on to CView::WindowProc, so a case there can note an event
            // without swallowing it.
            if (header->idFrom == kFoundFilesListId && OnListNotify(header, &result)) return result;
        }
        return CView::WindowProc(message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

// TRUE means the notification is answered and *result goes back to the list; FALSE lets normal
// handling continue. *result comes in as 0, so a case needs to set it only for another answer.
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
        // The flag only records that the selection may have changed. One action can send a great
        // many of these notifications, so no counting is done here.
        m_selectionStale = TRUE;
        return FALSE;   // the list's own handling goes on
    case NM_DBLCLK:
        OpenByEnter();
        *result = 0;
        return TRUE;
    case LVN_GETINFOTIPW: {
        auto* tip = reinterpret_cast<NMLVGETINFOTIPW*>(header);
        // With tips switched off, or no buffer to write to, the notification still counts as
        // answered and the buffer is left untouched.
        if (!m_list.m_bShowToolTips || !tip->pszText || tip->cchTextMax <= 0) return TRUE;
        const CString text = BuildTipText(tip->iItem);
        // One place is kept for the closing zero. With cchTextMax at 10 and a text of 30
        // characters, 9 are copied and the zero goes to index 9; with cchTextMax at 1 only the
        // zero is written.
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

// Builds the tip line by line from what the element already holds, so showing it reads nothing
// from the file. An index without an element gives an empty text.
CString CSearchView::BuildTipText(int item) const
{
    const CExplorerElement* e = m_list.GetElement(item);
    if (!e) return CString();
    CString text;
    // Date and time are each cut to their low 16 bits, the size of a packed DOS date or time.
    const CString date = FormatDosDateTime(static_cast<WORD>(e->m_dwDosDate), static_cast<WORD>(e->m_dwDosTime));
    if (e->m_nFlags & ELEMENT_FILE) {
        const CString folder = TipFolder(e->m_strPath);
        const CString size = FormatByteCount(e->m_dwSize);
        const int kind = GetFileKind(e->m_strName.GetString());
        // A width of 0 means there are no image dimensions to show, so the tip has just name and
        // folder, type, date and size.
        if (e->m_nImageWidth == 0) {
            text.Format(u"%s (%s)\n%s\n%s\n%s", e->m_strName.GetString(), folder.GetString(), e->m_strType.GetString(),
                        date.GetString(), size.GetString());
        } else if (kind == FILEKIND_CUR || kind == FILEKIND_ICO || kind == FILEKIND_ICNS || kind == FILEKIND_RSRC ||
                   kind == FILEKIND_MACBINARY || kind == FILEKIND_ANI) {
            // These kinds can hold several images, so a count takes the place of a single width
            // and height. For animated cursors the count is worded as frames, for the others as
            // formats.
            const CString count = kind == FILEKIND_ANI ? FormatFrameCount(e->m_nImageCount) : FormatFormatCount(e->m_nImageCount);
            text.Format(u"%s (%s)\n%s\n%s\n%s\n%s", e->m_strName.GetString(), folder.GetString(), e->m_strType.GetString(),
                        count.GetString(), date.GetString(), size.GetString());
        } else {
            // Other images get their measures on the third line, for example 32 x 32 followed by
            // the name of the colour depth.
            text.Format(u"%s (%s)\n%s\n%d x %d - %s\n%s\n%s", e->m_strName.GetString(), folder.GetString(),
                        e->m_strType.GetString(), e->m_nImageWidth, e->m_nImageHeight,
                        GetColorDepthName(e->m_nImageBpp, FALSE), date.GetString(), size.GetString());
        }
    } else if (e->m_nFlags & ELEMENT_FOLDER) {
        text.Format(u"%s\n%s", e->m_strName.GetString(), date.GetString());
    } else {
        text = e->m_strName;
    }
    // Added after the branches, so files, folders and other items alike show their description as
    // a last line when they have one.
    if (!e->m_strDescription.IsEmpty()) text += u"\n" + e->m_strDescription;
    return text;
}

// -------------------------------------------------------------------------------- display, sort

void CSearchView::OnSortCommand(UINT id)
{
    // Direction and key are changed separately: a direction command keeps the current key, and a
    // key command keeps the current direction. Choosing size while sorted descending by name thus
    // gives size, descending.
    if (id == ID_EXPLORER_SORT_ASCENDING || id == ID_EXPLORER_SORT_DESCENDING)
        SetSort(m_list.m_nSortBy, id == ID_EXPLORER_SORT_DESCENDING ? 1 : 0);
    else
        SetSort(SortKeyOf(id), m_list.m_nSortOrder);
}

void CSearchView::SetSort(int key, int order)
{
    // Choosing the sort already in force does nothing, which spares a long list a needless sort.
    if (key == m_list.m_nSortBy && order == m_list.m_nSortOrder) return;
    // The list's fields must be set before SortByCurrentColumn, which takes no arguments and works
    // from the list's own state. The copies in AppSettings carry the choice beyond this view.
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
    // The six sort commands form two groups, each with one check mark: one for the direction, one
    // for the key. The direction ids have to be split off first, since SortKeyOf would turn them
    // into 3 and check them whenever the list is sorted by date.
    if (id == ID_EXPLORER_SORT_ASCENDING || id == ID_EXPLORER_SORT_DESCENDING)
        pCmdUI->SetCheck(m_list.m_nSortOrder == (id == ID_EXPLORER_SORT_DESCENDING ? 1 : 0));
    else
        pCmdUI->SetCheck(m_list.m_nSortBy == SortKeyOf(id));
}

void CSearchView::OnDisplayMode(UINT id)
{
    SetDisplayMode(ModeOf(id));
}

void CSearchView::SetDisplayMode(int mode)
{
    // Besides a missing window, this turns away the mode already shown, so the costly rebuild
    // below runs only for a real change.
    if (!m_list.m_hWnd || mode == m_list.m_nViewMode) return;
    CWaitCursor wait;
    // Redrawing stays off from here until the items are rebuilt and sorted, so the steps between
    // are not painted one by one. Any return added in between must turn it on again, or the list
    // stops painting.
    m_list.SetRedraw(FALSE);
    m_list.m_nViewMode = mode;
    // Modes 0 and 1 both use LVS_ICON, so the window style alone does not tell large from small;
    // m_nViewMode does, and it is set before the look is applied and the items are rebuilt.
    m_list.ModifyStyle(LVS_TYPEMASK, static_cast<DWORD>(mode == 2 ? LVS_LIST : mode == 3 ? LVS_REPORT : LVS_ICON));
    ApplyDisplayModeLook();
    m_list.RebuildItems();
    // The rebuilt items are sorted again in every mode but small icons, where they stay in the
    // order RebuildItems leaves them.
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
    // The grid belongs to the details mode, 3; the command is greyed in the others, and this check
    // also covers a command that arrives some other way.
    if (m_list.m_nViewMode != 3) return;
    m_list.m_bShowGrid = !m_list.m_bShowGrid;
    // The choice is stored before the dark mode check, so it is remembered even when no line is
    // drawn for it now.
    AppSettings.explorerShowGrid = m_list.m_bShowGrid;
    if (g_darkMode) return;   // dark lists show no grid lines
    DWORD ex = m_list.GetExtendedStyle();
    // Only the grid line bit is changed; the list's other extended styles are read first and
    // written back as they were.
    ex = m_list.m_bShowGrid ? (ex | LVS_EX_GRIDLINES) : (ex & ~static_cast<DWORD>(LVS_EX_GRIDLINES));
    m_list.SetExtendedStyle(ex);
}

void CSearchView::OnUpdateShowGrid(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_list.m_nViewMode == 3);
    pCmdUI->SetCheck(m_list.m_bShowGrid != 0);
}

// Only raises a flag on the list; no preview is made within this handler.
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
    // Index -1 applies the state to every item in one call. The last argument is the mask, which
    // confines the change to the selected bit and leaves focus and other states alone.
    m_list.SetItemState(-1, select ? LVIS_SELECTED : 0, LVIS_SELECTED);
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
    // The recount comes last, once the new states are in place, so that the file count the update
    // handlers ask for matches them.
    RecountSelectedFiles();
}

void CSearchView::InvertSelection()
{
    const int count = m_list.GetItemCount();
    m_list.SetRedraw(FALSE);
    // Each item has to be read before it is set, so the -1 shortcut of SelectAllItems cannot serve
    // here. With three items and only the middle one selected, the first and third end up
    // selected.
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

// Shared by the commands that work on files. It goes by the count of selected files, not of
// selected items.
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
    // All paths are gathered before the first document opens, so the walk through the selection is
    // over by the time opening moves the focus or changes the list. Selected folders are passed
    // over.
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
    // Finds the first selected file, skipping folders ahead of it. The main frame is given the
    // list window and the item's index rather than a path, so the index must be taken from the
    // list as it stands now.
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
    // Results from the computer show the shell's properties for the files of one folder; other
    // results open the editor for the item information.
    if (m_computerResults) {
        CString folder;
        CStringArray names;
        // The helper fills the folder and names, so it has to run before PathsOf; the verb is a
        // pointer that may be unset and is tested before it is called.
        if (SelectedFilesOfFirstFolder(m_list, folder, names) && g_foundFilesShellVerbs.properties) {
            CStringArray paths;
            PathsOf(folder, names, paths);
            // The flag is up just for the length of the shell call, so that code reading it
            // meanwhile can tell that a file operation is running.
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
    // Deleting is for results from the computer only. OnUpdateDelete greys the command by the same
    // rule, but the Delete key posts it as well, so the check is repeated here.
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
    // Under another kind of parent frame the cast gives null and the command does nothing; the
    // update handler makes the same test and shows no check mark.
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    if (!frame || !frame->m_pToolBar || !frame->m_pToolBar->m_hWnd) return;
    const BOOL show = !frame->m_pToolBar->IsWindowVisible();
    // FALSE asks for the bar to be shown or hidden without delay, so the RecalcLayout below
    // already works with its new state.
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
    // The folder browser starts from the current directory, which belongs to the whole process. It
    // is therefore saved, pointed at the last export folder, and put back right after the dialog,
    // before a cancelled choice can return.
    WCHAR saved[MAX_PATH] = {};
    const DWORD savedLength = ::GetCurrentDirectoryW(MAX_PATH, saved);
    if (!g_searchExportFolder.IsEmpty()) ::SetCurrentDirectoryW(g_searchExportFolder.GetString());
    CString title;
    title.LoadString(IDS_FOUND_PICK_DESTINATION);
    CString folder;
    const BOOL chosen = BrowseForSearchFolder(m_hWnd, CString(), title, CString(), FALSE, folder);
    // GetCurrentDirectoryW returns 0 on failure and the needed size when the buffer is too small.
    // Only a length between 1 and MAX_PATH - 1 means that saved holds a whole path worth
    // restoring.
    if (savedLength > 0 && savedLength < MAX_PATH) ::SetCurrentDirectoryW(saved);
    if (!chosen) return;
    // Remembered only once a folder was chosen, so cancelling keeps the earlier one. The variable
    // is shared by all search views and lasts as long as the program runs.
    g_searchExportFolder = folder;
    CopySelectedFiles(folder, TRUE, FALSE);
}

void CSearchView::OnUpdateExport(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_computerResults && GetSelectedFileCount() >= 1);
}

void CSearchView::OnAddToLibrarian()
{
    // The reverse of OnExport: adding is for results from the computer, exporting for the others.
    // Both need at least one selected file.
    if (!m_computerResults || GetSelectedFileCount() < 1) return;
    ISearchLibrarianLink* librarian = g_searchLibrarianLink;
    if (!librarian) return;
    const int node = librarian->GetSelectedNodeKind();
    // Nothing can be added while a node of kind 1 or 3 is selected; OnUpdateAddToLibrarian greys
    // the command for the same two kinds, so the two tests must stay alike.
    if (node == 3 || node == 1) return;
    // SendMessage returns only after the command has run, so the bar has been asked to appear
    // before the Librarian is queried about what it shows.
    if (g_librarianLink && !g_librarianLink->IsBarVisible() && g_mainFrame)
        g_mainFrame->SendMessage(WM_COMMAND, ID_VIEW_LIBRARIAN);
    // An open library takes the files in as paths; otherwise they are copied into the Librarian's
    // current folder.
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
    // Without a link the kind is taken as 0, which passes the kind test; the separate test of the
    // link below is what keeps the command greyed then.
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
    // The pattern command works on the list window directly, so the count is renewed afterwards,
    // as it is after the other selection commands.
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
    // An empty list has no front element, so this test must come before it is used.
    if (!items.empty()) OpenWithExternalEditor(items.front(), 0);
}

// Greyed while no external editor is listed, as the browser's.
void CSearchView::OnUpdateEditWithExternalEditor(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(ExternalEditorListed(0) && GetSelectedFileCount() >= 1);
}

// Hide Program Files Without Icons, the option the file browser shares: turned on, it takes the
// listed program files whose preview found no icon off the list at once, and the previews still
// to come as they load (the results are not kept, so turning it off brings none back).
void CSearchView::OnHideNoIconFiles()
{
    m_list.m_bRemoveNoIconFiles = m_list.m_bRemoveNoIconFiles ? 0 : 1;
    AppSettings.explorerRemoveNoIconFiles = m_list.m_bRemoveNoIconFiles;
    // Turning the option off ends here, as there is nothing to take off the list.
    if (!m_list.m_bRemoveNoIconFiles || !m_list.m_hWnd) return;
    // Runs from the end because deleting an item moves the later ones up. Going forward, deleting
    // item 5 would put the old item 6 in its place and the loop would step over it.
    for (int i = m_list.GetItemCount() - 1; i >= 0; --i)
        if (const CExplorerElement* e = m_list.GetElement(i))
            if (m_list.FallsUnderNoIconRule(e)) m_list.DeleteItem(i);
    // Removed items may have been selected, so the count is taken anew.
    RecountSelectedFiles();
}

void CSearchView::OnUpdateHideNoIconFiles(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_list.m_bRemoveNoIconFiles ? 1 : 0);
}

void CSearchView::OnCreateIconSnapshot()
{
    // Counting first makes the test below rest on the selection as it is now. The three commands
    // for new projects begin the same way.
    RecountSelectedFiles();
    if (GetSelectedFileCount() == 0) return;
    std::vector<SnapshotFileItem> items;
    // Every selected element goes in, folders included, with its flags alongside, so the choice of
    // what to use is left to CollectSnapshotFiles.
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        if (const CExplorerElement* e = m_list.GetElement(i)) items.push_back({e->m_strPath, e->m_strName, e->m_nFlags});
    // icon files only, laid out as a library's sheet; the title starts as the document's
    SnapshotCommandContext context;
    context.form = kLibrarySheetForm;
    // The document's title is taken only while no title is stored; afterwards the one kept by
    // storeTitle is offered again for as long as this view exists. Both callbacks hold the view's
    // pointer, so the context must not outlive the view.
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
    // The flag is all that separates this command from OnNewMacIconFromImage: FALSE asks for a
    // Windows icon project, TRUE for a Mac one.
    NewIconProjectFromItems(SelectedItems(m_list), FALSE);
}

void CSearchView::OnNewMacIconFromImage()
{
    RecountSelectedFiles();
    if (GetSelectedFileCount() == 0) return;
    NewIconProjectFromItems(SelectedItems(m_list), TRUE);
}
