// The Librarian's folder commands, item commands and the trash.
#include "librarian/LibraryBar.h"

BOOL CLibraryBar::RunItemCommand(UINT id, CCmdUI* pCmdUI)
{
    (void)id;
    (void)pCmdUI;
    return FALSE;
}
