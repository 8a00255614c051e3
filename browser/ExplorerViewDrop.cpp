// CExplorerView as the host of drags between file lists: what the drop machinery asks of the
// view whose list is the source, and of the view whose list or tree is the target.
#include "browser/ExplorerView.h"

void CExplorerView::CopySelectedItemsTo(const CString& folder, int copyMode, BOOL renameOnCollision)
{
    if (folder.IsEmpty()) return;
    AddSelectedItemsToFolder(folder, copyMode != 0, renameOnCollision);
}

BOOL CExplorerView::HasSelectedFolders()
{
    for (const FileItemRef& item : GetSelectedListItems())
        if (item.flags & ELEMENT_FOLDER) return TRUE;
    return FALSE;
}
