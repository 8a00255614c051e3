// The overwrite questions for files and folders ("Confirm File Replace", "Confirm Folder
// Replace"). The dialogs live with the shared dialogs of the application shell, which installs
// them here; code below the shell (the trash, file commands) asks through these calls.
// Each question first clears the program-wide cancel state; the handler sets it when the user
// cancels. The handler also keeps the remembered "Yes to all" / "No to all" answer.
#pragma once
#include <windows.h>

// Returns non-zero to replace target by source.
typedef int (*AskReplaceHandler)(LPCWSTR source, LPCWSTR target);

// Non-zero: replace. Without an installed handler nothing can be asked: the answer is 0 and the
// cancel state is set, so no caller goes ahead on its own.
int AskReplaceFile(LPCWSTR source, LPCWSTR target);
int AskReplaceFolder(LPCWSTR source, LPCWSTR target);

// The cancel state: set when the last question asked was cancelled.
BOOL IsReplaceCancelled();
void SetReplaceCancelled(BOOL cancelled);

// Installs the dialogs (or a test's answers); each returns the previous handler.
AskReplaceHandler SetAskReplaceFileHandler(AskReplaceHandler handler);
AskReplaceHandler SetAskReplaceFolderHandler(AskReplaceHandler handler);
