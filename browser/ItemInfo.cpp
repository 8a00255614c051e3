/*
 * Keeps an item's information in a side file next to it, and moves items into the trash folder,
 * back out of it or off the disk. Loading and saving both run the element's Serialize through an
 * archive, with m_bCacheMode at 0 meanwhile. Moving to the trash records the former folder, name
 * and deletion time in the side file; restoring reads them back, checks them and moves the item
 * there. The item itself is moved or deleted before its old side file is touched, so a failure at
 * that step leaves the side file in place.
 */
#include "browser/ItemInfo.h"
#include "browser/ExplorerElement.h"
#include "common/AtomicFile.h"
#include "common/PathUtils.h"
#include "common/ReplaceQuestion.h"
#include "common/TextFormats.h"
#include "fx/Archive.h"
#include "fx/File.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/browser_ids.h"
#include "ui/MessageBox.h"

namespace {

bool IsBadNameChar(WCHAR c)
{
    return c < 0x20 || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
           c == u'>' || c == u'|';
}

// A folder or file name part: not empty, not "." or "..", no forbidden character.
bool IsPlainName(const CString& part)
{
    // A ".." part would let a joined path climb out of the folder it names.
    if (part.IsEmpty() || part == u"." || part == u"..") return false;
    for (int i = 0; i < part.GetLength(); ++i)
        if (IsBadNameChar(part[i])) return false;
    return true;
}

// Every backslash-separated part of text from start on is a plain name.
bool AllPartsPlain(const CString& text, int start)
{
    // Nothing after start counts as plain, which lets "C:\" through. A trailing backslash after a
    // name does not pass: "C:\a\" ends in an empty part.
    if (start >= text.GetLength()) return true;
    int from = start;
    for (;;) {
        const int next = text.Find(u'\\', from);
        const CString part = next < 0 ? text.Mid(from) : text.Mid(from, next - from);
        if (!IsPlainName(part)) return false;
        if (next < 0) return true;
        from = next + 1;
    }
}

void ShowRestoreError(UINT stringId, const CString& target)
{
    CString format, text;
    format.LoadString(stringId);
    text.Format(format, target.GetString());
    AppMessageBoxText(text, MB_OK | MB_ICONERROR);
}

// MoveFileW does not overwrite an existing target, so callers clear the way first; it also can't
// move a folder to another volume.
bool MovePath(const CString& from, const CString& to) { return MoveFileW(from, to) != FALSE; }

// The folder of target exists or could be created with its parents.
bool EnsureParentFolder(const CString& target)
{
    CString folder, name;
    SplitPath(target, folder, name);
    if (FolderExists(folder)) return true;
    CreateFolderPath(folder);
    // The folder is looked up again, so the result tells whether it exists now, whatever the
    // creation reported.
    return FolderExists(folder) != FALSE;
}

}  // namespace

CString MakeItemInfoPath(LPCWSTR path)
{
    CString result = path ? path : u"";
    const int slash = result.ReverseFind(u'\\');
    const int dot = result.ReverseFind(u'.');
    // Only a dot after the last backslash belongs to the name: "C:\a\photo.jpg" gives
    // "C:\a\photo_jpg.ii", while "C:\a.b\readme" gives "C:\a.b\readme.ii". Keeping the extension
    // in the name gives photo.jpg and photo.png separate side files.
    if (dot > slash) result = result.Left(dot) + u"_" + result.Mid(dot + 1);
    return result + u".ii";
}

CString GetTrashFolder() { return g_librarianRoot + u"Deleted Items"; }

CString MakeTrashFileName()
{
    const CString trash = GetTrashFolder();
    // Takes the lowest free number, starting with "file00000001". The counter wraps to 0 after the
    // last 32-bit value, which ends the loop with an empty name. The result has neither folder nor
    // ".del", and nothing reserves it.
    for (DWORD i = 1; i != 0; ++i) {
        CString name;
        name.Format(u"file%08X", static_cast<unsigned>(i));
        const CString path = trash + u"\\" + name + u".del";
        if (!FileExists(path) && !FolderExists(path)) return name;
    }
    return CString();
}

BOOL IsSafeRestoreTarget(LPCWSTR folderText, LPCWSTR nameText)
{
    const CString folder = folderText ? folderText : u"", name = nameText ? nameText : u"";
    if (!IsPlainName(name)) return FALSE;
    const WCHAR c = folder.GetAt(0);
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    if (letter && folder.GetAt(1) == u':') {
        if (folder.GetLength() == 2) return TRUE;                 // the drive's root: "X:" + "\" + name
        return folder.GetAt(2) == u'\\' && AllPartsPlain(folder, 3) ? TRUE : FALSE;
    }
    // "\\server\share" has its next backslash at index 8 and passes; "\\server" has none and is
    // refused. Prefixes such as "\\?\" fail too, because "?" is a forbidden character.
    if (folder.GetAt(0) == u'\\' && folder.GetAt(1) == u'\\') {
        // \\server\share at least
        return folder.Find(u'\\', 2) > 2 && AllPartsPlain(folder, 2) ? TRUE : FALSE;
    }
    return FALSE;
}

BOOL CExplorerElement::LoadItemInfo()
{
    const CString path = MakeItemInfoPath(m_strPath);
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
    // Serialize has to run with the mode at 0; the old value is put back below on success and
    // after an exception alike.
    const int32_t mode = m_bCacheMode;
    m_bCacheMode = 0;
    BOOL ok = TRUE;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        ar.m_strFileName = path;
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        ok = FALSE;
    }
    m_bCacheMode = mode;
    return ok;
}

BOOL CExplorerElement::SaveItemInfo()
{
    // With the setting off nothing is written, yet the result is TRUE, so callers don't take it
    // for a failure.
    if (AppSettings.librarianItemInformation != 1) return TRUE;
    return SaveItemInfoTo(MakeItemInfoPath(m_strPath));
}

BOOL CExplorerElement::SaveItemInfoTo(LPCWSTR path)
{
    if (!path || !*path) return FALSE;
    // made in memory, then written beside the side file and moved over it when complete: a
    // failed write keeps the previous side file
    CMemFile memory(1024);
    const int32_t mode = m_bCacheMode;
    m_bCacheMode = 0;
    BOOL ok = TRUE;
    try {
        CArchive ar(&memory, CArchive::store, 4096);
        Serialize(ar);
        // Closing inside the try block flushes the archive's buffer, so an exception from those
        // last bytes is caught as well.
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        ok = FALSE;
    }
    m_bCacheMode = mode;
    if (!ok) return FALSE;
    const ULONGLONG size = memory.GetLength();
    // Detach hands the buffer over to this function, which must free it whether or not the write
    // succeeds.
    BYTE* bytes = memory.Detach();
    ok = size <= 0xFFFFFFFFull && WriteFileAtomically(path, bytes, static_cast<DWORD>(size));
    free(bytes);
    return ok;
}

BOOL CExplorerElement::MoveToTrash()
{
    const CString name = MakeTrashFileName();
    const CString target = GetTrashFolder() + u"\\" + name + u".del";
    const CString source = m_strPath;
    if (!MovePath(source, target)) return FALSE;

    // the item's information comes along; its former place and the deletion time are added
    const CString oldFolder = m_strOrigFolder, oldName = m_strOrigName;
    const uint32_t oldDate = m_dwDeletedDate, oldTime = m_dwDeletedTime;
    // m_strPath still names the former place, so this reads the old side file. It must come before
    // the fields below are set, or loading would overwrite them.
    LoadItemInfo();
    CString folder, itemName;
    SplitPath(source, folder, itemName);
    m_strOrigFolder = folder;
    m_strOrigName = itemName;
    WORD date = 0, time = 0;
    GetCurrentDosDateTime(&date, &time);
    m_dwDeletedDate = date;
    m_dwDeletedTime = time;

    // Calls SaveItemInfoTo directly, so the former place is recorded even when the item
    // information setting is off.
    if (SaveItemInfoTo(MakeItemInfoPath(target))) {
        DeleteFileW(MakeItemInfoPath(source));
        return TRUE;
    }
    // Without a side file the item could not be restored later, so it goes back to its place and
    // the four fields get their earlier values.
    MovePath(target, source);
    m_strOrigFolder = oldFolder;
    m_strOrigName = oldName;
    m_dwDeletedDate = oldDate;
    m_dwDeletedTime = oldTime;
    return FALSE;
}

BOOL CExplorerElement::RestoreFromTrash()
{
    // The result is not needed: without a side file, the check below judges whatever place the
    // element already holds.
    LoadItemInfo();
    const CString target = m_strOrigFolder + u"\\" + m_strOrigName;
    const CString source = m_strPath;
    const bool folderEntry = (m_nFlags & ELEMENT_FOLDER) != 0;

    // the former place comes from a file anyone could have written: it must name a plain place
    if (!IsSafeRestoreTarget(m_strOrigFolder, m_strOrigName)) {
        ShowRestoreError(folderEntry ? IDS_ERROR_RESTORING_FOLDER : IDS_ERROR_RESTORING_FILE, target);
        return FALSE;
    }

    if (folderEntry) {
        bool declined = false;
        if (FolderExists(target)) {
            if (AskReplaceFolder(source, target)) DeleteFolderTree(target);
            else declined = true;
        }
        if (IsReplaceCancelled()) return FALSE;
        // Keeping the existing folder is the user's choice and not an error: the item stays in the
        // trash and the result is TRUE.
        if (declined) return TRUE;
        if (EnsureParentFolder(target) && MovePath(source, target)) {
            // A restored folder's side file is dropped, whereas a file's side file moves along
            // with it further down.
            DeleteFileW(MakeItemInfoPath(source));
            return TRUE;
        }
        ShowRestoreError(IDS_ERROR_RESTORING_FOLDER, target);
        return FALSE;
    }

    if (FileExists(target)) {
        if (!AskReplaceFile(source, target)) return TRUE;
        DeleteFileW(target);
    }
    if (!EnsureParentFolder(target) || !MovePath(source, target)) {
        ShowRestoreError(IDS_ERROR_RESTORING_FILE, target);
        return FALSE;
    }
    const CString sideTarget = MakeItemInfoPath(target);
    // A side file left by the replaced file would make the move below fail, and its information
    // would then be taken for the restored file's.
    DeleteFileW(sideTarget);
    MovePath(MakeItemInfoPath(source), sideTarget);
    return TRUE;
}

BOOL CExplorerElement::DeletePermanently()
{
    const bool gone = (m_nFlags & ELEMENT_FOLDER) ? DeleteFolderTree(m_strPath) != FALSE : DeleteFileW(m_strPath) != FALSE;
    if (!gone) return FALSE;
    // Runs only once the item is gone; its result is ignored, since an item may have no side file.
    DeleteFileW(MakeItemInfoPath(m_strPath));
    return TRUE;
}
