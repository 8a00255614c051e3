// The Librarian's side of the links other modules reach it through: the icon lists' Add to the
// Librarian and library writer, the browser's and the found files' Add to the Librarian, what a
// browser printing for the Librarian asks, the icon editor's access to the bar's icons, and the
// bar as the host of its file list and tree in file-list drags.
#include "librarian/LibrarianAdd.h"
#include "browser/ExplorerView.h"
#include "browser/FileCommands.h"
#include "common/ShellFiles.h"
#include "fx/MDIFrameWnd.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "globals/IconDragState.h"
#include "iconeditor/IconDoc.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconListDrag.h"
#include "iconmodel/IconGroup.h"
#include "librarian/LibraryBar.h"
#include "resources/filecmds_ids.h"
#include "search/SearchLinks.h"
#include "shell/MainFrameLinks.h"

namespace {

CLibraryBar* Bar()
{
    return g_libraryBar && g_libraryBar->m_hWnd ? g_libraryBar : nullptr;
}

int SelectedNodeKind(CLibraryBar* bar)
{
    return bar ? bar->SelectedNodeKind() : 0;
}

// Writes the Librarian's icons at the indexes as a new library.
BOOL WriteLibrarianLibrary(const CString& path, const int* indexes, int count)
{
    CLibraryBar* bar = Bar();
    if (!bar || !bar->m_iconList.m_hWnd || !indexes) return FALSE;
    return bar->WriteLibraryFile(path, indexes, count);
}

// What the browser's file commands ask of the Librarian.
class CLibrarianBrowserLink : public ILibrarianBrowserLink {
public:
    int GetCurrentNodeKind() override { return SelectedNodeKind(Bar()); }
    CString GetCurrentFolder() override { return Bar() ? Bar()->m_currentFolder : CString(); }
    BOOL IsBarVisible() override { return Bar() && Bar()->IsWindowVisible(); }
    void ShowBar() override
    {
        if (g_librarianLink) g_librarianLink->ShowBar(TRUE);
    }
    BOOL IsIconListMode() override
    {
        CLibraryBar* bar = Bar();
        return bar && bar->m_libraryMode == 1 && bar->m_iconList.m_hWnd && bar->m_iconList.IsWindowEnabled();
    }
    int GetIconListCaret() override
    {
        CLibraryBar* bar = Bar();
        return bar && bar->m_iconList.m_hWnd && bar->m_iconList.GetCount() > 0 ? bar->m_iconList.GetCaretIndex() : -1;
    }
    void AddToLibrarian(CWnd* sourceList, int insertIndex) override
    {
        IconDragRecord& d = IconDragState;
        d.kind = kDragFilesIntoLibrarian;
        d.fileList = sourceList;
        d.librarianIndex = insertIndex;
        ::AddToLibrarian();
        d.kind = kDragNone;
        d.fileList = nullptr;
        d.librarianIndex = -1;
    }
};

// What the found-files view asks of the Librarian.
class CLibrarianSearchLink : public ISearchLibrarianLink {
public:
    CString GetSelectedPath() override
    {
        CLibraryBar* bar = Bar();
        return bar && bar->m_tree.m_hWnd ? bar->m_tree.GetSelectedPath() : CString();
    }
    int GetSelectedNodeKind() override { return SelectedNodeKind(Bar()); }
    CString GetCurrentFolder() override { return Bar() ? Bar()->m_currentFolder : CString(); }
    BOOL IsLibraryShown() override { return Bar() && Bar()->m_libraryMode == 1; }
    void AddFilesToLibrary(const CStringArray& paths, HWND sourceList) override
    {
        (void)sourceList;
        CLibraryBar* bar = Bar();
        if (!bar || bar->m_libraryMode != 1 || !bar->m_iconList.m_hWnd || !bar->m_iconList.IsWindowEnabled()) return;
        if (g_librarianIconLink && !g_librarianIconLink->CommitLinkedEditors()) return;
        CStringArray files;
        for (INT_PTR i = 0; i < paths.GetSize(); ++i)
            if (IsIconBearingFile(paths[i])) files.Add(paths[i]);
        const int caret = bar->m_iconList.GetCount() > 0 ? bar->m_iconList.GetCaretIndex() : -1;
        ImportFilesIntoLibrarian(bar, files, caret);
        if (bar->m_iconList.m_hWnd) bar->m_iconList.SetFocus();
    }
};

// The icon editor's side of the bar: a new icon document asks it for the icon it is made from.
class CLibrarianIconSource : public IIconSourceView {
public:
    void LoadGroupIntoDoc(int serial, CObArray& formats, CString& name) override
    {
        if (CLibraryBar* bar = Bar()) bar->LoadGroupIntoDoc(serial, formats, name);
    }
    BOOL UpdateGroupFromDoc(int serial, const CString&, const CObArray& formats) override
    {
        return UpdateLibrarianIconFromEditor(Bar(), serial, formats);
    }
    void ShowModifiedState() override
    {
        if (CLibraryBar* bar = Bar(); bar && bar->m_iconList.m_hWnd) bar->m_iconList.Invalidate();
    }
    CString GetSourceName() override
    {
        CLibraryBar* bar = Bar();
        return bar && bar->m_tree.m_hWnd ? bar->m_tree.GetItemText(bar->m_tree.GetSelectedItem()) : CString();
    }
};

IIconSourceView* (*s_previousIconSourceView)(CWnd* window) = nullptr;

// The source view of a window: what was installed before answers first; the bar itself, when
// nothing else answers for it, gives its icons through the adapter above.
IIconSourceView* IconSourceViewOf(CWnd* window)
{
    if (IIconSourceView* view = s_previousIconSourceView ? s_previousIconSourceView(window) : nullptr) return view;
    static CLibrarianIconSource source;
    return window && window == Bar() ? &source : nullptr;
}

CString LibrarianCurrentFolder()
{
    return Bar() ? Bar()->m_currentFolder : CString();
}

void LibrarianListSort(int& sortBy, int& sortOrder)
{
    if (CLibraryBar* bar = Bar()) {
        sortBy = bar->m_fileList.m_nSortBy;
        sortOrder = bar->m_fileList.m_nSortOrder;
    }
}

BOOL FocusLibrarian()
{
    CLibraryBar* bar = Bar();
    if (!bar || !bar->IsWindowVisible()) return FALSE;
    CWnd& pane = bar->m_focusSide == 1 ? (bar->m_libraryMode == 1 ? static_cast<CWnd&>(bar->m_iconList)
                                                                  : static_cast<CWnd&>(bar->m_fileList))
                                       : static_cast<CWnd&>(bar->m_tree);
    if (pane.m_hWnd) pane.SetFocus();
    else bar->SetFocus();
    return TRUE;
}

}  // namespace

BOOL AddEditorIconsToLibrarian(CLibraryBar* bar, const CString& path, const CString& name, int& position)
{
    if (!bar || bar->m_libraryMode != 1 || !bar->m_iconList.m_hWnd || !bar->m_iconList.IsWindowEnabled()) return FALSE;
    const int count = bar->m_iconList.GetCount();
    int insertIndex = position < 0 || position > count ? count : position;
    const int first = insertIndex;
    BOOL firstCall = TRUE;
    if (bar->AddIconsFromFile(path, insertIndex, firstCall, name) <= 0) return FALSE;
    position = first;
    return TRUE;
}

BOOL UpdateLibrarianIconFromEditor(CLibraryBar* bar, int serial, const CObArray& formats)
{
    // nothing is stored while no library is shown
    if (!bar || bar->m_libraryMode != 1 || !bar->m_iconList.m_hWnd || !bar->m_iconList.GetGroupAt(serial)) return FALSE;
    // the icon takes the name of the editor's document that holds these formats
    const CString* name = nullptr;
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (main && main->m_hWndMDIClient)
        for (HWND h = ::GetTopWindow(main->m_hWndMDIClient); h && !name; h = ::GetWindow(h, GW_HWNDNEXT)) {
            auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h));
            CView* view = frame ? frame->GetActiveView() : nullptr;
            auto* doc = view ? dynamic_cast<CIconDoc*>(view->GetDocument()) : nullptr;
            if (doc && &doc->m_formats == &formats) name = &doc->m_shortName;
        }
    bar->m_iconList.UpdateGroupFromDoc(serial, &formats, name);
    bar->m_iconList.Invalidate();
    bar->m_libraryModified = true;
    return TRUE;
}

void InstallLibrarianAddLinks()
{
    static CLibrarianBrowserLink browserLink;
    static CLibrarianSearchLink searchLink;
    g_iconLibActions.addToLibrarian = AddToLibrarian;
    g_iconListDragHooks.writeLibrarianLibrary = WriteLibrarianLibrary;
    g_librarianBrowserLink = &browserLink;
    g_searchLibrarianLink = &searchLink;
    g_explorerLibrarianHooks.currentFolder = LibrarianCurrentFolder;
    g_explorerLibrarianHooks.listSort = LibrarianListSort;
    g_explorerLibrarianHooks.focusLibrarian = FocusLibrarian;
    // a browser printing for the Librarian takes the options chosen in the Librarian
    g_explorerLibrarianHooks.printOptions = [](int& printSizes, int& printSelection) {
        printSizes = g_librarianPrintItemSize;
        printSelection = g_librarianPrintSelectedOnly ? 1 : 0;
    };
    if (g_pfnIconSourceView != IconSourceViewOf) {
        s_previousIconSourceView = g_pfnIconSourceView;
        g_pfnIconSourceView = IconSourceViewOf;
    }
}

// ------------------------------------------------------------------------------ the drop host

CString CLibraryBar::GetTreeItemPath(HTREEITEM node)
{
    return m_tree.m_hWnd && node ? m_tree.GetItemPath(node) : CString();
}

int CLibraryBar::GetTreeItemKind(HTREEITEM node)
{
    return m_tree.m_hWnd && node ? m_tree.GetItemKind(node) : 0;
}

int CLibraryBar::GetSelectedNodeKind()
{
    return SelectedNodeKind();
}

void CLibraryBar::DeleteSelectedItems()
{
    // the bar's Delete command moves the selected items to the trash
    RunOwnCommand(32842, nullptr);
}
