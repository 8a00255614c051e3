#include "common/TempFiles.h"
#include "fx/File.h"
#include "fx/Resource.h"
#include <shlobj.h>
#include <cstdlib>

CString g_workFolder;
CString g_tempSubFolder;

namespace {

const DWORD kWriteBlock = 32767;
const WCHAR kPrefix[] = u"qvzv";

// A file of that name exists (a folder does not count).
bool IsExistingFile(LPCWSTR path)
{
    const DWORD attrs = GetFileAttributesW(path);
    return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsExistingFolder(LPCWSTR path)
{
    const DWORD attrs = GetFileAttributesW(path);
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates the folder and every missing parent; true when the folder exists afterwards.
bool CreateFolderWithParents(const CString& folder)
{
    CString path = folder;
    while (path.GetLength() > 3 && path[path.GetLength() - 1] == u'\\') path = path.Left(path.GetLength() - 1);
    if (path.IsEmpty()) return false;
    for (int i = path.Find(u'\\');; i = path.Find(u'\\', i + 1)) {
        const CString part = i < 0 ? path : path.Left(i);
        const bool drive = part.GetLength() == 2 && part[1] == u':';
        if (!part.IsEmpty() && !drive && !IsExistingFolder(part)) CreateDirectoryW(part, nullptr);
        if (i < 0) break;
    }
    return IsExistingFolder(path);
}

CString WithBackslash(CString folder)
{
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
    return folder;
}

// A folder the shell knows, else the value of that name under the user's "Shell Folders" key.
CString UserFolder(int csidl, LPCWSTR shellFoldersValue)
{
    WCHAR path[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) && path[0])
        return CString(path);
    WCHAR value[MAX_PATH] = {};
    DWORD bytes = sizeof(value) - sizeof(WCHAR);
    if (RegGetValueW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                     shellFoldersValue, RRF_RT_REG_SZ, nullptr, value, &bytes) == ERROR_SUCCESS)
        return CString(value);
    return CString();
}

// Deletes the files matching the pattern (folders and names starting with "." are skipped) and
// stops at the first one that cannot be deleted.
void DeleteFilesMatching(const CString& pattern)
{
    const int slash = pattern.ReverseFind(u'\\');
    const CString folder = slash >= 0 ? pattern.Left(slash + 1) : CString();
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(pattern, &fd);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || fd.cFileName[0] == u'.') continue;
        if (!DeleteFileW(folder + fd.cFileName)) break;
    } while (FindNextFileW(find, &fd));
    FindClose(find);
}

// Creates a new temporary file for writing: read and write access, read sharing, always anew.
HANDLE CreateTempFileHandle(const CString& path)
{
    return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteBlocks(HANDLE file, const BYTE* data, DWORD size)
{
    for (DWORD done = 0; done < size;) {
        const DWORD n = size - done < kWriteBlock ? size - done : kWriteBlock;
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
    HANDLE file = CreateTempFileHandle(path);
    if (file == INVALID_HANDLE_VALUE) return CString();
    const bool ok = WriteBlocks(file, data, size);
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
        if (!IsExistingFolder(g_workFolder) && !CreateFolderWithParents(g_workFolder)) continue;
        CString probe;
        if (!CreateEmptyTempFile(g_workFolder, probe) || !IsExistingFile(probe)) continue;
        SetFileAttributesW(probe, FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(probe);
        if (!IsExistingFile(probe) && GetFileAttributesW(probe) == INVALID_FILE_ATTRIBUTES) return TRUE;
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
            CreateFolderWithParents(g_tempSubFolder);
        }
        dir = g_workFolder;
    }
    dir = WithBackslash(dir);
    const CString pre = prefix && *prefix ? CString(prefix) : CString(kPrefix);
    CString name;
    for (int n = 1; n <= 9999; ++n) {
        name.Format(u"%s%s%04d.%s", static_cast<LPCWSTR>(dir), static_cast<LPCWSTR>(pre), n,
                    static_cast<LPCWSTR>(ext));
        if (!IsExistingFile(name)) return name;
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
    HANDLE out = CreateTempFileHandle(path);
    if (out == INVALID_HANDLE_VALUE) return CString();
    static const DWORD kBufferSize = 32768;
    BYTE* buffer = static_cast<BYTE*>(malloc(kBufferSize));
    bool ok = buffer != nullptr;
    try {
        for (DWORD done = 0; ok && done < count;) {
            const DWORD n = count - done < kWriteBlock ? count - done : kWriteBlock;
            ok = file->Read(buffer, n) == n && WriteBlocks(out, buffer, n);   // a short read is failure
            done += n;
        }
    } catch (CException* e) {   // file and memory failures alike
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
    path.Empty();
    FxResourceBytes res;
    if (!type || !name || !AfxLoadResourceBytes(type, name, res) || !res.data) return FALSE;
    path = WriteNewTempFile(res.data, res.size, u"tmp");
    return !path.IsEmpty();
}

void CleanTempFiles()
{
    if (g_workFolder.IsEmpty()) return;
    DeleteFilesMatching(g_workFolder + kPrefix + u"*.*");
    DeleteFilesMatching(g_workFolder + kPrefix + u"\\*.*");
}
