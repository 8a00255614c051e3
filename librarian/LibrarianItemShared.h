// Small pieces shared by the Librarian's folder, item and trash commands.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/FxString.h"

// Marks a file operation of the Librarian for its lifetime (the bar keeps the folder watch's
// reports until it ends).
class FileOperationScope {
public:
    FileOperationScope();
    ~FileOperationScope();
    FileOperationScope(const FileOperationScope&) = delete;
    FileOperationScope& operator=(const FileOperationScope&) = delete;

private:
    BOOL m_saved;
};

// The Librarian root without its final backslash.
CString LibrarianRootWithoutBackslash();
// The path lies inside the Librarian root (compared without regard to case).
BOOL IsInsideLibrarian(const CString& path);
// The folder with a final backslash.
CString WithBackslash(const CString& folder);
// TPM_LEFTALIGN left of the screen's middle, else TPM_RIGHTALIGN.
UINT DropDownMenuAlignment(int cursorX, int screenWidth);
// One error message naming every item that could not be moved to the trash.
void ReportItemsNotTrashed(const CStringArray& paths);
