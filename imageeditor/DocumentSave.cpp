/*
 * Decides whether a document can be written straight to its own path or must go through DoSave
 * with a null path, offering to recreate a folder that has gone before the save is tried.
 */
#include "imageeditor/DocumentSave.h"
#include "common/PathUtils.h"
#include "fx/Document.h"
#include "resources/imageeditor_ids.h"
#include "ui/MessageBox.h"

BOOL AskCreateMissingFolder(LPCWSTR path)
{
    const CString folder = GetParentFolder(path);
    if (folder.IsEmpty() || FolderExists(folder)) return TRUE;
    CString text;
    text.Format(IDS_FOLDER_CREATE_QUESTION, static_cast<LPCWSTR>(folder));
    if (AppMessageBoxText(text, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        text.Format(IDS_UNABLE_TO_SAVE_DOCUMENT, path);
        AppMessageBoxText(text, MB_ICONWARNING);
        return FALSE;
    }
    // The folder is looked for again after creation, so success is reported only when it is really
    // there.
    if (!CreateFolderPath(folder) || !FolderExists(folder)) {
        text.Format(IDS_UNABLE_TO_CREATE_FOLDER, static_cast<LPCWSTR>(folder));
        AppMessageBoxText(text, MB_ICONWARNING);
        return FALSE;
    }
    return TRUE;
}

BOOL DoFileSave(CDocument& document)
{
    const CString path = document.GetPathName();
    // A missing file is handled before the attributes are read, because reading them would fail
    // and send a known path to the name prompt.
    if (!path.IsEmpty() && !FileExists(path)) {
        if (!AskCreateMissingFolder(path)) return FALSE;
        return document.DoSave(path, TRUE);
    }
    const DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY))
        return document.DoSave(nullptr, TRUE);
    return document.DoSave(path, TRUE);
}
