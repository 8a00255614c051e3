/*
 * Makes and frees the records behind the folder-tree items, turns id lists into paths, and handles
 * the tree control's own messages. A record from NewShellFolderItemData owns its id lists and a
 * reference on the parent folder, and must go back through FreeShellFolderItemData once. The
 * control finds the browser through its parent window, and uses it to note which pane has the
 * focus and to pass dropped files to the list.
 */
#include "browser/ExplorerTree.h"
#include <commctrl.h>
#include <shellapi.h>
#include "browser/ExplorerView.h"

namespace {
// Changed only with the interlocked functions, so making and freeing records on different threads
// keeps the count right.
volatile LONG g_liveFolderRecords = 0;
}

ShellFolderItemData* NewShellFolderItemData(IShellFolder* parent, LPCITEMIDLIST relative, LPCITEMIDLIST absolute)
{
    // The memory arrives uninitialised, so every field is assigned before the first test that can
    // lead to cleaning up.
    auto* data = static_cast<ShellFolderItemData*>(::CoTaskMemAlloc(sizeof(ShellFolderItemData)));
    if (!data) return nullptr;
    data->parentFolder = parent;
    data->relativeIdList = relative ? ILClone(relative) : nullptr;
    data->absoluteIdList = absolute ? ILClone(absolute) : nullptr;
    // A null id list is allowed and stays null; only a list that was given but could not be cloned
    // is a failure.
    if ((relative && !data->relativeIdList) || (absolute && !data->absoluteIdList)) {
        if (data->relativeIdList) ILFree(data->relativeIdList);
        if (data->absoluteIdList) ILFree(data->absoluteIdList);
        ::CoTaskMemFree(data);
        return nullptr;
    }
    // The reference is taken and the record counted after the last possible failure, so the
    // cleanup above has neither to undo.
    if (parent) parent->AddRef();
    InterlockedIncrement(&g_liveFolderRecords);
    return data;
}

void FreeShellFolderItemData(ShellFolderItemData* data)
{
    if (!data) return;
    if (data->parentFolder) data->parentFolder->Release();
    if (data->relativeIdList) ILFree(data->relativeIdList);
    if (data->absoluteIdList) ILFree(data->absoluteIdList);
    ::CoTaskMemFree(data);
    InterlockedDecrement(&g_liveFolderRecords);
}

LONG ShellFolderItemDataLiveCount()
{
    return g_liveFolderRecords;
}

CString IdListFolderPath(LPCITEMIDLIST absolute)
{
    CString path;
    if (!absolute) return path;
    WCHAR buffer[MAX_PATH + 1] = {};
    // Fails for shell folders outside the file system, which leaves the path empty.
    if (!::SHGetPathFromIDListW(absolute, buffer)) return path;
    path = buffer;
    if (path.GetLength() >= 2 && path[path.GetLength() - 1] == u'\\') path = path.Left(path.GetLength() - 1);
    return path;
}

namespace {

CString Pattern(const CString& folder, LPCWSTR mask)
{
    CString pattern = folder;
    // "C:" becomes "C:\*.*"; without the backslash, "C:*.*" would search the drive's current
    // directory instead of its root.
    if (pattern.IsEmpty() || pattern[pattern.GetLength() - 1] != u'\\') pattern += u'\\';
    return pattern + mask;
}

BOOL IsDotEntry(const WIN32_FIND_DATAW& entry)
{
    const CString name(entry.cFileName);
    return name == u"." || name == u"..";
}

}  // namespace

BOOL FolderHasSubFolders(const CString& path)
{
    WIN32_FIND_DATAW entry;
    HANDLE find = ::FindFirstFileW(Pattern(path, u"*.*"), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        BOOL found = FALSE;
        do {
            // In a do-while loop, continue jumps to the condition, so the next entry is still
            // fetched.
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsDotEntry(entry)) continue;
            const CString name(entry.cFileName);
            const int dot = name.ReverseFind(u'.');
            // A folder named "old.ZIP" is passed over, since case is ignored; it alone does not
            // make the answer TRUE.
            if (dot >= 0 && name.Mid(dot + 1).CompareNoCase(u"zip") == 0) continue;
            found = TRUE;
        } while (!found && ::FindNextFileW(find, &entry));
        ::FindClose(find);
        if (found) return TRUE;
    }
    // Reached when no sub-folder counted; here only files matter, so a folder named "x.acl" is
    // ignored.
    find = ::FindFirstFileW(Pattern(path, u"*.acl"), &entry);
    if (find == INVALID_HANDLE_VALUE) return FALSE;
    BOOL found = FALSE;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsDotEntry(entry)) found = TRUE;
    } while (!found && ::FindNextFileW(find, &entry));
    ::FindClose(find);
    return found;
}

// --------------------------------------------------------------------------------- the control

IMPLEMENT_DYNAMIC(CExplorerTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CExplorerTreeCtrl, CTreeCtrl)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
    ON_WM_DROPFILES()
    ON_WM_KEYUP()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_QV_QUERYTREEKIND, OnQueryTreeKind)
    ON_MESSAGE(WM_QV_REMOVESELECTEDITEM, OnRemoveSelectedItem)
END_MESSAGE_MAP()

CString CExplorerTreeCtrl::GetItemFolderPath(HTREEITEM item) const
{
    const ShellFolderItemData* data = GetFolderData(item);
    return data ? IdListFolderPath(data->absoluteIdList) : CString();
}

int CExplorerTreeCtrl::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    if (CTreeCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    ::InitializeFlatSB(m_hWnd);
    ::DragAcceptFiles(m_hWnd, TRUE);
    return 0;
}

void CExplorerTreeCtrl::OnSetFocus(CWnd* pOldWnd)
{
    // The view's FocusActivePane reads this flag, so the tree gets the focus back when the browser
    // is activated again.
    if (auto* view = dynamic_cast<CExplorerView*>(GetParent())) view->m_bListActive = FALSE;
    CTreeCtrl::OnSetFocus(pOldWnd);
}

void CExplorerTreeCtrl::OnDropFiles(HDROP hDropInfo)
{
    auto* view = dynamic_cast<CExplorerView*>(GetParent());
    if (!view || !view->m_list.m_hWnd) {
        // no list to take the files: the drop ends here
        ::DragFinish(hDropInfo);
        return;
    }
    // the files go into the listed folder, as if dropped on the list (the list finishes the drop)
    view->m_list.SetFocus();
    // Sent, not posted: the call returns after the list has handled the drop, and the handle must
    // not be used here afterwards.
    view->m_list.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(hDropInfo));
}

void CExplorerTreeCtrl::OnKeyUp(UINT nChar, UINT, UINT)
{
    // Default hands the release to the tree control's own window procedure; a swallowed key never
    // gets there.
    if (!IsFolderTreeSwallowedKey(nChar)) Default();
}

BOOL CExplorerTreeCtrl::OnEraseBkgnd(CDC* pDC)
{
    return EraseFolderTreeBackground(*this, pDC);
}

LRESULT CExplorerTreeCtrl::OnQueryTreeKind(WPARAM, LPARAM)
{
    return kFolderTreeOfBrowser;
}

LRESULT CExplorerTreeCtrl::OnRemoveSelectedItem(WPARAM, LPARAM)
{
    RemoveSelectedTreeItem(*this);
    return 0;
}
