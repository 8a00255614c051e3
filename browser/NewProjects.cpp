/*
 * Turns a file selection into a new document by filling shared state that the File New code picks
 * up. The library path queues file names in g_newLibrarySources and calls its command directly;
 * the icon path fills NewDocumentRequest and posts its command, so the request must be complete
 * before the post.
 */
#include "browser/NewProjects.h"
#include "browser/ExplorerElement.h"
#include "common/FileKinds.h"
#include "fx/fx.h"
#include "globals/IconDragState.h"
#include "iconmodel/IconFromImage.h"
#include "image/Dib.h"
#include "resources/filecmds_ids.h"
#include "shell/NewDocumentCommands.h"
#include "shell/NewDocumentRequest.h"
#include "ui/MessageBox.h"

namespace {

BOOL CarriesIcons(int fileClass)
{
    switch (fileClass) {
    case FILECLASS_ICON: case FILECLASS_CURSOR: case FILECLASS_PROGRAM_OTHER: case FILECLASS_LIBRARY:
    case FILECLASS_DLL: case FILECLASS_PROGRAM: case FILECLASS_SCREENSAVER:
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

BOOL NewLibraryFromItems(const FileItemList& items)
{
    // Counts this call's files only, so paths already in the list cannot hide an empty selection.
    int added = 0;
    for (const FileItemRef& item : items) {
        if (!(item.flags & ELEMENT_FILE) || item.path.IsEmpty()) continue;
        if (!CarriesIcons(GetFileKindClass(item.path))) continue;
        g_newLibrarySources.Add(item.path);
        ++added;
    }
    if (added == 0) {
        ShowMessageDialogId(IDS_NO_ICON_IN_SELECTION, kMessageKindInformation);
        return FALSE;
    }
    OnFileNewIconLibrary();
    return TRUE;
}

BOOL NewIconProjectFromItems(const FileItemList& items, BOOL mac)
{
    if (items.empty()) return FALSE;
    const FileItemRef& first = items.front();
    if (!(first.flags & ELEMENT_FILE) || first.path.IsEmpty()) return FALSE;
    CDIB image;
    // Loaded into a local image first, so a failure leaves the pending request untouched.
    if (!LoadImageFileForIcon(first.path, image, 0) || image.IsEmpty()) return FALSE;
    NewDocumentRequest.ClearPresetImage();
    NewDocumentRequest.presetImage = image;
    NewDocumentRequest.fromImageKind = mac ? 1 : 0;
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_FILE_NEW, 0);
    return TRUE;
}
