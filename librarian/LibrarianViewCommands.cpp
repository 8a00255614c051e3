// The Librarian's sorting, selection, history and printing commands of the shown items.
#include "librarian/LibraryBar.h"

BOOL CLibraryBar::RunViewCommand(UINT id, CCmdUI* pCmdUI)
{
    (void)id;
    (void)pCmdUI;
    return FALSE;
}
