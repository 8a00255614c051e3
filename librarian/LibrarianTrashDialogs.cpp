// The trash questions: plain dialogs of the program's dialog base over their templates.
#include "librarian/LibrarianTrashDialogs.h"
#include "resources/libitems_ids.h"

CDialAskToPurgeAll::CDialAskToPurgeAll(CWnd* parent) : CQvDialog(IDD_ASK_PURGE_ALL, parent) {}

CDialAskToPurgeFiles::CDialAskToPurgeFiles(CWnd* parent) : CQvDialog(IDD_ASK_PURGE_FILES, parent) {}

CDialAskToUndelete::CDialAskToUndelete(CWnd* parent) : CQvDialog(IDD_ASK_UNDELETE, parent) {}
