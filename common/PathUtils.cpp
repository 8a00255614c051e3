/*
 * Takes Windows paths apart as text, and tests, names, lists, deletes, reads and writes the files
 * behind them. The text helpers mostly cut at the last backslash or dot without touching the disk,
 * while the existence tests ask a directory search through FindFirst. The makers of unique names
 * repeat those tests until a name is free. Listing and tree deletion walk folders with
 * ForEachEntry, whose visitor returns false to stop. Deleting a folder can move the process's
 * current directory, which is shared by all its threads.
 */
#include "common/PathUtils.h"
#include "fx/Collections.h"
#include "fx/Resource.h"
#include "resources/common_ids.h"
#include <cstdlib>
#include <string>
#include <unordered_set>

namespace {

// Highest number tried in "name (n)"; beyond it the makers of names return an empty string.
const int kMaxNameNumber = 99999;

// Null text gives -1, the same as a character that is not there, so callers handle both in one
// branch.
int LastIndexOf(LPCWSTR text, WCHAR ch)
{
    int found = -1;
    if (text)
        for (int i = 0; text[i]; ++i)
            if (text[i] == ch) found = i;
    return found;
}

CString Safe(LPCWSTR text) { return CString(text ? text : u""); }

// Text without letters, such as "123", is both upper and lower form.
bool IsUpperForm(const CString& s)
{
    CString u(s);
    u.MakeUpper();
    return u == s;
}

bool IsLowerForm(const CString& s)
{
    CString l(s);
    l.MakeLower();
    return l == s;
}

// The first directory entry matching path (a name or wildcard pattern).
bool FindFirst(LPCWSTR path, WIN32_FIND_DATAW& data)
{
    // Since this is a search, a path with wildcards succeeds when any entry matches, and data then
    // describes the first one found.
    if (!path || !*path) return false;
    HANDLE find = FindFirstFileW(path, &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
}

bool IsFolder(const WIN32_FIND_DATAW& data) { return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// Calls visit(entry) for every entry of folder\pattern except "." and "..".
template <typename Visit>
void ForEachEntry(const CString& folder, LPCWSTR pattern, Visit visit)
{
    CString query = folder + u"\\" + ((pattern && *pattern) ? pattern : u"*.*");
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(query, &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        // In a do-while loop, continue jumps to the condition, so the search still moves on to the
        // next entry.
        if (IsDotOrDotDot(data.cFileName)) continue;
        if (!visit(data)) break;
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// The folder without one trailing backslash (a drive root keeps its own).
CString WithoutTrailingBackslash(LPCWSTR folder)
{
    CString f = Safe(folder);
    const int n = f.GetLength();
    // "C:\Data\" becomes "C:\Data", but "C:\" stays whole: "C:" alone would mean the current
    // directory of that drive.
    if (n > 0 && f[n - 1] == u'\\' && !(n == 3 && f[1] == u':')) f = f.Left(n - 1);
    return f;
}

CString LowerKey(LPCWSTR text)
{
    CString key = Safe(text);
    key.MakeLower();
    return key;
}

void ListEntries(LPCWSTR folder, LPCWSTR pattern, CStringArray& list, bool folders)
{
    // Seeded with what the list already holds, so calls with several patterns can fill one list
    // without repeats. Names are compared in lower case: with "A.TXT" listed, "a.txt" is not
    // added.
    std::unordered_set<std::u16string> present;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) present.insert(LowerKey(list[i]).Str());
    ForEachEntry(Safe(folder), pattern, [&](const WIN32_FIND_DATAW& data) {
        if (IsFolder(data) == folders && present.insert(LowerKey(data.cFileName).Str()).second)
            list.Add(data.cFileName);
        return true;
    });
}

// The process's current directory lies in folder or below it.
bool CurrentDirectoryInside(const CString& folder)
{
    WCHAR current[MAX_PATH + 1];
    const DWORD n = GetCurrentDirectoryW(MAX_PATH + 1, current);
    // When the buffer is too small the call returns the size needed and no usable path; that
    // counts as lying outside.
    if (!n || n > MAX_PATH) return false;
    CString cur = WithoutTrailingBackslash(current);
    if (cur.GetLength() < folder.GetLength()) return false;
    if (cur.Left(folder.GetLength()).CompareNoCase(folder) != 0) return false;
    // The same beginning is not enough: "C:\Data2" starts with "C:\Data", but the character after
    // it is "2" and not a backslash, so it lies outside.
    return cur.GetLength() == folder.GetLength() || cur[folder.GetLength()] == u'\\';
}

}  // namespace

// --- Path strings ---

void SplitPath(LPCWSTR path, CString& folder, CString& name)
{
    const int slash = LastIndexOf(path, u'\\');
    // Without a backslash only name is set; folder keeps whatever the caller had in it.
    if (slash < 0) {
        name = Safe(path);
        return;
    }
    folder = CString(path, slash);
    name = CString(path + slash + 1);
}

BOOL IsAcceptableFileName(LPCWSTR name)
{
    if (!name || !*name) return FALSE;
    BOOL onlyDots = TRUE;
    for (LPCWSTR c = name; *c; ++c) {
        if (*c < 0x20) return FALSE;
        switch (*c) {
        case u'\\': case u'/': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
            return FALSE;
        case u'.':
            break;
        default:
            onlyDots = FALSE;
            break;
        }
    }
    // Names made of dots alone are refused, as "." and ".." stand for folders; ".a" passes.
    return !onlyDots;
}

CString GetFileNamePart(LPCWSTR path)
{
    const int slash = LastIndexOf(path, u'\\');
    return slash < 0 ? Safe(path) : CString(path + slash + 1);
}

// For a file in a drive root the result lacks the backslash: "C:\a.txt" gives "C:".
// GetParentFolder gives "C:\" instead.
CString GetFolderPart(LPCWSTR path)
{
    const int slash = LastIndexOf(path, u'\\');
    return slash < 0 ? CString() : CString(path, slash);
}

CString GetExtensionLower(LPCWSTR text)
{
    const int dot = LastIndexOf(text, u'.');
    if (dot < 0) return CString();
    CString ext(text + dot + 1);
    ext.MakeLower();
    return ext;
}

// Cuts at the last dot wherever it stands, so it expects a bare name. For a whole path use
// RemoveExtension, which leaves dots in folder names alone.
CString StripExtension(LPCWSTR text)
{
    const int dot = LastIndexOf(text, u'.');
    return dot < 0 ? Safe(text) : CString(text, dot);
}

CString RemoveExtension(LPCWSTR path)
{
    const int dot = LastIndexOf(path, u'.');
    // In "C:\a.b\c" the last dot is at 4 and the last backslash at 6, so the dot belongs to a
    // folder and the path comes back whole.
    if (dot < 0 || dot < LastIndexOf(path, u'\\')) return Safe(path);
    return CString(path, dot);
}

CString GetParentFolder(LPCWSTR path)
{
    const int slash = LastIndexOf(path, u'\\');
    // A backslash at index 0 or 1 leaves no drive in front of it, so there is no parent. "C:\a"
    // gives "C:\", and "C:\" gives itself: a loop that climbs must stop when the path no longer
    // changes.
    if (slash < 2) return CString();
    CString parent(path, slash);
    if (parent[parent.GetLength() - 1] == u':') parent += u'\\';
    return parent;
}

BOOL TidyPathCase(CString& path)
{
    // The whole path is worked on: paths are short, and cutting one would change its meaning.
    const int n = path.GetLength();
    if (n < 3) return FALSE;
    const WCHAR drive = path[0];
    const bool letter = (drive >= u'A' && drive <= u'Z') || (drive >= u'a' && drive <= u'z');
    if (!letter || path[1] != u':' || path[2] != u'\\') return FALSE;

    // The new text is built apart and assigned only at the end, so a FALSE return leaves path
    // unchanged.
    CString result;
    result += (drive >= u'a') ? WCHAR(drive - 32) : drive;
    result += u':';
    int start = 3;
    do {
        int end = path.Find(u'\\', start);
        if (end < 0) end = n;
        if (end == start) return FALSE;  // empty component: "\\", trailing "\" or bare root
        CString part = path.Mid(start, end - start);
        // Only parts written wholly in one case are changed; mixed case is taken as intended.
        // "c:\PROGRAM FILES\MyApp" becomes "C:\Program files\MyApp".
        if (IsUpperForm(part) || IsLowerForm(part)) {
            part.MakeLower();
            CString first = part.Left(1);
            first.MakeUpper();
            part = first + part.Mid(1);
        }
        result += u'\\';
        result += part;
        // After a trailing backslash start equals n, and the loop runs once more to meet the empty
        // part and refuse the path. After a normal last part start is n + 1 and the loop ends.
        start = end + 1;
    } while (start <= n);
    path = result;
    return TRUE;
}

// --- File and folder tests ---

BOOL FileExists(LPCWSTR path)
{
    WIN32_FIND_DATAW data;
    return FindFirst(path, data) && !IsFolder(data);
}

BOOL FolderExists(LPCWSTR path)
{
    if (!path) return FALSE;
    const int n = lstrlenW(path);
    // A drive root has no directory entry of its own for a search to find, so the drive type is
    // asked instead.
    if (n == 3 && path[1] == u':' && path[2] == u'\\') {
        // A missing drive answers "no root directory": it does not exist either.
        const UINT type = GetDriveTypeW(path);
        return type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR;
    }
    if (n < 3) return FALSE;
    CString f(path);
    // FindFirstFileW fails on a path that ends with a backslash.
    if (f[n - 1] == u'\\') f = f.Left(n - 1);
    WIN32_FIND_DATAW data;
    return FindFirst(f, data) && IsFolder(data);
}

BOOL IsDotOrDotDot(LPCWSTR name)
{
    return name && name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0));
}

DWORD GetFileSizeIfExists(LPCWSTR path)
{
    WIN32_FIND_DATAW data;
    // Missing files, folders and empty files all give 0; use FileExists to tell them apart.
    if (!FindFirst(path, data) || IsFolder(data)) return 0;
    return data.nFileSizeLow;
}

DWORD GetFileSizeByName(LPCWSTR path)
{
    WIN32_FIND_DATAW data;
    if (!FindFirst(path, data)) return 0;
    return IsFolder(data) ? 0 : data.nFileSizeLow;
}

BOOL IsRemovableDrive(LPCWSTR path)
{
    if (!path || !*path) return FALSE;
    // Only the first character is used, so the path must begin with its drive letter: "D:\Photos"
    // asks about "D:\".
    const WCHAR root[4] = {path[0], u':', u'\\', 0};
    const UINT type = GetDriveTypeW(root);
    return type == DRIVE_CDROM || type == DRIVE_REMOVABLE;
}

// --- Names for new files and folders ---

CString MakeUniqueFileName(LPCWSTR folder, LPCWSTR name, LPCWSTR extension, const NameTaken& taken)
{
    CString base = Safe(name);
    if (base.IsEmpty()) base = AfxLoadText(IDS_UNTITLED_FILE);
    CString dir = Safe(folder);
    if (dir.IsEmpty() || dir[dir.GetLength() - 1] != u'\\') dir += u'\\';
    const bool withExt = extension && *extension;

    CString candidate;
    if (withExt)
        candidate.Format(u"%s%s.%s", dir, base, extension);
    else
        candidate = dir + base;
    // The plain name counts as the first, so numbering starts at 2: with "a.txt" and "a (2).txt"
    // present the result is "a (3).txt". The callback lets the caller rule out names that are not
    // on the disk.
    for (int n = 2; FileExists(candidate) || (taken && taken(candidate)); ++n) {
        if (n > kMaxNameNumber) return CString();
        if (withExt)
            candidate.Format(u"%s%s (%d).%s", dir, base, n, extension);
        else
            candidate.Format(u"%s%s (%d)", dir, base, n);
    }
    return candidate;
}

void MakeUniqueCopyName(CString& path, LPCWSTR newExtension, const NameTaken& taken)
{
    CString folder, name;
    SplitPath(path, folder, name);
    CString base = StripExtension(name);
    // An extension taken from the old name is lowered: "Photo.JPG" goes on as "Photo" and "jpg".
    CString extension = (newExtension && *newExtension) ? CString(newExtension) : GetExtensionLower(name);

    // A numbered suffix is exactly " (digits)"; anything else in brackets belongs to the name.
    const int n = base.GetLength();
    if (n >= 4 && base[n - 1] == u')') {
        int i = n - 2;
        while (i >= 1 && base[i] >= u'0' && base[i] <= u'9') --i;
        const bool digits = i < n - 2;
        // For "Photo (2)" i stops at the bracket, index 6, and Left(5) leaves "Photo", so a copy
        // becomes "Photo (3)" rather than "Photo (2) (2)" when both names exist. Requiring i >= 2
        // keeps at least one character: a name that is just " (1)" is not cut.
        if (digits && i >= 2 && base[i] == u'(' && base[i - 1] == u' ') base = base.Left(i - 1);
    }
    // When the numbers run out, path itself becomes empty, so callers must test it.
    path = MakeUniqueFileName(folder, base, extension, taken);
}

CString MakeUniqueFolderName(LPCWSTR parent)
{
    const CString name = AfxLoadText(IDS_NEW_FOLDER);
    CString dir = Safe(parent);
    if (dir.IsEmpty() || dir[dir.GetLength() - 1] != u'\\') dir += u'\\';
    CString candidate = dir + name;
    for (int n = 2; FolderExists(candidate); ++n) {
        if (n > kMaxNameNumber) return CString();
        candidate.Format(u"%s%s (%d)", dir, name, n);
    }
    return candidate;
}

// --- Creating, listing and deleting ---

BOOL CreateFolderPath(LPCWSTR path)
{
    CString p = Safe(path);
    if (p.GetLength() <= 2) return FALSE;
    if (p[p.GetLength() - 1] == u'\\') p = p.Left(p.GetLength() - 1);
    const int n = p.GetLength();
    // Starts behind "C:\" and stops at each backslash and at the end: "C:\a\b" handles "C:\a" at i
    // = 4 and "C:\a\b" at i = 6. Folders made before a failure stay on the disk.
    for (int i = 3; i <= n; ++i) {
        if (i < n && p[i] != u'\\') continue;
        const CString prefix = p.Left(i);
        const DWORD attributes = GetFileAttributesW(prefix);
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            if (!CreateDirectoryW(prefix, nullptr)) return FALSE;
        } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CreateFolderRecursive(LPCWSTR path)
{
    const CString p = Safe(path);
    const int n = p.GetLength();
    // The trailing backslash is required, as each level cuts the path just after the previous one:
    // "C:\a\b\" calls itself with "C:\a\". The descent ends at a folder that exists, or with FALSE
    // when no backslash is left.
    if (!n || p[n - 1] != u'\\') return FALSE;
    if (FolderExists(p)) return TRUE;
    const int previous = p.Left(n - 1).ReverseFind(u'\\');
    if (previous < 0) return FALSE;
    if (!CreateFolderRecursive(p.Left(previous + 1))) return FALSE;
    // Tested again once the parents are there, because CreateDirectoryW fails on a folder that
    // already exists.
    if (FolderExists(p)) return TRUE;
    return CreateDirectoryW(p, nullptr) ? TRUE : FALSE;
}

void ListFileNames(LPCWSTR folder, LPCWSTR pattern, CStringArray& list)
{
    ListEntries(folder, pattern, list, false);
}

void ListSubfolderNames(LPCWSTR folder, LPCWSTR pattern, CStringArray& list)
{
    ListEntries(folder, pattern, list, true);
}

BOOL DeleteFilesMatching(LPCWSTR pattern)
{
    if (!pattern || !*pattern) return TRUE;
    // A pattern without a folder names files of the current directory, not of the drive root.
    const int slash = LastIndexOf(pattern, u'\\');
    // The search returns bare names, so the pattern's folder must be put back in front before
    // deleting.
    const CString prefix = slash < 0 ? CString() : CString(pattern, slash) + u"\\";
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE) return TRUE;
    BOOL ok = TRUE;
    do {
        // Skips every name that begins with a dot, not just "." and "..".
        if (IsFolder(data) || data.cFileName[0] == u'.') continue;
        // Read-only files are not unlocked here, unlike in DeleteFolderTree, so one of them ends
        // the run with FALSE. Files deleted before it stay deleted.
        if (!DeleteFileW(prefix + data.cFileName)) {
            ok = FALSE;
            break;
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return ok;
}

// Empties the folder depth first, then removes it. Failures on children are not reported one by
// one: whatever is left makes the final RemoveDirectoryW fail, and that is the result.
BOOL DeleteFolderTree(LPCWSTR folder)
{
    const CString dir = WithoutTrailingBackslash(folder);
    // An empty folder would turn the search into "\*.*", the root of the current drive.
    if (dir.IsEmpty()) return FALSE;
    ForEachEntry(dir, u"*.*", [&](const WIN32_FIND_DATAW& data) {
        const CString child = dir + u"\\" + data.cFileName;
        if (IsFolder(data)) {
            // A linked folder is removed as a link: what it points to is not ours to delete.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                RemoveDirectoryW(child);
            else
                DeleteFolderTree(child);
        } else {
            // DeleteFileW refuses read-only files, so the attribute is cleared first.
            SetFileAttributesW(child, FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(child);
        }
        return true;
    });
    // A folder that is the current directory cannot be removed: step out of it first, but
    // leave the current directory alone when it lies elsewhere.
    if (CurrentDirectoryInside(dir)) {
        CString parent = GetFolderPart(dir);
        // GetFolderPart turns "C:\x" into "C:", which would mean the drive's current directory,
        // the very folder to be left; the backslash makes it the root.
        if (!parent.IsEmpty() && parent[parent.GetLength() - 1] == u':') parent += u'\\';
        if (!parent.IsEmpty()) SetCurrentDirectoryW(parent);
    }
    SetFileAttributesW(dir, FILE_ATTRIBUTE_NORMAL);
    return RemoveDirectoryW(dir) ? TRUE : FALSE;
}

BOOL DeleteFolderContents(LPCWSTR folder)
{
    // DeleteFolderTree may step out of a folder it removes, so the current directory is noted here
    // and set back at the end. If it was itself deleted, setting it back fails and the process
    // stays where the deletion left it.
    WCHAR remembered[MAX_PATH + 1];
    const DWORD n = GetCurrentDirectoryW(MAX_PATH + 1, remembered);
    const CString dir = WithoutTrailingBackslash(folder);
    BOOL ok = TRUE;
    ForEachEntry(dir, u"*.*", [&](const WIN32_FIND_DATAW& data) {
        const CString child = dir + u"\\" + data.cFileName;
        if (IsFolder(data)) {
            const BOOL removed = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                                     ? RemoveDirectoryW(child)
                                     : DeleteFolderTree(child);
            if (!removed) {
                ok = FALSE;
                // The first subfolder that cannot be removed ends the walk, leaving later entries
                // untouched.
                return false;
            }
        } else {
            SetFileAttributesW(child, FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(child);
        }
        return true;
    });
    if (n && n <= MAX_PATH) SetCurrentDirectoryW(remembered);
    return ok;
}

// --- Raw file access ---

HANDLE CreateFileForWriting(LPCWSTR path)
{
    if (!path || !*path) return INVALID_HANDLE_VALUE;
    // CREATE_ALWAYS empties a file that exists. Others may read the file while it is open, but not
    // write to it.
    return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

BOOL ReadFileExact(HANDLE file, void* buffer, DWORD count)
{
    DWORD got = 0;
    // ReadFile also succeeds at the end of a file with fewer bytes than asked, so the count has to
    // be compared too.
    return ReadFile(file, buffer, count, &got, nullptr) && got == count;
}

BOOL WriteFileExact(HANDLE file, const void* buffer, DWORD count)
{
    DWORD written = 0;
    return WriteFile(file, buffer, count, &written, nullptr) && written == count;
}

namespace {
DWORD MoveFilePosition(HANDLE file, LONGLONG distance, DWORD method)
{
    LARGE_INTEGER to, now;
    to.QuadPart = distance;
    // A failed move gives 0, the same value as the start of the file.
    if (!SetFilePointerEx(file, to, &now, method)) return 0;
    return static_cast<DWORD>(now.QuadPart);
}
}  // namespace

DWORD SeekFileEnd(HANDLE file) { return MoveFilePosition(file, 0, FILE_END); }
// The unsigned position widens to LONGLONG without a sign, so 0x80000000 and above still seek
// forward from the start.
DWORD SeekFileTo(HANDLE file, DWORD position) { return MoveFilePosition(file, position, FILE_BEGIN); }
DWORD GetFilePosition(HANDLE file) { return MoveFilePosition(file, 0, FILE_CURRENT); }

BYTE* ReadWholeFile(LPCWSTR path, DWORD* sizeOut)
{
    if (!path || !*path) return nullptr;
    // Share mode 0 makes the open fail while another handle to the file is open for reading or
    // writing.
    HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    LARGE_INTEGER size;
    BYTE* block = nullptr;
    // Files of 4 GiB or more do not fit a 32-bit length: refuse them rather than read a part.
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= 0xFFFFFFFFLL - 10) {
        const DWORD length = static_cast<DWORD>(size.QuadPart);
        // The 10 spare bytes are not set and not counted in sizeOut. The caller owns the block and
        // releases it with free.
        block = static_cast<BYTE*>(malloc(static_cast<size_t>(length) + 10));
        if (block && !ReadFileExact(file, block, length)) {
            free(block);
            block = nullptr;
        }
        // Written only on success. An empty file returns null just as a failure does.
        if (block && sizeOut) *sizeOut = length;
    }
    CloseHandle(file);
    return block;
}
