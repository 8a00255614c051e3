// The Librarian's Add to the Librarian and the commands of a shown library.
#include "librarian/LibraryBar.h"

BOOL CLibraryBar::RunLibraryCommand(UINT id, CCmdUI* pCmdUI)
{
    (void)id;
    (void)pCmdUI;
    return FALSE;
}
