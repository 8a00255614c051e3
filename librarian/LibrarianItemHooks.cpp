// The real dialogs, pickers and openers behind the Librarian's folder, item and trash commands.
#include "librarian/LibrarianItemHooks.h"
#include <shlobj.h>
#include "browser/FileCommands.h"
#include "fx/Dialog.h"
#include "fx/PropSheet.h"
#include "fx/WinApp.h"
#include "shell/FileDialogs.h"
#include "shell/MainFrame.h"
#include "shell/NewDocumentCommands.h"
#include "shell/dialogs/FavoritesDialogs.h"

namespace {

INT_PTR RunDialogModal(CDialog& dialog) { return dialog.DoModal(); }

INT_PTR RunSheetModal(CPropertySheet& sheet) { return sheet.DoModal(); }

// The chosen paths go back through files. The folder is a local passed only because the call wants
// one, so the caller learns nothing about it.
BOOL PromptFiles(CStringArray& files, UINT titleId, int filterType, CWnd* owner)
{
    CString folder;
    return PromptOpenFileNames(files, folder, titleId, filterType, u"ico", owner);
}

// Writes folder only on success, so after a cancel or a failed conversion the caller's text is
// unchanged.
BOOL ChooseShellFolder(HWND owner, UINT titleId, CString& folder)
{
    CString title;
    title.LoadString(titleId);
    BROWSEINFOW info = {};
    info.hwndOwner = owner;
    info.lpszTitle = title.GetString();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    // The item list returned here belongs to the caller, so it is released with CoTaskMemFree
    // whether or not it could be turned into a path.
    PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&info);
    if (!chosen) return FALSE;
    WCHAR path[MAX_PATH] = {};
    // An empty path counts as failure even when the conversion itself reports success.
    const BOOL ok = ::SHGetPathFromIDListW(chosen, path) && path[0];
    ::CoTaskMemFree(chosen);
    if (ok) folder = path;
    return ok;
}

void OpenDocument(const CString& path)
{
    if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(path);
}

void ShowFullScreen(HWND list, int index)
{
    // Does nothing when the main window is absent or is not a CMainFrame, since the cast then
    // gives null.
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->ShowFullScreenItem(list, index);
}

void OpenIcon(const CString& sourceName, int serial, CWnd* source, BOOL mac)
{
    IconItem item;
    item.path = sourceName;
    // The icon's serial number travels in the index field, so it must not be read as a position in
    // the list box.
    item.index = serial;
    item.source = source;
    if (mac) OpenMacIconItem(item);
    else OpenIconItem(item);
}

BOOL FolderProperties(HWND owner, const CString& folder) { return ShellFolderProperties(owner, folder); }

// Returns nothing, so a choice reaches the owner as a WM_COMMAND message; passing TPM_RETURNCMD
// would lose it.
void TrackPopup(HMENU popup, UINT flags, int x, int y, HWND owner)
{
    ::TrackPopupMenu(popup, flags, x, y, 0, owner, nullptr);
}

}  // namespace

// Every pointer must be set here, because the commands call the hooks without testing for null.
LibrarianItemHooks DefaultLibrarianItemHooks()
{
    LibrarianItemHooks hooks;
    hooks.runDialog = RunDialogModal;
    hooks.runSheet = RunSheetModal;
    hooks.promptOpenFiles = PromptFiles;
    hooks.chooseFolder = ChooseShellFolder;
    hooks.openDocument = OpenDocument;
    hooks.showFullScreen = ShowFullScreen;
    hooks.openIconItem = OpenIcon;
    hooks.shellProperties = ShellPropertiesOfPaths;
    hooks.folderProperties = FolderProperties;
    hooks.showDeletedNotice = ShowDeletedItemsNotice;
    hooks.trackPopup = TrackPopup;
    return hooks;
}

LibrarianItemHooks g_librarianItemHooks = DefaultLibrarianItemHooks();
