// Selecting and unselecting list items by name pattern, select all, invert and the File
// Selection menu.
#include "browser/FileCommands.h"
#include "browser/ExplorerElement.h"
#include "common/FileSpec.h"
#include "common/SystemInfo.h"
#include "fx/fx.h"
#include "globals/AppSettings.h"
#include "resources/workers_ids.h"
#include "shell/dialogs/RenameSelectDialogs.h"
#include "ui/MessageBox.h"
#include <commctrl.h>

namespace {

// Changes which rows of a file list are selected. The code works on a bare list-view handle and
// takes each row's item data as a pointer to its CExplorerElement, whose flags and name decide
// whether a command touches the row. The two pattern commands ask for a pattern in a dialog, move
// it to the front of their own history in AppSettings, apply it to the rows and end in
// FinishSelectionCommand. Functions that change rows in a loop hold a CNoRedraw for that time.
int ItemCount(HWND list) { return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

const CExplorerElement* ElementOf(HWND list, int item)
{
    LVITEMW lv = {};
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    // The result is null when the list refuses the request, as for an index past the end. The
    // pointer is borrowed from the row and must not be kept once rows may be deleted.
    if (!::SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lv))) return nullptr;
    return reinterpret_cast<const CExplorerElement*>(lv.lParam);
}

// A row without an element reads as having no flags, so the equality tests against ELEMENT_FILE
// pass over it.
int FlagsOf(HWND list, int item)
{
    const CExplorerElement* e = ElementOf(list, item);
    return e ? e->m_nFlags : 0;
}

BOOL IsSelected(HWND list, int item)
{
    return (::SendMessageW(list, LVM_GETITEMSTATE, item, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

void SetSelected(HWND list, int item, BOOL selected)
{
    LVITEMW lv = {};
    // The mask limits the change to the selected bit, so the focus stays where it is. Item -1
    // addresses every row at once, which UnselectAllItems relies on.
    lv.stateMask = LVIS_SELECTED;
    lv.state = selected ? LVIS_SELECTED : 0;
    ::SendMessageW(list, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&lv));
}

BOOL HasSelection(HWND list) { return ::SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) > 0; }

// Redrawing is off while a command changes many items.
class CNoRedraw {
public:
    explicit CNoRedraw(HWND list) : m_list(list) { ::SendMessageW(m_list, WM_SETREDRAW, FALSE, 0); }
    ~CNoRedraw()
    {
        ::SendMessageW(m_list, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(m_list, nullptr, TRUE);
    }

private:
    HWND m_list;
};

}  // namespace

FileItemList GetSelectedFileItems(HWND list)
{
    FileItemList items;
    // Starting after row -1 lets the search include row 0; the paths therefore come out in row
    // order.
    for (int i = static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); i >= 0;
         i = static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, i, LVNI_SELECTED))) {
        if (const CExplorerElement* e = ElementOf(list, i)) items.push_back({e->m_strPath, e->m_nFlags});
    }
    return items;
}

// One folder or parent entry spoils the whole selection, and at least one file is needed, so an
// empty list gives FALSE.
BOOL IsFilesOnlySelection(const FileItemList& items)
{
    BOOL file = FALSE;
    for (const FileItemRef& item : items) {
        if (item.flags & (ELEMENT_FOLDER | ELEMENT_PARENT)) return FALSE;
        if (item.flags & ELEMENT_FILE) file = TRUE;
    }
    return file;
}

// Keeps the history with the latest pattern first and without repeats. The caller's string is put
// in lower case too. With "*.ico", "*.png" stored, "*.PNG" gives "*.png", "*.ico".
void RememberPattern(CStringArray& history, CString& pattern)
{
    pattern.MakeLower();
    if (history.GetSize() > 0 && history[0] == pattern) return;
    for (INT_PTR i = 0; i < history.GetSize(); ++i)
        if (history[i] == pattern) {
            // The removal shifts the later entries down, so the loop has to stop here rather than
            // go on with the old index.
            history.RemoveAt(i);
            break;
        }
    history.InsertAt(0, pattern);
}

// Returns the lowest matching row, whether or not it was selected before, or -1 when no file
// matches.
int SelectItemsByPattern(HWND list, LPCWSTR pattern, BOOL replace)
{
    int first = -1;
    CNoRedraw noRedraw(list);
    const int count = ItemCount(list);
    for (int i = 0; i < count; ++i) {
        // Clearing comes before the file test, so with replace set, folders and other rows that
        // never match lose their selection as well.
        if (replace) SetSelected(list, i, FALSE);
        const CExplorerElement* e = ElementOf(list, i);
        if (!e || e->m_nFlags != ELEMENT_FILE) continue;
        if (MatchFileSpec(e->m_strName, pattern)) {
            SetSelected(list, i, TRUE);
            if (first < 0) first = i;
        }
    }
    return first;
}

// Counts only rows that were selected and now are not, so 0 can also mean that the matching files
// were already unselected.
int UnselectItemsByPattern(HWND list, LPCWSTR pattern)
{
    int unselected = 0;
    CNoRedraw noRedraw(list);
    const int count = ItemCount(list);
    for (int i = 0; i < count; ++i) {
        const CExplorerElement* e = ElementOf(list, i);
        if (!e || e->m_nFlags != ELEMENT_FILE || !IsSelected(list, i)) continue;
        if (MatchFileSpec(e->m_strName, pattern)) {
            SetSelected(list, i, FALSE);
            ++unselected;
        }
    }
    return unselected;
}

void SelectAllFiles(HWND list)
{
    CNoRedraw noRedraw(list);
    const int count = ItemCount(list);
    // This sets or clears each row, so folders and the parent row that were selected before do not
    // stay so.
    for (int i = 0; i < count; ++i) SetSelected(list, i, FlagsOf(list, i) == ELEMENT_FILE);
}

// Adds to the selection without clearing anything. An entry flagged ELEMENT_PARENT alone passes
// the folder test and is selected here; FinishSelectionCommand takes that back when it is row 0.
void SelectAllNonFolders(HWND list)
{
    CNoRedraw noRedraw(list);
    const int count = ItemCount(list);
    for (int i = 0; i < count; ++i)
        if (!(FlagsOf(list, i) & ELEMENT_FOLDER)) SetSelected(list, i, TRUE);
}

void InvertItemSelection(HWND list)
{
    const int count = ItemCount(list);
    if (count == 0) return;
    CNoRedraw noRedraw(list);
    for (int i = 0; i < count; ++i)
        SetSelected(list, i, (FlagsOf(list, i) & ELEMENT_PARENT) ? FALSE : !IsSelected(list, i));
}

BOOL UnselectAllItems(HWND list)
{
    if (!HasSelection(list)) return FALSE;
    CNoRedraw noRedraw(list);
    SetSelected(list, -1, FALSE);
    return TRUE;
}

// Looks for the parent entry in row 0 only, and gives the list the keyboard focus again after a
// dialog or message box.
void FinishSelectionCommand(HWND list)
{
    if (ItemCount(list) > 0 && (FlagsOf(list, 0) & ELEMENT_PARENT)) SetSelected(list, 0, FALSE);
    ::SetFocus(list);
}

// FALSE means that nothing was done: an empty list or a cancelled dialog. A pattern without a
// match still returns TRUE, since it has entered the history and may have cleared the selection.
BOOL RunSelectByPattern(CWnd* parent, HWND list)
{
    if (ItemCount(list) == 0) return FALSE;
    CStringArray& history = AppSettings.selectFilterList;
    CDialSelect dialog(parent);
    dialog.m_pattern = history.GetSize() > 0 ? history[0] : CString(u"*.*");
    dialog.m_replaceSelection = TRUE;
    if (dialog.DoModal() != IDOK) return FALSE;
    CString pattern = dialog.m_pattern;
    RememberPattern(history, pattern);
    // The pattern used from here on is the lower-case one that RememberPattern left in the
    // variable.
    const int first = SelectItemsByPattern(list, pattern, dialog.m_replaceSelection);
    if (first < 0) {
        AppMessageBox(IDS_NO_MATCH_FOUND, MB_ICONINFORMATION);
    } else {
        LVITEMW lv = {};
        lv.stateMask = LVIS_FOCUSED;
        lv.state = LVIS_FOCUSED;
        ::SendMessageW(list, LVM_SETITEMSTATE, first, reinterpret_cast<LPARAM>(&lv));
        ::SendMessageW(list, LVM_ENSUREVISIBLE, first, FALSE);
    }
    // This must follow the selecting, so that the focus set on the first match is shown in a list
    // that has the keyboard.
    FinishSelectionCommand(list);
    return TRUE;
}

BOOL RunUnselectByPattern(CWnd* parent, HWND list)
{
    if (ItemCount(list) == 0 || !HasSelection(list)) return FALSE;
    CStringArray& history = AppSettings.unselectFilterList;
    CDialUnselect dialog(parent);
    dialog.m_pattern = history.GetSize() > 0 ? history[0] : CString(u"*.*");
    if (dialog.DoModal() != IDOK) return FALSE;
    CString pattern = dialog.m_pattern;
    RememberPattern(history, pattern);
    if (UnselectItemsByPattern(list, pattern) == 0) AppMessageBox(IDS_NO_MATCH_FOUND, MB_ICONINFORMATION);
    FinishSelectionCommand(list);
    return TRUE;
}

// Opens the menu toward the middle of the screen: at a width of 1920, x = 960 gives right
// alignment and x = 959 left.
UINT FileSelectionMenuAlignment(int cursorX, int screenWidth)
{
    return cursorX >= screenWidth / 2 ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
}

void TrackFileSelectionMenu(CWnd* owner)
{
    if (owner && owner->m_hWnd) ::SetFocus(owner->m_hWnd);
    HMENU menu = nullptr;
    HMENU popup = LoadContextMenu(menu, 18);
    if (popup) {
        POINT cursor = {};
        ::GetCursorPos(&cursor);
        const UINT align = FileSelectionMenuAlignment(cursor.x, ::GetSystemMetrics(SM_CXSCREEN));
        CWnd* main = AfxGetMainWnd();
        // The chosen command goes as WM_COMMAND to this window, so the main window comes first and
        // the owner serves only when there is none.
        HWND target = main && main->m_hWnd ? main->m_hWnd : (owner ? owner->m_hWnd : nullptr);
        ::TrackPopupMenu(popup, align | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, target, nullptr);
    }
    // Destroying the loaded menu also destroys its submenus, so it has to wait until
    // TrackPopupMenu has returned.
    if (menu) ::DestroyMenu(menu);
}
