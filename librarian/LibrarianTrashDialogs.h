// The three questions of the Librarian's trash; "&Yes" (IDOK) goes on, "&No" (IDCANCEL) stops.
#pragma once
#include "ui/QvDialog.h"

// "Empty folder 'Deleted Items'" (1238), before Empty Trash.
class CDialAskToPurgeAll : public CQvDialog {
public:
    explicit CDialAskToPurgeAll(CWnd* parent = nullptr);
};

// "Delete items" (1239), before the selected trash entries are deleted for good.
class CDialAskToPurgeFiles : public CQvDialog {
public:
    explicit CDialAskToPurgeFiles(CWnd* parent = nullptr);
};

// "Restore deleted items" (1241), before the selected entries go back to their places.
class CDialAskToUndelete : public CQvDialog {
public:
    explicit CDialAskToUndelete(CWnd* parent = nullptr);
};
