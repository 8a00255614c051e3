/*
 * Picks one writable work folder and makes numbered temporary files in it. Names come from
 * MakeTempFileName, which sets up the folders on first use; the writers then create, fill and
 * close the file, and delete it again when writing fails. Two globals hold the chosen folders. A
 * name is not reserved until its file exists, so each one has to be created before the next is
 * asked for.
 */
#include "common/TempFiles.h"
#include "common/PathUtils.h"
#include "common/SystemInfo.h"
#include "fx/File.h"
#include "fx/Resource.h"
#include <shlobj.h>
#include <cstdlib>

CString g_workFolder;
CString g_tempSubFolder;

namespace {

const DWORD kTempWriteBlock = 32767;
// MakeTempFileName repeats this text as the subfolder name, while CleanTempFiles builds that path
// from the prefix, so both must change together.
const WCHAR kPrefix[] = u"qvzv";

CString WithBackslash(CString folder)
{
    // An empty folder stays empty, since a lone backslash would mean the root of the current
    // drive.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
    return folder;
}

// A folder the shell knows, else the value of that name under the user's "Shell Folders" key.
CString UserFolder(int csidl, LPCWSTR shellFoldersValue)
{
    WCHAR path[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) && path[0])
        return CString(path);
    WCHAR value[REGISTRY_STRING_UNITS] = {};
    if (ReadRegistryString(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                           shellFoldersValue, value))
        return CString(value);
    return CString();
}

bool WriteBlocks(HANDLE file, const BYTE* data, DWORD size)
{
    // 70000 bytes go out as 32767, 32767 and 4466; size 0 writes nothing and succeeds.
    for (DWORD done = 0; done < size;) {
        const DWORD n = size - done < kTempWriteBlock ? size - done : kTempWriteBlock;
        DWORD put = 0;
        if (!WriteFile(file, data + done, n, &put, nullptr) || put != n) return false;
        done += n;
    }
    return true;
}

// Names a new ".ext" file in the work folder, writes the block into it and returns its path; a
// file that could not be written whole is removed and the result is empty.
CString WriteNewTempFile(const BYTE* data, DWORD size, LPCWSTR extension)
{
    const CString path = MakeTempFileName(extension);
    if (path.IsEmpty()) return CString();
    HANDLE file = CreateFileForWriting(path);
    if (file == INVALID_HANDLE_VALUE) return CString();
    const bool ok = WriteBlocks(file, data, size);
    // Closed first, because an open handle can keep DeleteFileW from removing the file.
    CloseHandle(file);
    if (!ok) {
        DeleteFileW(path);
        return CString();
    }
    return path;
}

}  // namespace

BOOL ChooseWorkFolder(const CString* candidates, int count)
{
    for (int i = 0; i < count; ++i) {
        if (candidates[i].IsEmpty()) return FALSE;
        g_workFolder = WithBackslash(candidates[i]);
        if (!FolderExists(g_workFolder) && !CreateFolderRecursive(g_workFolder)) continue;
        CString probe;
        // The folder is passed explicitly, so that MakeTempFileName does not fix g_tempSubFolder
        // under a candidate that may still be rejected.
        if (!CreateEmptyTempFile(g_workFolder, probe) || !FileExists(probe)) continue;
        SetFileAttributesW(probe, FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(probe);
        // Passing takes a deletion that really worked, as CleanTempFiles has to remove files from
        // here later.
        if (GetFileAttributesW(probe) == INVALID_FILE_ATTRIBUTES) return TRUE;
    }
    return FALSE;
}

BOOL InitWorkFolder()
{
    CString candidates[3];
    const CString local = UserFolder(CSIDL_LOCAL_APPDATA, u"Local AppData");
    if (!local.IsEmpty()) candidates[0] = WithBackslash(local) + u"Quelvar\\";
    WCHAR temp[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathW(MAX_PATH, temp);
    // When the buffer is too small, GetTempPathW returns the needed size, hence the upper limit on
    // n.
    if (n && n < MAX_PATH) candidates[1] = WithBackslash(CString(temp));
    const CString roaming = UserFolder(CSIDL_APPDATA, u"AppData");
    if (!roaming.IsEmpty()) candidates[2] = WithBackslash(roaming) + u"Quelvar\\";
    // a missing candidate is skipped; the search ends only when the last one is missing too
    CString list[3];
    int count = 0;
    for (const CString& c : candidates)
        if (!c.IsEmpty()) list[count++] = c;
    return ChooseWorkFolder(list, count);
}

CString MakeTempFileName(LPCWSTR extension, LPCWSTR folder, LPCWSTR prefix)
{
    CString ext(extension ? extension : u"");
    ext.MakeLower();
    CString dir(folder ? folder : u"");
    if (dir.IsEmpty()) {
        if (g_workFolder.IsEmpty()) InitWorkFolder();
        if (g_tempSubFolder.IsEmpty() && !g_workFolder.IsEmpty()) {
            g_tempSubFolder = g_workFolder + u"qvzv\\";
            CreateFolderRecursive(g_tempSubFolder);
        }
        dir = g_workFolder;
    }
    dir = WithBackslash(dir);
    const CString pre = prefix && *prefix ? CString(prefix) : CString(kPrefix);
    CString name;
    // With the default prefix and "tmp" the first try is "qvzv0001.tmp". The lowest free number is
    // taken, so gaps left by deleted files are used again.
    for (int n = 1; n <= 9999; ++n) {
        name.Format(u"%s%s%04d.%s", static_cast<LPCWSTR>(dir), static_cast<LPCWSTR>(pre), n,
                    static_cast<LPCWSTR>(ext));
        if (!FileExists(name)) return name;
    }
    return CString();
}

BOOL CreateEmptyTempFile(LPCWSTR folder, CString& path)
{
    path = MakeTempFileName(u"tmp", folder, kPrefix);
    if (path.IsEmpty()) return FALSE;
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    CloseHandle(file);
    return TRUE;
}

CString WriteBufferToTempFile(const void* data, DWORD size, LPCWSTR extension)
{
    if (!data) return CString();
    return WriteNewTempFile(static_cast<const BYTE*>(data), size, extension);
}

CString CopyStreamToTempFile(CFile* file, DWORD count)
{
    if (!file) return CString();
    const CString path = MakeTempFileName(u"tmp");
    if (path.IsEmpty()) return CString();
    HANDLE out = CreateFileForWriting(path);
    if (out == INVALID_HANDLE_VALUE) return CString();
    static const DWORD kBufferSize = 32768;
    BYTE* buffer = static_cast<BYTE*>(malloc(kBufferSize));
    // A failed malloc skips the loop and takes the same cleanup path as a failed read.
    bool ok = buffer != nullptr;
    try {
        for (DWORD done = 0; ok && done < count;) {
            const DWORD n = count - done < kTempWriteBlock ? count - done : kTempWriteBlock;
            ok = file->Read(buffer, n) == n && WriteBlocks(out, buffer, n);   // a short read is failure
            done += n;
        }
    } catch (CException* e) {   // file and memory failures alike
        // Catching here lets the buffer, the handle and the partial file be dealt with below
        // before the function returns.
        e->Delete();
        ok = false;
    }
    free(buffer);
    CloseHandle(out);
    if (!ok) {
        DeleteFileW(path);
        return CString();
    }
    return path;
}

BOOL WriteResourceToTempFile(CString& path, LPCWSTR type, LPCWSTR name)
{
    // Emptied first, so a missing resource does not leave an old path for the caller.
    path.Empty();
    FxResourceBytes res;
    if (!type || !name || !AfxLoadResourceBytes(type, name, res) || !res.data) return FALSE;
    path = WriteNewTempFile(res.data, res.size, u"tmp");
    return !path.IsEmpty();
}

void CleanTempFiles()
{
    // Without a folder the patterns below would match files in the current directory.
    if (g_workFolder.IsEmpty()) return;
    DeleteFilesMatching(g_workFolder + kPrefix + u"*.*");
    // Built from g_workFolder, so files of an earlier run are deleted even while g_tempSubFolder
    // is still empty.
    DeleteFilesMatching(g_workFolder + kPrefix + u"\\*.*");
}
