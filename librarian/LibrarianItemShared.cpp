// Small pieces shared by the Librarian's folder, item and trash commands.
#include "librarian/LibrarianItemShared.h"
#include "globals/AppGlobals.h"
#include "resources/libitems_ids.h"
#include "ui/MessageBox.h"

// Keeps a global in-progress flag raised for the length of a scope, prepares and compares
// Librarian paths, and builds the single message for items left out of the trash. Scopes can nest,
// because each destructor puts back the value its constructor found.
FileOperationScope::FileOperationScope() : m_saved(g_fileOpInProgress) { g_fileOpInProgress = TRUE; }

FileOperationScope::~FileOperationScope() { g_fileOpInProgress = m_saved; }

CString LibrarianRootWithoutBackslash()
{
    CString root = g_librarianRoot;
    if (root.Right(1) == u"\\") root = root.Left(root.GetLength() - 1);
    return root;
}

BOOL IsInsideLibrarian(const CString& path)
{
    const CString root = g_librarianRoot;
    return !root.IsEmpty() && path.GetLength() > root.GetLength() && path.Left(root.GetLength()).CompareNoCase(root) == 0;
}

CString WithBackslash(const CString& folder)
{
    if (!folder.IsEmpty() && folder.Right(1) != u"\\") return folder + u"\\";
    return folder;
}

UINT DropDownMenuAlignment(int cursorX, int screenWidth)
{
    return cursorX < screenWidth / 2 ? TPM_LEFTALIGN : TPM_RIGHTALIGN;
}

void ReportItemsNotTrashed(const CStringArray& paths)
{
    if (paths.GetSize() == 0) return;
    CString list;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) list += (i ? u"\n" : u"") + paths.GetAt(i);
    CString text;
    text.LoadString(IDS_LIBRARIAN_NOT_TRASHED);
    text.Replace(u"%s", list);
    AppMessageBoxText(text, MB_ICONERROR);
}
