// Add to the Librarian: icons of icon lists and icons of files carried into the library the
// Librarian shows (changes of its list, written back later) or into the library of a tree node
// (written at once). See LibrarianAdd.h for the drag record's fields.
#include "librarian/LibrarianAdd.h"
#include <algorithm>
#include <vector>
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "common/StatusProgress.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "globals/IconDragState.h"
#include "iconlib/ExeView.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconLibView.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcoFile.h"
#include "librarian/LibraryBar.h"
#include "resources/iconlib_ids.h"
#include "ui/MessageBox.h"

namespace {

void DeleteIcons(CObArray& icons)
{
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons[i]);
    icons.RemoveAll();
}

// Owns a list of icons for the length of one transfer.
struct IconArray {
    CObArray icons;
    IconArray() = default;
    IconArray(const IconArray&) = delete;
    IconArray& operator=(const IconArray&) = delete;
    ~IconArray() { DeleteIcons(icons); }
};

// The drag record's item indexes that name items of the list, ascending and each once.
std::vector<int> CarriedIndexes(const IconDragRecord& d, const CIconListBox& list)
{
    std::vector<int> indexes;
    if (!d.indexes || d.count <= 0) return indexes;
    const int count = list.GetCount();
    for (int i = 0; i < d.count; ++i)
        if (d.indexes[i] >= 0 && d.indexes[i] < count) indexes.push_back(d.indexes[i]);
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

// Copies of the carried icons in order (new serial numbers); unnamed icons of a program view
// take the base name, numbered from 1 when several are carried.
void CopyCarriedIcons(CIconListBox& source, const std::vector<int>& indexes, const CString& baseName, CObArray& copies)
{
    const BOOL fromProgram = source.OwnerKind() == IIconListOwner::kProgramView;
    const int n = static_cast<int>(indexes.size());
    for (int k = 0; k < n; ++k) {
        const CIconGroup* icon = source.GetGroup(indexes[static_cast<size_t>(k)]);
        if (!icon) continue;
        auto* copy = new CIconGroup(icon);
        if (fromProgram && copy->m_strName.IsEmpty() && !baseName.IsEmpty()) {
            if (n == 1) copy->m_strName = baseName;
            else copy->m_strName.Format(u"%s %d", baseName.GetString(), k + 1);
        }
        copies.Add(copy);
    }
}

// The icon editors linked to the list's owner are committed after one question; FALSE when the
// user cancelled.
BOOL CommitEditorsOf(CIconListBox& list)
{
    switch (list.OwnerKind()) {
    case IIconListOwner::kLibrarian:
        return g_librarianIconLink ? g_librarianIconLink->CommitLinkedEditors()
                                   : !g_libraryBar || g_libraryBar->CommitLinkedEditors();
    case IIconListOwner::kLibraryView:
    case IIconListOwner::kProgramView:
        return CommitLinkedEditors(dynamic_cast<CIconListView*>(list.GetParent()));
    default:
        return TRUE;
    }
}

// Marks what the list shows as changed: the library view's document, or the Librarian's library.
void MarkListOwnerModified(CIconListBox& list, CLibraryBar& bar)
{
    if (list.OwnerKind() == IIconListOwner::kLibrarian) {
        if (&list == &bar.m_iconList) bar.m_libraryModified = true;
        else if (g_librarianIconLink) g_librarianIconLink->SetLibraryModified(TRUE);
        return;
    }
    if (auto* view = dynamic_cast<CIconListView*>(list.GetParent())) {
        if (CDocument* doc = view->GetDocument()) doc->SetModifiedFlag(TRUE);
        view->ShowModifiedState();
    }
}

// Deletes the items (ascending indexes) last first with the list's redraw off.
void DeleteCarriedItems(CIconListBox& list, const std::vector<int>& indexes)
{
    list.SendMessage(WM_SETREDRAW, FALSE);
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) list.DeleteString(*it);
    list.SendMessage(WM_SETREDRAW, TRUE);
    list.Invalidate();
}

// The selected files of a file list that carry icons (icon and cursor files, other binaries,
// libraries, DLLs, programs, screen savers), in list order; folders and parent entries are left
// out.
void CollectIconFiles(CExplorerListCtrl& list, CStringArray& files)
{
    if (!list.GetSafeHwnd()) return;
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) {
        const CExplorerElement* e = list.GetElement(i);
        if (!e || (e->m_nFlags & (ELEMENT_FOLDER | ELEMENT_PARENT))) continue;
        if (IsIconBearingFile(e->m_strPath)) files.Add(e->m_strPath);
    }
}

// The files gave no icons: one message for the transfer.
void ReportFilesWithoutIcons(int fileCount)
{
    if (g_noIconFound) AppMessageBox(fileCount == 1 ? IDS_NO_ICONS_IN_FILE : IDS_SOME_FILES_WITHOUT_ICONS, MB_ICONERROR);
    g_noIconFound = FALSE;
}

// Ends the file lists' drag: the record and the source list go back to idle.
void EndFileDrag(IconDragRecord& d)
{
    d.kind = kDragNone;
    d.phase = 0;
    if (auto* list = dynamic_cast<CExplorerListCtrl*>(d.fileList)) list->m_bDragging = 0;
}

// Reads the icons of the file into the shown library at position (in/out, -1 the end); the first
// call of a batch (first set) deselects the list first and puts the caret on the first new icon.
// Unnamed icons are named after the file. The number of icons read.
int AddFileIconsToBar(CLibraryBar& bar, const CString& path, int& position, BOOL& first)
{
    // the files without icons are counted and reported once at the end, not by the reader
    const BOOL noIconBefore = g_noIconFound;
    if (position > bar.m_iconList.GetCount()) position = -1;
    const int count = bar.AddIconsFromFile(path, position, first, CString());
    g_noIconFound = noIconBefore;
    return count;
}

// ------------------------------------------------------------------------------ the four kinds

// Kind 1: icons of a list into the library the Librarian shows.
void AddIconsToShownLibrary(CLibraryBar& bar, IconDragRecord& d)
{
    auto* source = dynamic_cast<CIconListBox*>(d.sourceList);
    CIconListBox& target = bar.m_iconList;
    if (!source || !source->m_hWnd || bar.m_libraryMode != 1 || !target.m_hWnd) return;
    const std::vector<int> carried = CarriedIndexes(d, *source);
    if (carried.empty()) return;
    IconArray copies;
    CopyCarriedIcons(*source, carried, d.baseName, copies.icons);
    // icons of a program file stay where they are
    const BOOL move = !d.copy && source->OwnerKind() != IIconListOwner::kProgramView;
    int index = d.librarianIndex;
    if (move) {
        // the copies keep the serial numbers, so editors opened from the icons stay linked
        for (INT_PTR k = 0; k < copies.icons.GetSize(); ++k) {
            const CIconGroup* original = source->GetGroup(carried[static_cast<size_t>(k)]);
            if (original) static_cast<CIconGroup*>(copies.icons[k])->m_nSerial = original->m_nSerial;
        }
        // a move inside the Librarian's list shifts the insertion index by the items taken
        // out before it
        if (source == &target && index >= 0)
            for (int i : carried)
                if (i < d.librarianIndex) --index;
        DeleteCarriedItems(*source, carried);
        if (source != &target) MarkListOwnerModified(*source, bar);
    }
    const int count = target.GetCount();
    if (index < 0 || index > count) index = count;
    target.SendMessage(WM_SETREDRAW, FALSE);
    bar.ClearSelection();
    for (INT_PTR k = 0; k < copies.icons.GetSize(); ++k) {
        auto* icon = static_cast<CIconGroup*>(copies.icons[k]);
        const int at = static_cast<int>(target.SendMessage(LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(icon)));
        if (at < 0) continue;
        copies.icons[k] = nullptr;   // the list owns it now
        target.SetSel(at, TRUE);
        index = at + 1;
    }
    target.SendMessage(WM_SETREDRAW, TRUE);
    target.Invalidate();
    bar.m_libraryModified = true;
}

// Kind 2: icons of a list into the library of a tree node, written at once.
void AddIconsToLibraryNode(CLibraryBar& bar, IconDragRecord& d)
{
    auto* source = dynamic_cast<CIconListBox*>(d.sourceList);
    if (!source || !source->m_hWnd || !d.treeNode || !bar.m_tree.m_hWnd) return;
    const CString path = bar.m_tree.GetItemPath(d.treeNode);
    const CString shown = bar.m_tree.GetSelectedPath();
    if (path.IsEmpty() || bar.m_tree.GetItemKind(d.treeNode) != 5 || path.CompareNoCase(shown) == 0 ||
        bar.IsLibraryOpenInWindow(path)) {
        ::MessageBeep(MB_OK);
        return;
    }
    const std::vector<int> carried = CarriedIndexes(d, *source);
    if (carried.empty()) return;
    IconArray list;
    CopyCarriedIcons(*source, carried, d.baseName, list.icons);
    if (FileExists(path)) {
        // the library's own icons follow the new ones; a file that is no library is not replaced
        IconArray own;
        if (ReadIconsOfFile(path, own.icons) == 0 && !IsReadableLibraryFile(path)) {
            AppMessageBox(IDS_NO_ICONS_IN_FILE, MB_ICONERROR);
            return;
        }
        list.icons.Append(own.icons);
        own.icons.RemoveAll();
    }
    if (!bar.AddGroupsToLibraryFile(path, &list.icons)) return;
    const BOOL move = !d.copy && source->OwnerKind() != IIconListOwner::kProgramView;
    if (!move || !CommitEditorsOf(*source)) return;
    const int first = carried.front();
    DeleteCarriedItems(*source, carried);
    source->SendMessage(LB_SETSEL, FALSE, -1);
    const int count = source->GetCount();
    if (count > 0) {
        const int select = std::min(first, count - 1);
        source->SetSel(select, TRUE);
        source->SetCaretIndex(select);
        source->SetTopIndex(select);
    }
    MarkListOwnerModified(*source, bar);
}

// Kind 10: the files selected in a file list into the library the Librarian shows.
void AddFilesToShownLibrary(CLibraryBar& bar, IconDragRecord& d)
{
    EndFileDrag(d);
    auto* files = dynamic_cast<CExplorerListCtrl*>(d.fileList);
    if (!files || bar.m_libraryMode != 1 || !bar.m_iconList.m_hWnd) return;
    if (!(g_librarianIconLink ? g_librarianIconLink->CommitLinkedEditors() : bar.CommitLinkedEditors())) return;
    CStringArray paths;
    CollectIconFiles(*files, paths);
    if (paths.GetSize() == 0) return;
    ImportFilesIntoLibrarian(&bar, paths, d.librarianIndex);
    d.fileList = nullptr;
    d.librarianIndex = -1;
}

// Kind 15: the files selected in a file list into the library file of a tree node.
void AddFilesToLibraryNode(CLibraryBar& bar, IconDragRecord& d)
{
    EndFileDrag(d);
    auto* files = dynamic_cast<CExplorerListCtrl*>(d.fileList);
    const CString target = d.libraryPath;
    d.fileList = nullptr;
    d.librarianIndex = -1;
    if (!files || target.IsEmpty() || !FileExists(target) || bar.IsLibraryOpenInWindow(target)) {
        ::MessageBeep(MB_OK);
        return;
    }
    CStringArray all, paths;
    CollectIconFiles(*files, all);
    for (INT_PTR i = 0; i < all.GetSize(); ++i)
        if (all[i].CompareNoCase(target) != 0) paths.Add(all[i]);
    const int n = static_cast<int>(paths.GetSize());
    if (n == 0) {
        ::MessageBeep(MB_OK);
        return;
    }
    g_noIconFound = FALSE;
    IconArray list;
    {
        StatusProgressScope progress(g_progressEnabled, IDS_IMPORTING);
        CWaitCursor wait;
        StatusProgressScope readersQuiet(&g_progressEnabled);
        if (ReadIconsOfFile(target, list.icons) == 0 && !IsReadableLibraryFile(target)) {
            // a file that is no library is not replaced by the new icons alone
            g_noIconFound = FALSE;
            AppMessageBox(IDS_NO_ICONS_IN_FILE, MB_ICONERROR);
            return;
        }
        INT_PTR insertAt = 0;
        for (int i = 0; i < n; ++i) {
            progress.Step(static_cast<ULONGLONG>(i) + 1, static_cast<ULONGLONG>(n));
            CObArray read;
            if (ReadIconsOfFile(paths[i], read) == 0) g_noIconFound = TRUE;
            for (INT_PTR k = 0; k < read.GetSize(); ++k) list.icons.InsertAt(insertAt++, read[k]);
        }
        bar.AddGroupsToLibraryFile(target, &list.icons);
    }
    ReportFilesWithoutIcons(n);
}

}  // namespace

// ------------------------------------------------------------------------------ entry points

void ImportFilesIntoLibrarian(CLibraryBar* bar, const CStringArray& paths, int index)
{
    const int n = static_cast<int>(paths.GetSize());
    if (!bar || n == 0 || bar->m_libraryMode != 1 || !bar->m_iconList.m_hWnd) return;
    CIconListBox& list = bar->m_iconList;
    g_noIconFound = FALSE;
    {
        StatusProgressScope progress(g_progressEnabled, IDS_IMPORTING);
        CWaitCursor wait;
        StatusProgressScope readersQuiet(&g_progressEnabled);
        list.SendMessage(WM_SETREDRAW, FALSE);
        list.SendMessage(LB_SETSEL, FALSE, -1);
        int position = index;
        BOOL first = TRUE;
        for (int i = 0; i < n; ++i) {
            progress.Step(static_cast<ULONGLONG>(i) + 1, static_cast<ULONGLONG>(n));
            if (AddFileIconsToBar(*bar, paths[i], position, first) == 0) g_noIconFound = TRUE;
        }
        list.SendMessage(WM_SETREDRAW, TRUE);
        list.Invalidate();
        list.UpdateWindow();
    }
    ReportFilesWithoutIcons(n);
    list.SetFocus();
    bar->m_libraryModified = true;
}

BOOL IsIconBearingFile(const CString& path)
{
    switch (GetFileKindClass(path)) {
    case 2: case 3: case 5: case 6: case 7: case 8: case 10:
        return TRUE;
    default:
        return FALSE;
    }
}

void AddToLibrarianBar(CLibraryBar* bar)
{
    IconDragRecord& d = IconDragState;
    if (!bar || !bar->m_hWnd) return;
    switch (d.kind) {
    case kDragLibrarianList:
        AddIconsToShownLibrary(*bar, d);
        d.baseName.Empty();
        break;
    case kDragLibrarianTree:
        AddIconsToLibraryNode(*bar, d);
        d.baseName.Empty();
        break;
    case kDragFilesIntoLibrarian:
        AddFilesToShownLibrary(*bar, d);
        break;
    case kDragFilesIntoLibraryNode:
        AddFilesToLibraryNode(*bar, d);
        break;
    default:
        break;
    }
}

void AddToLibrarian()
{
    AddToLibrarianBar(g_libraryBar);
}

int ReadIconsOfFile(const CString& path, CObArray& icons)
{
    const int kind = GetFileKind(path);
    const bool mac = kind == FILEKIND_ICNS || kind == FILEKIND_RSRC || kind == FILEKIND_ICONTAINER || kind == FILEKIND_MACBINARY;
    CDWordArray blocks;
    if (mac) ScanFileForIcnsBlocks(path, blocks);
    CObArray read;
    LoadIconFileGroups(path, read, mac && blocks.GetSize() ? &blocks : nullptr);
    for (INT_PTR i = 0; i < read.GetSize(); ++i) static_cast<CIconGroup*>(read[i])->m_nKind = mac ? 1 : 0;
    icons.Append(read);
    return static_cast<int>(read.GetSize());
}

BOOL IsReadableLibraryFile(const CString& path)
{
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    BYTE header[64] = {};
    BYTE signature[4] = {};
    DWORD got = 0;
    LARGE_INTEGER size = {};
    BOOL ok = ::GetFileSizeEx(file, &size) && ::ReadFile(file, header, sizeof header, &got, nullptr) && got == sizeof header &&
              header[0] == 'M' && header[1] == 'Z';
    DWORD offset = 0;
    if (ok) {
        offset = static_cast<DWORD>(header[0x3C]) | (static_cast<DWORD>(header[0x3D]) << 8) |
                 (static_cast<DWORD>(header[0x3E]) << 16) | (static_cast<DWORD>(header[0x3F]) << 24);
        ok = offset >= sizeof header && static_cast<ULONGLONG>(offset) + 4 <= static_cast<ULONGLONG>(size.QuadPart) &&
             ::SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == offset &&
             ::ReadFile(file, signature, sizeof signature, &got, nullptr) && got == sizeof signature;
    }
    ::CloseHandle(file);
    if (!ok) return FALSE;
    if (signature[0] == 'N' && signature[1] == 'E') return TRUE;
    if (signature[0] != 'P' || signature[1] != 'E' || signature[2] || signature[3]) return FALSE;
    HMODULE module = ::LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return FALSE;
    ::FreeLibrary(module);
    return TRUE;
}

// ------------------------------------------------------------------------------ the bar's side

void CLibraryBar::LoadGroupIntoDoc(int serial, CObArray& formats, CString& name)
{
    if (!m_iconList.m_hWnd) return;
    CIconGroup* icon = m_iconList.GetGroupAt(serial);
    if (!icon) return;
    name = icon->m_strName;
    for (int i = 0; i < icon->GetImageCount(); ++i)
        if (CQvIcon* image = icon->GetImage(i)) formats.Add(new CIconObject(*image, icon->m_nKind == 1));
}

BOOL CLibraryBar::AddGroupsToLibraryFile(const CString& path, const CObArray* groups)
{
    if (!groups) return FALSE;
    CWaitCursor wait;
    return WriteIconLibraryDll(path, groups, TRUE);
}
