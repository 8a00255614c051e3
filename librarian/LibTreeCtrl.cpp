// The Librarian tree: building, filling, expansion, paths, selection, keys, context menu and
// dropped files. Label edits and folder drags are in LibTreeEdit.cpp.
#include "librarian/LibTreeCtrl.h"
#include "librarian/LibrarianItemShared.h"
#include "fx/CancelDrag.h"
#include <shellapi.h>
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "common/Qvzb.h"
#include "common/SystemInfo.h"
#include "common/TempFiles.h"
#include "fx/MDIFrameWnd.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconlib/AskLibraryQuestions.h"
#include "librarian/LibraryBar.h"
#include "resources/librarian_ids.h"
#include "ui/MessageBox.h"
#include <condition_variable>
#include <mutex>

// The TVN_ entries below work by reflection: a tree control sends its notices to its parent, and
// the framework hands them back to the tree, so no parent class has to handle them.
IMPLEMENT_DYNCREATE(CLibTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CLibTreeCtrl, CTreeCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SETFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_CANCELDRAG, OnCancelDrag)
    ON_WM_DROPFILES()
    ON_MESSAGE(WM_QV_QUERYTREEKIND, OnQueryTreeKind)
    ON_MESSAGE(WM_QV_REMOVESELECTEDITEM, OnRemoveSelectedItem)
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_ERASEBKGND()
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGW, OnItemExpanding)
    ON_NOTIFY_REFLECT(TVN_SELCHANGEDW, OnSelChanged)
    ON_NOTIFY_REFLECT(TVN_BEGINLABELEDITW, OnBeginLabelEdit)
    ON_NOTIFY_REFLECT(TVN_ENDLABELEDITW, OnEndLabelEdit)
    ON_NOTIFY_REFLECT(TVN_BEGINDRAGW, OnBeginDrag)
END_MESSAGE_MAP()

BOOL EndsWithIcl(const CString& text) { return text.GetLength() >= 4 && text.Right(4).CompareNoCase(u".icl") == 0; }

namespace {

// The name on disk, the same in each program language. The node's label comes from the resources
// instead, so the trash path must be built from this constant and not from the label.
const WCHAR kTrashName[] = u"Deleted Items";

// What the preparation thread found for the tree's first building (see PrepareLibrarianFolders):
// the tree takes it once, waiting while the thread is still at work.
struct PreparedFolders {
    // Guards the fields below. The state goes from kNone to kRunning to kReady, and back to kNone
    // when the answers are taken or the preparation is rearmed.
    std::mutex lock;
    std::condition_variable done;
    enum { kNone, kRunning, kReady } state = kNone;
    bool taken = false;   // the tree was built: a later preparation would be out of date then
    std::map<CString, CLibTreeCtrl::PreparedFolder> found;
};
PreparedFolders& Prepared()
{
    static PreparedFolders prepared;
    return prepared;
}

// What the preparation found, once; empty when nothing was prepared (or it was taken already).
std::map<CString, CLibTreeCtrl::PreparedFolder> TakePreparedFolders()
{
    PreparedFolders& p = Prepared();
    std::unique_lock<std::mutex> hold(p.lock);
    // Waits only for a preparation that is under way. With kNone it passes at once and the map
    // returned is empty, so the tree simply asks the system itself.
    p.done.wait(hold, [&] { return p.state != PreparedFolders::kRunning; });
    p.taken = true;
    p.state = PreparedFolders::kNone;
    return std::move(p.found);
}


// Default folders made when the Librarian is set up anew, with their icon index in the
// program's folder icon file.
struct DefaultFolder {
    LPCWSTR path;
    int icon;
};
// A nested folder comes after its parent, so the parent has already been made and given its own
// icon when the nested one is reached.
const DefaultFolder kDefaultFolders[] = {
    {u"Quelvar Icons", 15}, {u"Icons", 6}, {u"Objects", 14}, {u"Media Files", 12}, {u"Media Files\\Images", 8},
};

}  // namespace

CLibTreeCtrl::CLibTreeCtrl() = default;
CLibTreeCtrl::~CLibTreeCtrl() = default;

CLibraryBar* CLibTreeCtrl::GetBar() const
{
    // The permanent lookup returns only objects already attached to a window, so the cast sees the
    // parent's real class. Before the tree has a window, or under another kind of parent, the
    // result is null and callers must check it.
    return m_hWnd ? dynamic_cast<CLibraryBar*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))) : nullptr;
}

void CLibTreeCtrl::Beep(UINT type) { ::MessageBeep(type); }

int CLibTreeCtrl::AskOverwriteLibrary(const CString& path)
{
    CDialAskOverwriteLibrary dialog(this);
    dialog.SetFile(path);
    return static_cast<int>(dialog.DoModal());
}

int CLibTreeCtrl::ShowMessage(const CString& text, UINT flags) { return AppMessageBoxText(text, flags); }

// ------------------------------------------------------------------------------ nodes and paths

int CLibTreeCtrl::GetItemKind(HTREEITEM item) const
{
    // The null test has to come first: m_trashItem is null when there is no trash folder, and a
    // null item would otherwise pass for the trash. The three fixed nodes are known by handle,
    // since their labels are resource texts; the rest are judged by label, not by looking at the
    // disk.
    if (!item) return kLibNodeNone;
    if (item == m_topItem) return kLibNodeTop;
    if (item == m_rootItem) return kLibNodeRoot;
    if (item == m_trashItem) return kLibNodeTrash;
    return EndsWithIcl(GetItemText(item)) ? kLibNodeLibrary : kLibNodeFolder;
}

CString CLibTreeCtrl::GetItemPath(HTREEITEM item) const
{
    // The recursion climbs to the root node and adds one label per level on the way back. With the
    // root path "C:\Lib", the node Small.icl under Icons gives "C:\Lib\Icons\Small.icl". The root
    // path must therefore have no trailing backslash.
    if (!item || item == m_topItem) return CString();
    if (item == m_rootItem) return m_rootPath;
    if (item == m_trashItem) return m_rootPath + u"\\" + kTrashName;
    return GetItemPath(GetParentItem(item)) + u"\\" + GetItemText(item);
}

CString CLibTreeCtrl::GetSelectedPath() const
{
    HTREEITEM item = GetSelectedItem();
    return item ? GetItemPath(item) : CString();
}

int CLibTreeCtrl::SmallIconOf(const CString& path) const
{
    // Asks for an index into the system's small image list, which OnCreate attaches to the tree.
    // No icon handle is requested, so there is none to destroy; a failed query falls back to index
    // 0.
    SHFILEINFOW info = {};
    if (!::SHGetFileInfoW(path, 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON)) return 0;
    return info.iIcon;
}

void RearmLibrarianFolderPreparation()
{
    PreparedFolders& p = Prepared();
    std::unique_lock<std::mutex> hold(p.lock);
    // A preparation still running would publish its answers after the reset and undo it, so it is
    // allowed to finish first.
    p.done.wait(hold, [&] { return p.state != PreparedFolders::kRunning; });
    p.taken = false;
    p.state = PreparedFolders::kNone;
    p.found.clear();
}

int CLibTreeCtrl::FolderIconOf(const CString& path)
{
    // The map compares keys with regard to letter case, so a path must be spelled exactly as
    // PrepareLibrarianFolders spelled it. Any other spelling just misses and costs a query to the
    // system.
    const auto known = m_prepared.find(path);
    return known != m_prepared.end() ? known->second.icon : SmallIconOf(path);
}

BOOL CLibTreeCtrl::FolderHoldsItems(const CString& path)
{
    // hasItems is filled in only for the folders directly below the root. The entries of the
    // program, the root and the trash keep the default FALSE, so this must not be asked about
    // them.
    const auto known = m_prepared.find(path);
    return known != m_prepared.end() ? known->second.hasItems : FolderHasItems(path);
}

void PrepareLibrarianFolders()
{
    PreparedFolders& p = Prepared();
    // The global root carries one closing character that is cut off here, normally the backslash:
    // "C:\Lib\" becomes "C:\Lib". The test for empty keeps the length passed to Left from becoming
    // -1.
    const CString root = g_librarianRoot.IsEmpty() ? CString() : g_librarianRoot.Left(g_librarianRoot.GetLength() - 1);
    {
        // The check and the change to kRunning share one lock, so two threads cannot both start
        // preparing. The lock is released before the slow shell queries; whoever wants the answers
        // waits on the condition instead.
        std::lock_guard<std::mutex> hold(p.lock);
        // the default folders are written anew (their desktop.ini files) before the tree reads them
        if (root.IsEmpty() || AppSettings.rebuildNewLibrarianFolders || p.taken || p.state != PreparedFolders::kNone)
            return;
        // From here on the function must reach kReady at its end. A return added in between would
        // leave TakePreparedFolders and the rearming waiting forever.
        p.state = PreparedFolders::kRunning;
        p.found.clear();
    }
    std::map<CString, CLibTreeCtrl::PreparedFolder> found;
    auto icon = [](const CString& path) {
        SHFILEINFOW info = {};
        return ::SHGetFileInfoW(path, 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON) ? info.iIcon : 0;
    };
    WCHAR program[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    // BuildDefaultLibrarianTree gets the program path by the same call, so its lookup finds this
    // key.
    found[program].icon = icon(program);
    found[root].icon = icon(root);
    const CString trash = root + u"\\" + kTrashName;
    if (FolderExists(trash)) found[trash].icon = icon(trash);
    const CString base = WithBackslash(root);
    WIN32_FIND_DATAW entry;
    HANDLE find = ::FindFirstFileW(base + u"*.*", &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // Skips the same entries as FillFolder and builds the same base + name keys, so that
            // the answers match what the tree will ask for.
            const CString name = entry.cFileName;
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsDotOrDotDot(name) || name.CompareNoCase(kTrashName) == 0)
                continue;
            CLibTreeCtrl::PreparedFolder& folder = found[base + name];
            folder.icon = icon(base + name);
            folder.hasItems = CLibTreeCtrl::FolderHasItems(base + name);
        } while (::FindNextFileW(find, &entry));
        ::FindClose(find);
    }
    // The answers are gathered in a local map and handed over in one step, so a waiting tree gets
    // either the whole set or nothing.
    std::lock_guard<std::mutex> hold(p.lock);
    p.found = std::move(found);
    p.state = PreparedFolders::kReady;
    p.done.notify_all();
}

HTREEITEM CLibTreeCtrl::InsertNode(const CString& label, int image, HTREEITEM parent, HTREEITEM after)
{
    // The same image serves for the normal and the selected state, so selecting a node does not
    // change its icon. The item data starts at 0.
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, label, image, image, 0, 0, 0, parent,
                      after);
}

void CLibTreeCtrl::AddPlaceholder(HTREEITEM item)
{
    // One child of any kind makes the control draw the expand button. It is deleted before the
    // real contents are read in, so it never stands among them.
    InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, u"", 0, 0, 0, 0, 0, item, TVI_LAST);
}

int CLibTreeCtrl::DeleteChildren(HTREEITEM item)
{
    int count = 0;
    HTREEITEM child = GetChildItem(item);
    while (child) {
        // The next sibling is fetched before the deletion, because the child's handle is no longer
        // valid afterwards.
        HTREEITEM next = GetNextSiblingItem(child);
        DeleteItem(child);
        ++count;
        child = next;
    }
    return count;
}

// ------------------------------------------------------------------------------ reading folders

int CLibTreeCtrl::FillFolder(HTREEITEM item, const CString& folder)
{
    const CString base = WithBackslash(folder);
    WIN32_FIND_DATAW entry;
    HANDLE find = ::FindFirstFileW(base + u"*.*", &entry);
    // A folder that cannot be read counts as empty, and callers then refuse to expand its node.
    if (find == INVALID_HANDLE_VALUE) return 0;
    int added = 0;
    do {
        const CString name = entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The trash name is left out at every depth, not only directly below the root, where
            // the trash has a node of its own.
            if (IsDotOrDotDot(name) || name.CompareNoCase(kTrashName) == 0) continue;
            // TVI_SORT places each node by its label, so folders and libraries end up mixed in one
            // alphabetical order.
            HTREEITEM node = InsertNode(name, FolderIconOf(base + name), item, TVI_SORT);
            if (node && FolderHoldsItems(base + name)) AddPlaceholder(node);
            if (node) ++added;
        } else if (GetFileKind(base + name) == FILEKIND_ICL) {
            // With the extracted picture at hand the libraries share one icon; without it each
            // library file is asked for its own.
            const int image = SmallIconOf(m_iclIconFile.IsEmpty() ? base + name : m_iclIconFile);
            if (InsertNode(name, image, item, TVI_SORT)) ++added;
        }
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return added;
}

BOOL CLibTreeCtrl::FolderHasItems(const CString& folder)
{
    const CString base = WithBackslash(folder);
    WIN32_FIND_DATAW entry;
    BOOL found = FALSE;
    HANDLE find = ::FindFirstFileW(base + u"*.*", &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsDotOrDotDot(entry.cFileName)) found = TRUE;
        } while (!found && ::FindNextFileW(find, &entry));
        ::FindClose(find);
    }
    if (found) return TRUE;
    // Reached only when no sub-folder was found. Folders can have any name and needed the broad
    // search, while libraries can be looked up by extension; a directory that matches is passed
    // over.
    find = ::FindFirstFileW(base + u"*.icl", &entry);
    if (find == INVALID_HANDLE_VALUE) return FALSE;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) found = TRUE;
    } while (!found && ::FindNextFileW(find, &entry));
    ::FindClose(find);
    return found;
}

// ------------------------------------------------------------------------------ building

void WriteLibrarianFolderIcon(const CString& folder, const CString& iconFile, int index)
{
    CString file = iconFile;
    file.Trim();
    const CString ini = WithBackslash(folder) + u"desktop.ini";
    // With no icon given, the desktop.ini is deleted and the folder keeps normal attributes, so
    // the shell goes back to its standard folder icon.
    if (file.IsEmpty() && FileExists(ini)) {
        ::SetFileAttributesW(folder, FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(ini);
        return;
    }
    ::SetFileAttributesW(folder, FILE_ATTRIBUTE_NORMAL);
    CString number;
    number.Format(u"%d", index);
    ::WritePrivateProfileStringW(u".ShellClassInfo", u"IconFile", file, ini);
    ::WritePrivateProfileStringW(u".ShellClassInfo", u"IconIndex", number, ini);
    // the shell shows a folder's own icon only for read-only or system folders
    ::SetFileAttributesW(folder, FILE_ATTRIBUTE_READONLY);
}

void UpdateLibrarianTrashIcon(const CString& rootPath)
{
    const CString trash = rootPath + u"\\" + kTrashName;
    WIN32_FIND_DATAW entry;
    HANDLE find = ::FindFirstFileW(trash + u"\\*.ii", &entry);
    // The trash counts as full when the first *.ii match is a file. The handle is tested first
    // because entry is not filled in when the search fails.
    const BOOL full = find != INVALID_HANDLE_VALUE && !(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (find != INVALID_HANDLE_VALUE) ::FindClose(find);
    CString file = full ? AppSettings.fullTrashDirIconFileName : AppSettings.emptyTrashDirIconFileName;
    int index = full ? AppSettings.fullTrashDirIconIndex : AppSettings.emptyTrashDirIconIndex;
    // Without a file name from the settings, the index from the settings is replaced too, since it
    // would refer to a picture in another file.
    if (file.IsEmpty()) {
        // the program's own folder icons: picture 1 the empty trash, 2 the full one
        file = g_programFolder + u"qvlibico.dll";
        index = full ? 2 : 1;
    }
    WriteLibrarianFolderIcon(trash, file, index);
}

void BuildDefaultLibrarianTree(CLibTreeCtrl& tree)
{
    tree.SetRedraw(FALSE);
    // Set for the whole building, so that the Expand calls at the end do not make OnItemExpanding
    // delete and reread what was just filled in.
    tree.m_suppressExpand = true;
    const CString root = tree.m_rootPath;
    const BOOL defaults = AppSettings.rebuildNewLibrarianFolders != 0;
    // what the start-up preparation asked of the system already (nothing when the folders are
    // made anew below: their icons change)
    tree.m_prepared = TakePreparedFolders();
    // The answers are taken even if they are then dropped: taking marks them as used, so a later
    // preparation does nothing.
    if (defaults) tree.m_prepared.clear();
    if (defaults) {
        const CString iconFile = g_programFolder + u"qvlibico.dll";
        WriteLibrarianFolderIcon(root, iconFile, 0);
        for (const DefaultFolder& folder : kDefaultFolders) {
            const CString path = root + u"\\" + folder.path;
            // The folder has to exist before its desktop.ini can be written into it.
            CreateFolderPath(path);
            WriteLibrarianFolderIcon(path, iconFile, folder.icon);
        }
    }

    tree.m_iclIconFile = g_workFolder + u"_tmp_icl.ico";
    // An empty name records that there is no extracted icon: FillFolder then uses each library's
    // own icon, and OnDestroy has no file to delete.
    if (g_workFolder.IsEmpty() || !ExtractCompressedResource(u"TYPEICLSMALLICO", tree.m_iclIconFile))
        tree.m_iclIconFile.Empty();

    CString label;
    label.LoadString(IDS_LIBRARIAN_PRODUCT_NAME);
    WCHAR program[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    tree.m_topItem = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE, label, 0, 0,
                                     TVIS_BOLD, TVIS_BOLD, 0, TVI_ROOT, TVI_LAST);
    const int programIcon = tree.FolderIconOf(program);
    tree.SetItemImage(tree.m_topItem, programIcon, programIcon);

    label.LoadString(IDS_LIBRARIAN_ROOT_LABEL);
    tree.m_rootItem = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, label, 0, 0, 0, 0, 0,
                                      tree.m_topItem, TVI_LAST);
    const int rootIcon = tree.FolderIconOf(root);
    tree.SetItemImage(tree.m_rootItem, rootIcon, rootIcon);
    tree.FillFolder(tree.m_rootItem, root);

    const CString trash = root + u"\\" + kTrashName;
    tree.m_trashItem = nullptr;
    if (!FolderExists(trash) || defaults) {
        CreateFolderPath(trash);
        UpdateLibrarianTrashIcon(root);
        // The prepared icon, if any, dates from before the trash folder was written, so it is
        // dropped and FolderIconOf asks the system again.
        tree.m_prepared.erase(trash);
    }
    // Tested again because the creation can fail. The trash handle then stays null and the tree
    // works without that node.
    if (FolderExists(trash)) {
        label.LoadString(IDS_LIBRARIAN_TRASH_LABEL);
        tree.m_trashItem = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, label, 0, 0, 0, 0,
                                           0, tree.m_topItem, TVI_LAST);
        const int trashIcon = tree.FolderIconOf(trash);
        tree.SetItemImage(tree.m_trashItem, trashIcon, trashIcon);
    }
    // Valid for this first building only. Later expansions have to see the folders as they are
    // then, so they must find the map empty.
    tree.m_prepared.clear();

    AppSettings.rebuildNewLibrarianFolders = 0;
    if (tree.m_suppressExpand) {
        tree.Expand(tree.m_topItem, TVE_EXPAND);
        tree.Expand(tree.m_rootItem, TVE_EXPAND);
    }
    tree.m_suppressExpand = false;
    tree.SetRedraw(TRUE);
}

int CLibTreeCtrl::OnCreate(LPCREATESTRUCTW lpcs)
{
    (void)lpcs;
    // The control's own creation must run first, as the image list and the nodes are sent to it;
    // -1 makes the window creation fail.
    if (Default() == -1) return -1;
    SHFILEINFOW info = {};
    // With SHGFI_SYSICONINDEX the call returns the system image list itself. The list belongs to
    // the system and must not be destroyed; the path only serves to ask for it.
    auto images = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoW(u"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    if (images) SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    // A root path set by the owner before the window is created is kept; the global setting only
    // fills a gap.
    if (m_rootPath.IsEmpty() && !g_librarianRoot.IsEmpty()) m_rootPath = g_librarianRoot.Left(g_librarianRoot.GetLength() - 1);
    BuildDefaultLibrarianTree(*this);
    DragAcceptFiles(TRUE);
    return 0;
}

void CLibTreeCtrl::OnDestroy()
{
    Default();
    if (!m_iclIconFile.IsEmpty()) ::DeleteFileW(m_iclIconFile);
}

// ------------------------------------------------------------------------------ expansion and selection

void CLibTreeCtrl::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* tv = reinterpret_cast<NMTREEVIEWW*>(pNMHDR);
    *pResult = 0;
    HTREEITEM item = tv->itemNew.hItem;
    // The top node must not get further: its children are the fixed root and trash nodes, and
    // deleting them would leave the stored handles pointing at nothing.
    if (m_suppressExpand || !item || item == m_topItem) return;
    const CString path = GetItemPath(item);
    if (tv->action & TVE_EXPAND) {
        DeleteChildren(item);
        // a node that adds nothing is not expanded and loses its button
        if (item == m_trashItem || FillFolder(item, path) == 0) *pResult = TRUE;
    } else {
        DeleteChildren(item);
        // After a collapse the disk decides anew whether the button stays, so a folder emptied
        // meanwhile loses it.
        if (item != m_trashItem && FolderHasItems(path)) AddPlaceholder(item);
    }
}

void CLibTreeCtrl::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* tv = reinterpret_cast<NMTREEVIEWW*>(pNMHDR);
    *pResult = 0;
    HTREEITEM item = tv->itemNew.hItem;
    if (!item || item == m_topItem || item == m_trashItem) return;
    // the expand button of the selected node follows its folder's current contents
    if ((GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) && GetChildItem(item)) return;
    // For a library node the path is a file, so the searches inside it find nothing and it gets no
    // button.
    if (FolderHasItems(GetItemPath(item))) {
        if (!GetChildItem(item)) {
            AddPlaceholder(item);
            Invalidate();
        }
    } else if (GetChildItem(item)) {
        DeleteChildren(item);
    }
}

void CLibTreeCtrl::SelectPath(const CString& path, BOOL expand)
{
    if (!m_rootItem) return;
    // Selected first as the fallback, so a path that matches no child of the root leaves the root
    // selected.
    SelectItem(m_rootItem);
    HTREEITEM found = nullptr;
    int i = m_rootPath.GetLength();
    HTREEITEM child = GetChildItem(m_rootItem);
    while (child) {
        // Each round lengthens the prefix by one path part. With the root "C:\Lib" (length 6) and
        // the path "C:\Lib\Icons\Small", the search from 7 finds the backslash at 12 and gives
        // "C:\Lib\Icons"; the search from 13 finds none, so the whole path is compared last.
        const int next = path.Find(u'\\', i + 1);
        const BOOL last = next < 0;
        const CString prefix = last ? path : path.Left(next);
        HTREEITEM match = nullptr;
        for (HTREEITEM c = child; c && !match; c = GetNextSiblingItem(c))
            if (GetItemPath(c).CompareNoCase(prefix) == 0) match = c;
        if (!match) break;
        found = match;
        if (last) {
            SelectItem(match);
            break;
        }
        const BOOL expanded = (GetItemState(match, TVIS_EXPANDED) & TVIS_EXPANDED) && GetChildItem(match);
        // Children exist only while a node is expanded, so the folder must be opened before the
        // next part can be matched. If it cannot be, the walk ends on this node.
        if (!expanded && !ExpandNode(match, TVE_EXPAND)) {
            SelectItem(match);
            break;
        }
        i = next;
        child = GetChildItem(match);
        if (!child) SelectItem(match);
    }
    if (found && expand) ExpandNode(found, TVE_EXPAND);
}

BOOL CLibTreeCtrl::ExpandNode(HTREEITEM item, UINT code)
{
    // While the notices are suppressed, or for the top node, the plain control call is enough: the
    // children are already in place and must not be reread.
    if (!item || item == m_topItem || m_suppressExpand) return item ? Expand(item, code) : FALSE;
    // the control skips its expansion notice for nodes it expanded before when the program asks,
    // so the folder is read (or dropped) here and the notice passes meanwhile
    m_suppressExpand = true;
    BOOL result = FALSE;
    const CString path = GetItemPath(item);
    if (code & TVE_EXPAND) {
        DeleteChildren(item);
        // With nothing added, the node is left without children and the result stays FALSE.
        if (item != m_trashItem && FillFolder(item, path) > 0) result = Expand(item, TVE_EXPAND);
    } else {
        result = Expand(item, TVE_COLLAPSE);
        DeleteChildren(item);
        if (item != m_trashItem && FolderHasItems(path)) AddPlaceholder(item);
    }
    m_suppressExpand = false;
    return result;
}

void CLibTreeCtrl::ToggleNode(HTREEITEM item)
{
    // Not meant for the top node, which the double click and the Enter key filter out: the code
    // below would delete the root and trash nodes with it.
    if (!item) return;
    if (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) {
        ExpandNode(item, TVE_COLLAPSE);
        return;
    }
    // read the folder anew: drop what the node holds, then expand it
    DeleteChildren(item);
    if (GetItemKind(item) != kLibNodeTrash && FolderHasItems(GetItemPath(item))) AddPlaceholder(item);
    ExpandNode(item, TVE_EXPAND);
}

// ------------------------------------------------------------------------------ mouse and keys

void CLibTreeCtrl::OnSetFocus(CWnd* pOldWnd)
{
    (void)pOldWnd;
    if (CLibraryBar* bar = GetBar()) bar->m_focusSide = 0;
    Default();
}

void CLibTreeCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    // TRUE cancels a running label edit, so the text typed so far is dropped and the node keeps
    // its old label.
    SendMessage(TVM_ENDEDITLABELNOW, TRUE);
    HTREEITEM item = GetSelectedItem();
    const int kind = GetItemKind(item);
    if (!item || kind == kLibNodeTop) return;
    if (kind == kLibNodeLibrary) {
        if (CLibraryBar* bar = GetBar()) bar->OpenSelectedLibrary();
        return;
    }
    // The message is not passed on to the control, whose own double-click handling would toggle
    // the node a second time.
    ToggleNode(item);
}

void CLibTreeCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    (void)nRepCnt;
    (void)nFlags;
    CLibraryBar* bar = GetBar();
    switch (nChar) {
    case VK_TAB:
        if (bar) {
            if (bar->m_libraryMode != 0) bar->m_iconList.SetFocus();
            else bar->m_fileList.SetFocus();
        }
        return;
    case VK_RETURN: {
        HTREEITEM item = GetSelectedItem();
        // While a label is being edited, Enter belongs to the edit and must not open or toggle the
        // node.
        if (GetEditControl() || !item || item == m_topItem) return;
        if (bar && bar->m_libraryMode != 0) bar->OpenSelectedLibrary();
        else ToggleNode(item);
        return;
    }
    case VK_SPACE:
        if (auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd())) {
            if (CMDIChildWnd* active = frame->MDIGetActive()) active->SetFocus();
        }
        return;
    default:
        Default();
    }
}

void CLibTreeCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    SetFocus();
    // The node under the pointer is selected before the menu is chosen, so the menu fits it. A
    // click beside the nodes keeps the selection.
    if (HTREEITEM item = HitTest(point)) SelectItem(item);
    HMENU menu = nullptr;
    // The selection is tested for null first; with neither a selection nor a trash node, two nulls
    // would compare equal and bring up the trash menu.
    HMENU popup = LoadContextMenu(menu, GetSelectedItem() && GetSelectedItem() == m_trashItem ? 23 : 11);
    if (popup) {
        POINT screen = point;
        ClientToScreen(&screen);
        // Opens the menu toward the middle of the screen. On a width of 1920, x = 500 aligns its
        // left edge with the pointer and x = 1500 its right edge.
        const UINT align = screen.x < ::GetSystemMetrics(SM_CXSCREEN) / 2 ? TPM_LEFTALIGN : TPM_RIGHTALIGN;
        CWnd* main = AfxGetMainWnd();
        ::TrackPopupMenu(popup, align | TPM_RIGHTBUTTON, screen.x, screen.y, 0, main ? main->m_hWnd : m_hWnd, nullptr);
    }
    if (menu) ::DestroyMenu(menu);
}

void CLibTreeCtrl::OnDropFiles(HDROP hDropInfo)
{
    CLibraryBar* bar = GetBar();
    if (!bar) {
        ::DragFinish(hDropInfo);
        return;
    }
    const int kind = GetItemKind(GetSelectedItem());
    // Files cannot be dropped on these nodes. Each early exit frees the drop handle with
    // DragFinish, since it is not passed on.
    if (kind == kLibNodeTop || kind == kLibNodeTrash || kind == kLibNodeNone) {
        ::DragFinish(hDropInfo);
        Beep();
        return;
    }
    // the files go to the shown folder, that is the selected node's, wherever they were dropped
    bar->m_fileList.SetFocus();
    // The handle goes on with the message, so it must not be finished here or used afterwards.
    bar->m_fileList.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(hDropInfo));
}

LRESULT CLibTreeCtrl::OnQueryTreeKind(WPARAM, LPARAM) { return kLibrarianTreeKind; }

LRESULT CLibTreeCtrl::OnRemoveSelectedItem(WPARAM, LPARAM)
{
    RemoveSelectedTreeItem(*this);
    return 0;
}

void CLibTreeCtrl::OnKeyUp(UINT nChar, UINT, UINT)
{
    if (!IsFolderTreeSwallowedKey(nChar)) Default();
}

void CLibTreeCtrl::OnChar(UINT nChar, UINT, UINT)
{
    // Keys that the shared test claims stop here. The others reach the control, which uses typed
    // characters for its search by label.
    if (!IsFolderTreeSwallowedKey(nChar)) Default();
}

BOOL CLibTreeCtrl::OnEraseBkgnd(CDC* pDC) { return EraseFolderTreeBackground(*this, pDC); }
