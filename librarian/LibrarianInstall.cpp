/*
 * Connects the Librarian bar to the rest of the program through global hooks and link objects.
 * InstallLibrarianBar fills them once; the shell hooks then prepare and create the bar, and the
 * two links pass requests from outside on to it. The links hold no state: they look up
 * g_libraryBar at each request that concerns the bar, so they may be installed before a bar exists
 * and outlast it. Without a bar, queries give neutral answers such as 0, null or an empty string,
 * and actions on the bar do nothing.
 */
#include "librarian/LibrarianInstall.h"
#include "librarian/LibraryBar.h"
#include "librarian/LibTreeCtrl.h"
#include "browser/FileListPictures.h"
#include "fx/CmdUI.h"
#include "fx/FrameWnd.h"
#include "globals/AppSettings.h"
#include "iconlib/IconLibHooks.h"
#include "librarian/LibraryBar.h"
// Add to the Librarian and the links waiting for the Librarian
#include "librarian/LibrarianAdd.h"
#include "shell/AppHooks.h"
#include "shell/MainFrameLinks.h"
#include <objbase.h>
#include <shellapi.h>

namespace {

// Makes the bar as a child of the frame and hands it to the caller; null when creation fails. A
// window left by a failed Create is destroyed first, while its object still exists.
CControlBar* CreateLibrarianBar(CFrameWnd* frame)
{
    auto* bar = new CLibraryBar;
    if (!bar->Create(frame)) {
        if (bar->m_hWnd) bar->DestroyWindow();
        delete bar;
        return nullptr;
    }
    return bar;
}

// Does the slow first work ahead of the bar's creation, so that the results are already there when
// its list and tree are built. The shell calls need COM on the calling thread.
void PrepareLibrarianBar()
{
    // the file list is made first, then the tree
    PrepareListPictureSet();
    // the first ask for the system's small icons builds the system's image list; a later ask
    // made meanwhile waits for it
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Only the side effect of this call counts; its result is not used.
    SHFILEINFOW info = {};
    ::SHGetFileInfoW(u"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    // then what the tree's first building asks of its folders
    PrepareLibrarianFolders();
    // CoUninitialize must match a successful CoInitializeEx only. S_FALSE, COM already being
    // initialized on this thread, counts as success; a thread in another COM mode gives an error
    // and is left alone.
    if (SUCCEEDED(com)) ::CoUninitialize();
}

class CLibrarianLink : public ILibrarianLink {
public:
    BOOL IsBarVisible() const override { return Bar() && Bar()->IsVisible(); }
    void ShowBar(BOOL show) override
    {
        CLibraryBar* bar = Bar();
        if (!bar) return;
        // Going through the frame lets it lay out its docked bars again at once, FALSE meaning no
        // delay. The dock site is preferred to the parent frame; a bar with neither is merely
        // shown or hidden.
        if (CFrameWnd* frame = bar->m_pDockSite ? bar->m_pDockSite : bar->GetParentFrame())
            frame->ShowControlBar(bar, show, FALSE);
        else bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
    BOOL IsIconListMode() const override { return Bar() && Bar()->m_libraryMode == 1; }
    // Stricter than IsIconListMode: the icon list must also have a window, be enabled and hold at
    // least one icon.
    BOOL IsIconListUsable() const override
    {
        CLibraryBar* bar = Bar();
        return bar && bar->m_libraryMode == 1 && bar->m_iconList.m_hWnd && bar->m_iconList.IsWindowEnabled() &&
               bar->m_iconList.GetCount() > 0;
    }
    HWND GetTreeWindow() const override { return Bar() ? Bar()->m_tree.m_hWnd : nullptr; }
    HWND GetFileListWindow() const override { return Bar() ? Bar()->m_fileList.m_hWnd : nullptr; }
    HWND GetIconListWindow() const override { return Bar() ? Bar()->m_iconList.m_hWnd : nullptr; }
    int GetFileListCount() const override
    {
        return Bar() && Bar()->m_fileList.m_hWnd ? Bar()->m_fileList.GetItemCount() : 0;
    }
    int GetViewMode() const override { return Bar() ? Bar()->m_fileList.m_nViewMode : 0; }
    void ApplyViewMode(int mode) override
    {
        // the bar's own routine: the same image lists, spacing and order as its view commands
        if (CLibraryBar* bar = Bar()) bar->ApplyViewMode(mode);
    }
    int GetDisplayColors() const override { return AppSettings.librarianDisplayColor; }
    int GetDisplaySize() const override { return AppSettings.librarianDisplaySize; }
    void SetIconDisplay(int colors, int size) override
    {
        // The choice is kept in the settings even without a bar; an existing bar rebuilds its icon
        // list after the settings are stored.
        AppSettings.librarianDisplayColor = colors;
        AppSettings.librarianDisplaySize = size;
        if (CLibraryBar* bar = Bar()) bar->RebuildIconList();
    }
    int GetHistoryPosition() const override { return Bar() ? Bar()->m_historyPos : -1; }
    int GetHistoryLength() const override { return Bar() ? static_cast<int>(Bar()->m_history.GetSize()) : 0; }
    void RunCommand(UINT id) override
    {
        // RunOwnCommand serves both directions: with a null second argument it carries the command
        // out, with a CCmdUI it updates the command's state.
        if (CLibraryBar* bar = Bar()) bar->RunOwnCommand(id, nullptr);
    }
    void UpdateCommand(UINT id, CCmdUI* pCmdUI) override
    {
        CLibraryBar* bar = Bar();
        // a command without a handler of the bar is disabled
        if (!bar || !bar->RunOwnCommand(id, pCmdUI)) {
            pCmdUI->Enable(FALSE);
            pCmdUI->SetCheck(0);
        }
    }

private:
    // A bar object without a window, before Create or after its destruction, counts as no bar.
    static CLibraryBar* Bar() { return g_libraryBar && g_libraryBar->m_hWnd ? g_libraryBar : nullptr; }
};

class CLibrarianIconLink : public ILibrarianIconLink {
public:
    CWnd* GetBarWindow() override { return Bar(); }
    int GetSelectedNodeKind() override
    {
        return Bar() && Bar()->m_tree.m_hWnd ? Bar()->m_tree.GetItemKind(Bar()->m_tree.GetSelectedItem()) : 0;
    }
    BOOL IsLibraryOpenInWindow() override { return Bar() && Bar()->IsLibraryOpenInWindow(); }
    BOOL IsLibraryMode() override { return Bar() && Bar()->m_libraryMode == 1; }
    // The list is part of the bar object, so the pointer can be non-null while the list has no
    // window yet; its m_hWnd tells.
    CIconListBox* GetIconList() override { return Bar() ? &Bar()->m_iconList : nullptr; }
    CString GetLibraryPath() override { return Bar() ? Bar()->m_libraryPath : CString(); }
    void SetCurrentFolder(const CString& folder) override
    {
        if (CLibraryBar* bar = Bar()) bar->m_currentFolder = folder;
    }
    void SetLibraryModified(BOOL modified) override
    {
        if (CLibraryBar* bar = Bar()) bar->m_libraryModified = modified != FALSE;
    }
    // Without a bar there is nothing to commit, so the answer is TRUE; FALSE makes the caller give
    // up its change to the library.
    BOOL CommitLinkedEditors() override { return !Bar() || Bar()->CommitLinkedEditors(); }
    void OnIconListFocus() override
    {
        // Side 1 is the list side, side 0 the tree; the bar's focus later returns to the side
        // noted here.
        if (CLibraryBar* bar = Bar()) bar->m_focusSide = 1;
    }
    CString GetSelectedNodeText() override
    {
        CLibraryBar* bar = Bar();
        return bar && bar->m_tree.m_hWnd ? bar->m_tree.GetItemText(bar->m_tree.GetSelectedItem()) : CString();
    }
    // Add to the Librarian: the icon editor's icons go into the shown library
    BOOL AddIconsFromFile(LPCWSTR path, LPCWSTR name, int& position) override
    {
        // Null strings become empty ones. On success position is changed to the index of the first
        // icon added; otherwise it stays as it was.
        return AddEditorIconsToLibrarian(Bar(), CString(path ? path : u""), CString(name ? name : u""), position);
    }

private:
    static CLibraryBar* Bar() { return g_libraryBar && g_libraryBar->m_hWnd ? g_libraryBar : nullptr; }
};

}  // namespace

void InstallLibrarianBar()
{
    // The links are static because the global pointers keep their addresses until the program
    // ends; calling this again sets the same values.
    static CLibrarianLink link;
    static CLibrarianIconLink iconLink;
    g_shellHooks.createLibrarianBar = CreateLibrarianBar;
    g_shellHooks.prepareLibrarianBar = PrepareLibrarianBar;
    g_shellHooks.librarianGoToFolder = LibrarianGoToFolder;
    g_librarianLink = &link;
    g_librarianIconLink = &iconLink;
}
