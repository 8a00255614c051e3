// Open With an external editor, adding files to a folder or to the Librarian, and Copy
// Pathname.
#include "browser/FileCommands.h"
#include "browser/ExplorerElement.h"
#include "common/FileKinds.h"
#include "common/ShellFiles.h"
#include "fx/WaitCursor.h"
#include "fx/fx.h"
#include "globals/AppGlobals.h"
#include "resources/docframes_ids.h"
#include "resources/filecmds_ids.h"
#include "shell/HostPrograms.h"
#include "ui/MessageBox.h"
#include <shellapi.h>
#include <cstring>

// Null until a link is installed; CanAddToLibrarian tests it before any call. The interface's
// protected destructor means the link cannot be deleted through this pointer.
ILibrarianBrowserLink* g_librarianBrowserLink = nullptr;

namespace {

INT_PTR ShellOpenProgram(LPCWSTR program, LPCWSTR parameters)
{
    return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"open", program, parameters, nullptr, SW_SHOWNORMAL));
}

// Never null, since SetShellOpenForTests turns null into the real call; OpenWithExternalEditor
// therefore calls it without a test.
ShellOpenFunc s_shellOpen = ShellOpenProgram;

BOOL IsProgramFile(const CString& path)
{
    int kind = 0;
    GetFileKindClass(path, &kind);
    switch (kind) {
    case FILEKIND_EXE: case FILEKIND_DLL: case FILEKIND_OCX: case FILEKIND_DRV: case FILEKIND_CPL: case FILEKIND_SCR:
        return TRUE;
    default:
        return FALSE;
    }
}

// Keeps a path with blanks, such as C:\My Icons\a.bmp, together as one argument.
CString Quoted(const CString& text) { return u"\"" + text + u"\""; }

}  // namespace

ShellOpenFunc SetShellOpenForTests(ShellOpenFunc open)
{
    ShellOpenFunc previous = s_shellOpen;
    s_shellOpen = open ? open : ShellOpenProgram;
    return previous;
}

BOOL ExternalEditorListed(int editor)
{
    return editor >= 0 && editor < g_externalEditorPaths.GetSize();
}

// A bad index or an item that is not a file ends silently, while a wrong file type and a failed
// start are reported. The index is checked first because it is used to read the path array.
BOOL OpenWithExternalEditor(const FileItemRef& item, int editor)
{
    if (!ExternalEditorListed(editor) || !(item.flags & ELEMENT_FILE)) return FALSE;
    if (GetFileKindClass(item.path) != FILECLASS_IMAGE) {
        AppMessageBox(IDS_NOT_AN_IMAGE_FOR_EDITOR, MB_ICONERROR);
        return FALSE;
    }
    const INT_PTR result = s_shellOpen(Quoted(g_externalEditorPaths[editor]), Quoted(item.path));
    // ShellExecute reports success with a value above 32; 32 and below are error codes.
    if (result <= 32) {
        ::MessageBeep(MB_ICONHAND);
        AppMessageBox(IDS_DOCUMENT_OPEN_ERROR, MB_ICONERROR);
        return FALSE;
    }
    return TRUE;
}

BOOL AddItemsToFolder(const FileItemList& items, LPCWSTR folder, BOOL copy, BOOL renameOnCollision, HWND owner,
                      BOOL* folderAmong)
{
    if (folderAmong) *folderAmong = FALSE;
    CStringArray paths;
    BOOL refused = FALSE, folders = FALSE;
    for (const FileItemRef& item : items) {
        if (item.flags & ELEMENT_PARENT) continue;
        // Only items that are not folders are tested, so a folder named "tools.exe" is still
        // added.
        if (!(item.flags & ELEMENT_FOLDER) && IsProgramFile(item.path)) {
            refused = TRUE;
            continue;
        }
        if (item.flags & ELEMENT_FOLDER) folders = TRUE;
        paths.Add(item.path);
    }
    if (refused) {
        // With a.exe and b.ico selected, b.ico goes on after a message; with a.exe alone the call
        // ends here, before the operation flag is touched.
        if (paths.GetSize() == 0) {
            AppMessageBox(IDS_NO_PROGRAM_FILES_ADDED, 0);
            return FALSE;
        }
        AppMessageBox(IDS_PROGRAM_FILES_REJECTED, 0);
    }
    const BOOL previous = g_fileOpInProgress;
    g_fileOpInProgress = TRUE;
    int result = 2;
    {
        CSlotWaitCursor wait;
        // The second argument asks for a move, hence the negated copy flag.
        result = ShellCopyOrMoveFiles(paths, !copy, folder, copy ? IDS_COPYING_FILES : IDS_MOVING_FILES, owner,
                                      renameOnCollision);
    }
    // Set whatever the shell's result, so a caller can learn that folders were involved even when
    // the operation failed or was aborted.
    if (folderAmong) *folderAmong = folders;
    g_fileOpInProgress = previous;
    return result == 0;
}

BOOL CanAddToLibrarian(const FileItemList& items)
{
    if (!g_librarianBrowserLink || !IsFilesOnlySelection(items)) return FALSE;
    const int kind = g_librarianBrowserLink->GetCurrentNodeKind();
    // Kind 0, no current node, passes this test; AddSelectionToLibrarian still gives up when the
    // current folder is empty.
    return kind != 1 && kind != 3;
}

BOOL AddSelectionToLibrarian(CWnd* sourceList, const FileItemList& items, HWND owner)
{
    if (!CanAddToLibrarian(items)) return FALSE;
    ILibrarianBrowserLink* link = g_librarianBrowserLink;
    if (!link->IsBarVisible()) link->ShowBar();
    if (link->IsIconListMode()) {
        // AddToLibrarian returns nothing, so TRUE here means only that the selection was handed
        // over. The focus then goes back to the source list.
        link->AddToLibrarian(sourceList, link->GetIconListCaret());
        if (sourceList && sourceList->m_hWnd) ::SetFocus(sourceList->m_hWnd);
        return TRUE;
    }
    const CString folder = link->GetCurrentFolder();
    if (folder.IsEmpty()) return FALSE;
    // Always copies and renames on collision, so the source files stay where they are.
    return AddItemsToFolder(items, folder, TRUE, TRUE, owner);
}

CString BuildPathnameText(const FileItemList& items)
{
    CString text;
    int count = 0;
    for (const FileItemRef& item : items) {
        if (!(item.flags & ELEMENT_FILE) || (item.flags & (ELEMENT_FOLDER | ELEMENT_PARENT))) continue;
        // The count is tested before it is raised, so the break goes before every path but the
        // first. One file gives its bare path; two give both paths, each ending in CR LF.
        if (count++) text += u"\r\n";
        text += item.path;
    }
    if (count > 1) text += u"\r\n";
    return text;
}

BOOL CopyPathnamesToClipboard(HWND owner, const FileItemList& items)
{
    if (!IsFilesOnlySelection(items) || !::OpenClipboard(owner)) return FALSE;
    BOOL placed = FALSE;
    {
        CSlotWaitCursor wait;
        const CString text = BuildPathnameText(items);
        if (!text.IsEmpty()) {
            // A single path of 8 units gets 26 bytes, of which the text and its terminator use 18.
            const SIZE_T bytes = static_cast<SIZE_T>(text.GetLength()) * 2 + 10;
            HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, bytes);
            if (void* data = block ? ::GlobalLock(block) : nullptr) {
                std::memcpy(data, text.GetString(), static_cast<SIZE_T>(text.GetLength() + 1) * 2);
                ::GlobalUnlock(block);
                ::EmptyClipboard();
                // The old contents are discarded only after the block has been filled, so a failed
                // allocation leaves them in place. On success the block passes to the clipboard;
                // otherwise it is freed below.
                placed = ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
            }
            if (block && !placed) ::GlobalFree(block);
        }
    }
    ::CloseClipboard();
    return placed;
}
