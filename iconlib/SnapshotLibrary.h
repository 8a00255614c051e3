// Icon snapshots of the library views and of the Librarian: which icons take part and which
// title the sheet dialogs offer; the pictures themselves are the shared snapshot command's.
#pragma once
#include <windows.h>
#include "browser/SnapshotCommand.h"
#include "fx/FxString.h"
#include <vector>

class CFileIclView;
class CIconListBox;

// Command 33303 of a library view: nothing unless its list holds icons and some are selected;
// one selected icon gives the one-icon picture, several a sheet in the library form. The view's
// title memory starts as the document's title without its extension.
void CreateLibraryViewSnapshot(CFileIclView* view);
// Sets the library views' snapshot action (g_iconLibActions.snapshot) to the command above; the
// program installs it at start-up.
void InstallLibraryViewSnapshot();

// Command 33306 of the Librarian. Folder mode: the selected items of its file list (only icon
// files take part; none gives the "no icon" message). Library mode: the selected icons of its
// icon list (nothing without icons or selection). sourceName: the current folder's last part, or
// the selected library's name without folder and extension; snapshotText: the bar's title, reset
// to sourceName when that differs from the name remembered for this sheet kind and mode.
struct LibrarianSnapshotRequest {
    BOOL libraryMode = FALSE;
    std::vector<SnapshotFileItem> files;   // folder mode, in list order
    CIconListBox* iconList = nullptr;      // library mode
    CString sourceName;
    CString* snapshotText = nullptr;
};
void CreateLibrarianSnapshot(const LibrarianSnapshotRequest& request);

// The Librarian's title memory alone (also used by the command above).
CString OfferLibrarianSheetTitle(CString& snapshotText, const CString& sourceName, BOOL libraryMode, int sheetKind);
