// The icon snapshot command shared by the file browser, the search results, the library views
// and the Librarian: one selected icon gives the one-icon picture (dialog 1415); several, or one
// image in the browser, give a quick or a detailed sheet (dialogs 1416, 1418, 1417). The options
// are loaded from the settings before each dialog and written back after it (the one-icon dialog
// also after Cancel); the picture opens as a new, unsaved bitmap document "<title> Snapshot".
#pragma once
#include <windows.h>
#include "browser/SnapshotSheet.h"
#include "fx/FxString.h"
#include <functional>
#include <vector>

class CDialog;
class CIconGroup;

// One selected item: a file (an icon file, or a raster image in the browser) or a library icon.
struct SnapshotSource {
    CString path;                       // empty for a library icon
    CString name;                       // shown as the icon's name
    BOOL image = FALSE;                 // a raster image file
    const CIconGroup* icon = nullptr;   // a library icon (the caller keeps it alive)
};

enum SnapshotSheetKind { kQuickSheet = 0, kDetailedSheet = 1 };

struct SnapshotCommandContext {
    SnapshotSheetForm form = kLibrarySheetForm;   // how the quick sheet is laid out
    BOOL guidesWithCtrl = FALSE;     // Ctrl down at OK of the quick dialog adds guide lines
    BOOL silentWhenEmpty = FALSE;    // no message when nothing is selected
    // The title the sheet dialog offers for a sheet kind (the view's title memory may reset it
    // first), and the title typed there, stored back after OK.
    std::function<CString(int sheetKind)> offerTitle;
    std::function<void(int sheetKind, const CString& title)> storeTitle;
};

// Runs the command on the sources in selection order.
void RunIconSnapshotCommand(const std::vector<SnapshotSource>& sources, const SnapshotCommandContext& context);

// Opens the packed bitmap (taken over) as a new bitmap document titled "<title> Snapshot".
void OpenSnapshotDocument(HGLOBAL picture, const CString& title);

// The browser's sources among its selected items: files (flag 4) of the icon class, and raster
// images; paths, names (shown without the last extension) and flags in list order.
struct SnapshotFileItem {
    CString path;
    CString name;
    int flags = 0;
};
std::vector<SnapshotSource> CollectSnapshotFiles(const std::vector<SnapshotFileItem>& items, BOOL imagesToo);

// The browser's title memory: the last sheet title, reset to the folder's name when that name
// differs from the one met at the last sheet of the same kind (one remembered name per kind for
// the whole program).
CString OfferBrowserSheetTitle(CString& viewTitle, const CString& folderName, int sheetKind);

// ----- test hooks (null: the real ones)
// Shows a snapshot dialog modally.
extern INT_PTR (*g_pfnRunSnapshotDialog)(CDialog& dialog);
// Whether the Ctrl key is down.
extern BOOL (*g_pfnSnapshotCtrlDown)();
