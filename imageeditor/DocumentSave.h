// The Save routine the image and icon documents share, and the question they ask when the
// folder of a document's path has gone.
#pragma once
#include <windows.h>

class CDocument;

// Saves the document to its own path: DoSave(path, TRUE) when the path is set and the file is
// there and writable; DoSave(null, TRUE), which asks for a name, when the document is untitled
// or its file is read-only or cannot be examined. A path whose file is missing is saved when its
// folder exists or AskCreateMissingFolder creates it; FALSE otherwise.
BOOL DoFileSave(CDocument& document);

// When the folder of path is missing: asks whether to create it (Yes/No). Yes creates it, and a
// failure shows "Unable to create the folder" (warning) and gives FALSE; No shows "Unable to
// save the document" with the path (warning) and gives FALSE. TRUE when the folder exists
// (or the path names no folder) or was created.
BOOL AskCreateMissingFolder(LPCWSTR path);

// After a document was saved under a name of the save dialog: when the Librarian shows the file
// the document had (documentPath), it is told to load its location again ("@").
void ForgetLibrarianFolderOf(LPCWSTR documentPath);
