// The shell's delete and property commands on listed items and folders, and its open and
// explore verbs on folders.
#include "browser/FileCommands.h"
#include "common/PathUtils.h"
#include "globals/AppGlobals.h"
#include "ui/MessageBox.h"
#include <shellapi.h>

namespace {

// The drive part of a bare drive ("C:") gets its backslash so that the shell binds the root.
CString BindableFolder(const CString& folder)
{
    // A bare "C:" means the current directory of that drive to Windows, not its root. "C:" becomes
    // "C:\", while "C:\Icons" passes unchanged.
    if (folder.GetLength() == 2 && folder[1] == u':') return folder + u"\\";
    return folder;
}

BOOL IsDriveRoot(const CString& folder)
{
    // The length is tested first, which keeps the indexing within the string for empty and
    // one-character input. "C:" and "C:\" match, "C:\a" does not.
    const int n = folder.GetLength();
    return (n == 2 || (n == 3 && folder[2] == u'\\')) && folder[1] == u':';
}

// Gets the shell's context menu object for the items and runs one of its commands by verb name,
// without showing a menu. The result tells only whether InvokeCommand succeeded. The item ids and
// the folder stay the caller's.
BOOL InvokeVerb(HWND owner, IShellFolder* folder, LPCITEMIDLIST* items, UINT count, const char* verb)
{
    if (!folder || !items || count == 0) return FALSE;
    IContextMenu* menu = nullptr;
    const HRESULT hr = folder->GetUIObjectOf(owner, count, items, IID_IContextMenu, nullptr, reinterpret_cast<void**>(&menu));
    if (FAILED(hr) || !menu) {
        CString text;
        text.Format(u"GetUIObjectOf failed! hr = %lx", static_cast<unsigned long>(static_cast<ULONG>(hr)));
        AppMessageBoxText(text, 0);
        return FALSE;
    }
    BOOL done = FALSE;
    HMENU popup = ::CreatePopupMenu();
    // The menu is filled although nobody sees it, because context menu handlers may set up their
    // commands only in QueryContextMenu. The ids 1 to 0x7FFF are the range they may use.
    if (popup && SUCCEEDED(menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_EXPLORE))) {
        CMINVOKECOMMANDINFO info = {};
        info.cbSize = sizeof info;
        info.hwnd = owner;
        info.lpVerb = verb;
        info.nShow = SW_SHOWNORMAL;
        done = SUCCEEDED(menu->InvokeCommand(&info));
    }
    if (popup) ::DestroyMenu(popup);
    menu->Release();
    return done;
}

// Binds the folder of the first path and parses every name relative to it; the ids are freed
// by the caller with CoTaskMemFree. FALSE when a path has no folder part or the shell refuses.
BOOL ParsePaths(const CStringArray& paths, IShellFolder*& folder, std::vector<LPITEMIDLIST>& ids)
{
    folder = nullptr;
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop) return FALSE;
    // An empty array skips the loop and fails, so a TRUE result always comes with a bound folder
    // and at least one id.
    BOOL ok = paths.GetSize() > 0;
    for (INT_PTR i = 0; ok && i < paths.GetSize(); ++i) {
        const CString& path = paths[i];
        const int slash = path.ReverseFind(u'\\');
        if (slash < 0) {
            ok = FALSE;
            break;
        }
        // Only the first path binds a folder; the later ones give just their names. The paths must
        // therefore share one folder, as "C:\a\x.ico" and "C:\a\y.ico" do.
        if (!folder) {
            // For "C:\x.ico" the part before the backslash is "C:", which needs its backslash back
            // before it is parsed.
            CString parent = BindableFolder(path.Left(slash));
            LPITEMIDLIST parentId = nullptr;
            if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, const_cast<LPWSTR>(parent.GetString()), nullptr,
                                                 &parentId, nullptr)) ||
                !parentId) {
                ok = FALSE;
                break;
            }
            // An id list whose first entry has size 0 is empty and stands for the desktop itself.
            // It has no child to bind to, so the desktop's own interface is asked for instead.
            const HRESULT bound = parentId->mkid.cb == 0 ? desktop->QueryInterface(IID_IShellFolder, reinterpret_cast<void**>(&folder))
                                                         : desktop->BindToObject(parentId, nullptr, IID_IShellFolder,
                                                                                 reinterpret_cast<void**>(&folder));
            CoTaskMemFree(parentId);
            if (FAILED(bound) || !folder) {
                // Cleared so that the clean-up at the end does not release a pointer from a failed
                // bind.
                folder = nullptr;
                ok = FALSE;
                break;
            }
        }
        CString name = path.Mid(slash + 1);
        LPITEMIDLIST id = nullptr;
        if (FAILED(folder->ParseDisplayName(nullptr, nullptr, const_cast<LPWSTR>(name.GetString()), nullptr, &id, nullptr)) ||
            !id) {
            ok = FALSE;
            break;
        }
        ids.push_back(id);
    }
    // The bound folder holds a reference of its own and outlives this release.
    desktop->Release();
    // A failure at a later path undoes the earlier ones, so the caller has something to free only
    // after TRUE.
    if (!ok) {
        for (LPITEMIDLIST id : ids) CoTaskMemFree(id);
        ids.clear();
        if (folder) folder->Release();
        folder = nullptr;
    }
    return ok;
}

// Common path of delete and properties: raises g_fileOpInProgress, parses the paths, runs the verb
// and frees what ParsePaths handed over.
BOOL RunOnPaths(HWND owner, const CStringArray& paths, BOOL properties)
{
    // The former value is put back at the end rather than FALSE, so a call made inside another
    // operation does not end that one's mark.
    const BOOL previous = g_fileOpInProgress;
    g_fileOpInProgress = TRUE;
    IShellFolder* folder = nullptr;
    std::vector<LPITEMIDLIST> ids;
    BOOL done = FALSE;
    if (ParsePaths(paths, folder, ids)) {
        // The verb functions take an array of pointers to const ids, which the vector cannot be
        // converted to. This copy holds the same pointers; ids remains their owner.
        std::vector<LPCITEMIDLIST> constIds(ids.begin(), ids.end());
        done = properties ? InvokeShellProperties(owner, folder, constIds.data(), static_cast<UINT>(constIds.size()))
                          : InvokeShellDelete(owner, folder, constIds.data(), static_cast<UINT>(constIds.size()));
        for (LPITEMIDLIST id : ids) CoTaskMemFree(id);
        folder->Release();
    }
    g_fileOpInProgress = previous;
    return done;
}

}  // namespace

BOOL InvokeShellDelete(HWND owner, IShellFolder* folder, LPCITEMIDLIST* items, UINT count)
{
    return InvokeVerb(owner, folder, items, count, "delete");
}

BOOL InvokeShellProperties(HWND owner, IShellFolder* folder, LPCITEMIDLIST* items, UINT count)
{
    return InvokeVerb(owner, folder, items, count, "properties");
}

BOOL ShellDeletePaths(HWND owner, const CStringArray& paths) { return RunOnPaths(owner, paths, FALSE); }

BOOL ShellPropertiesOfPaths(HWND owner, const CStringArray& paths) { return RunOnPaths(owner, paths, TRUE); }

// Refuses a null or empty path and a drive root before the shell is asked to delete anything.
BOOL ShellDeleteFolder(HWND owner, LPCWSTR folderText)
{
    CString folder(folderText ? folderText : u"");
    if (folder.IsEmpty() || IsDriveRoot(folder)) return FALSE;
    // ParsePaths takes the name after the last backslash; "C:\Icons\" would leave it empty, so the
    // path becomes "C:\Icons".
    if (folder[folder.GetLength() - 1] == u'\\') folder = folder.Left(folder.GetLength() - 1);
    CStringArray paths;
    paths.Add(folder);
    return ShellDeletePaths(owner, paths);
}

// Parses the whole path from the desktop instead of going through ParsePaths, so a drive root,
// which has no name part, works too.
BOOL ShellFolderProperties(HWND owner, LPCWSTR folderText)
{
    const CString folder = BindableFolder(CString(folderText ? folderText : u""));
    if (folder.IsEmpty()) return FALSE;
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop) return FALSE;
    LPITEMIDLIST id = nullptr;
    const HRESULT hr =
        desktop->ParseDisplayName(nullptr, nullptr, const_cast<LPWSTR>(folder.GetString()), nullptr, &id, nullptr);
    desktop->Release();
    if (FAILED(hr) || !id) return FALSE;
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    // Makes the shell find the verb through the item's context menu, with the id list naming the
    // item instead of a file name.
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.hwnd = owner;
    info.lpVerb = u"properties";
    info.lpIDList = id;
    info.nShow = SW_SHOWNORMAL;
    const BOOL done = ShellExecuteExW(&info);
    CoTaskMemFree(id);
    return done;
}

BOOL ShellOpenFolder(HWND owner, LPCWSTR folder, BOOL explore)
{
    if (!folder || !*folder) return FALSE;
    const INT_PTR result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(owner, explore ? u"explore" : u"open", folder, nullptr, folder, SW_SHOW));
    // ShellExecute returns a number disguised as a handle: values above 32 mean success, the
    // others are error codes.
    return result > 32;
}
