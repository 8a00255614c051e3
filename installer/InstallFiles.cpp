/*
 * Turns package items into icon files inside one target folder and can take the whole run back.
 * InstallRun::PrepareTarget must come first, as it makes the folders; InstallItem then extracts
 * the bytes, picks a free name, writes a temporary file beside the final one and renames it.
 * Folders and files are recorded as they are made, and Undo walks both records backwards. The free
 * functions carry the naming and path rules that InstallItem relies on.
 */
#include "installer/InstallFiles.h"
#include <cstring>

namespace {

// Counts the name without its extension, and without a number such as " (2)" added later.
const size_t kMaxNameLength = 129;

bool IsForbiddenNameChar(WCHAR c)
{
    return c < 0x20 || std::wcschr(L"\\/:*?\"<>|", c) != nullptr;
}

bool EqualNoCase(const WString& a, const WCHAR* b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b, -1, TRUE) == CSTR_EQUAL;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices whatever extension follows them.
bool IsReservedDeviceName(const WString& name)
{
    // Cuts at the first dot and drops blanks before it, so "con.tar.gz" and "CON .txt" both
    // compare as the device name CON.
    WString stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    static const WCHAR* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL"};
    for (const WCHAR* d : kDevices)
        if (EqualNoCase(stem, d)) return true;
    if (stem.size() == 4 && stem[3] >= L'1' && stem[3] <= L'9') {
        WString head = stem.substr(0, 3);
        if (EqualNoCase(head, L"COM") || EqualNoCase(head, L"LPT")) return true;
    }
    return false;
}

void TrimTrailingDotsAndBlanks(WString& s)
{
    while (!s.empty() && (s.back() == L'.' || s.back() == L' ')) s.pop_back();
}

WString WithBackslash(const WString& folder)
{
    if (!folder.empty() && folder.back() == L'\\') return folder;
    return folder + L'\\';
}

WString FullPath(const WString& path)
{
    // The first call returns the length with the terminating null, the second the length without
    // it. A result that no longer fits counts as a failure, and failure is an empty string.
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (!n) return WString();
    WString out(n, L'\0');
    DWORD got = GetFullPathNameW(path.c_str(), n, &out[0], nullptr);
    if (!got || got >= n) return WString();
    out.resize(got);
    return out;
}

bool IsFolder(const WString& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A sibling of the final file, made new so that nothing that exists is ever opened.
HANDLE CreateSiblingTemporary(const WString& folder, WString* path)
{
    // Serves with the tick count to make the names of successive calls differ, even within one
    // clock tick.
    static DWORD serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        WCHAR suffix[32];
        wsprintfW(suffix, L"~iclsetup%08lX.tmp", static_cast<unsigned long>((GetTickCount() << 8) + ++serial));
        *path = WithBackslash(folder) + suffix;
        HANDLE h = CreateFileW(path->c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        // Just a name collision is worth another attempt; an error such as a denied access would
        // repeat, so it ends the loop.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    path->clear();
    return INVALID_HANDLE_VALUE;
}

}  // namespace

WString CleanInstallName(const WCHAR* name)
{
    WString s = name ? name : L"";
    for (WCHAR& c : s)
        if (IsForbiddenNameChar(c)) c = L'_';
    // The underscore goes in before the length is cut, so the result still keeps to the limit.
    if (IsReservedDeviceName(s)) s.insert(s.begin(), L'_');
    if (s.size() > kMaxNameLength) {
        size_t cut = kMaxNameLength;
        if (IS_HIGH_SURROGATE(s[cut - 1])) --cut;   // never split a character in two
        s.resize(cut);
    }
    // Comes after the cut, which can itself leave a dot or blank at the end. "a/b?. " ends as
    // "a_b_", and a name of dots ends as "Untitled".
    TrimTrailingDotsAndBlanks(s);
    if (s.empty()) s = L"Untitled";
    return s;
}

bool FileExists(const WString& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

WString MakeUniqueTargetName(const WString& folder, const WString& base, const WString& ext)
{
    const WString dir = WithBackslash(folder);
    const WString stem = base.empty() ? WString(L"Untitled") : base;
    const WString dotExt = ext.empty() ? WString() : L"." + ext;
    WString candidate = dir + stem + dotExt;
    // The plain name is tried first and numbering starts at 2: "Star.ico", "Star (2).ico", "Star
    // (3).ico". The name is merely free at this moment; InstallItem's non-replacing move covers
    // the time until the file is in place.
    for (int n = 2; FileExists(candidate); ++n) {
        if (n > 99999) return WString();
        WCHAR number[16];
        wsprintfW(number, L" (%d)", n);
        candidate = dir + stem + number + dotExt;
    }
    return candidate;
}

WString SplitAndMakeUniqueTargetName(const WString& path)
{
    size_t slash = path.rfind(L'\\');
    WString folder = slash == WString::npos ? WString() : path.substr(0, slash);
    WString name = slash == WString::npos ? path : path.substr(slash + 1);
    WString base = name, ext;
    size_t dot = name.rfind(L'.');
    // A dot at the very start belongs to the name, so ".ico" has the base ".ico" and no extension.
    if (dot != WString::npos && dot != 0) {
        base = name.substr(0, dot);
        ext = name.substr(dot + 1);
    }
    // "name (2)" numbers again from "name": only a blank, "(", digits and ")" are dropped
    size_t open = base.rfind(L'(');
    // open >= 2 keeps at least one character before the blank, and the size test demands something
    // between the brackets. "Star (2)" becomes "Star", while "(2)" and "Star ()" stay whole.
    if (!base.empty() && base.back() == L')' && open != WString::npos && open >= 2 && base[open - 1] == L' ' &&
        base.size() - open > 2) {
        bool digits = true;
        for (size_t i = open + 1; i + 1 < base.size(); ++i) digits = digits && base[i] >= L'0' && base[i] <= L'9';
        if (digits) base.resize(open - 1);
    }
    return MakeUniqueTargetName(folder, base, ext);
}

bool IsAbsoluteTarget(const WString& target)
{
    auto isLetter = [](WCHAR c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); };
    if (target.size() >= 3 && isLetter(target[0]) && target[1] == L':' && target[2] == L'\\') return true;
    if (target.size() >= 5 && target[0] == L'\\' && target[1] == L'\\') {
        // For "\\server\share" the server needs at least one character and the share must begin
        // directly after its backslash.
        size_t server = target.find(L'\\', 2);
        return server != WString::npos && server > 2 && server + 1 < target.size() && target[server + 1] != L'\\';
    }
    return false;
}

bool CreateTargetFolders(const WString& target, std::vector<WString>* created)
{
    WString path = target;
    if (path.size() <= 2 || !IsAbsoluteTarget(path)) return false;
    if (path.back() == L'\\') path.pop_back();
    // the first level that can be made: below the drive's root, or below \\server\share
    size_t start = 3;
    if (path[0] == L'\\') {
        size_t server = path.find(L'\\', 2);
        size_t share = path.find(L'\\', server + 1);
        // A bare "\\server\share" cannot be created as a folder, so it has to exist already.
        if (share == WString::npos) return IsFolder(path);
        start = share + 1;
    }
    // Running to i == size handles the last level, which has no backslash after it: "C:\A\B" is
    // tested as "C:\A" at i = 4 and as the whole path at i = 6.
    for (size_t i = start; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != L'\\') continue;
        WString level = path.substr(0, i);
        if (level.back() == L'\\') return false;   // an empty level ("a\\b")
        DWORD a = GetFileAttributesW(level.c_str());
        if (a != INVALID_FILE_ATTRIBUTES) {
            if (!(a & FILE_ATTRIBUTE_DIRECTORY)) return false;
            continue;
        }
        if (!CreateDirectoryW(level.c_str(), nullptr)) return false;
        // Recorded at once, so that a failure at a deeper level still leaves the caller a list of
        // what to remove.
        if (created) created->push_back(level);
    }
    return true;
}

bool LiesDirectlyIn(const WString& folder, const WString& path)
{
    WString full = FullPath(path), dir = FullPath(folder);
    if (full.empty() || dir.empty()) return false;
    while (dir.size() > 3 && dir.back() == L'\\') dir.pop_back();
    size_t slash = full.rfind(L'\\');
    if (slash == WString::npos || slash + 1 >= full.size()) return false;
    // A parent that is a drive root keeps its backslash ("C:\"), matching dir, which is never
    // trimmed below three characters.
    WString parent = full.substr(0, slash == 2 ? 3 : slash);
    if (CompareStringOrdinal(parent.c_str(), static_cast<int>(parent.size()), dir.c_str(), static_cast<int>(dir.size()), TRUE) !=
        CSTR_EQUAL)
        return false;
    // the system must not have changed the name itself (dropped dots, blanks or a device)
    size_t pathSlash = path.rfind(L'\\');
    WString name = pathSlash == WString::npos ? path : path.substr(pathSlash + 1);
    return full.compare(slash + 1, WString::npos, name) == 0;
}

WString ItemFileName(const IconItem& item)
{
    return CleanInstallName(item.name) + (item.mac ? L".icns" : L".ico");
}

bool ItemFileBytes(const IconItem& item, const BYTE** bytes, DWORD* size)
{
    if (!item.data) return false;
    if (!item.mac) {
        *bytes = item.data;
        *size = item.dataSize;
        return true;
    }
    // "icns", u32 P, P bytes of preview ICO, then the ICNS file
    if (item.dataSize < 8) return false;
    // The preview length P is stored low byte first. With 1008 bytes of data and P = 200, the ICNS
    // part starts at offset 208 and is 800 bytes long.
    DWORD p = item.data[4] | item.data[5] << 8 | item.data[6] << 16 | static_cast<DWORD>(item.data[7]) << 24;
    // Subtracting 8 from the size, already known to be at least 8, avoids the overflow that p + 8
    // could have.
    if (p > item.dataSize - 8) return false;
    *bytes = item.data + 8 + p;
    *size = item.dataSize - 8 - p;
    return true;
}

bool InstallRun::PrepareTarget()
{
    return CreateTargetFolders(m_target, &m_folders);
}

bool InstallRun::InstallItem(const IconItem& item, WString* written)
{
    const BYTE* bytes = nullptr;
    DWORD size = 0;
    // All refusals up to the creation of the temporary file leave the disk as it was, so they need
    // no cleaning up.
    if (!ItemFileBytes(item, &bytes, &size)) return false;
    WString path = WithBackslash(m_target) + ItemFileName(item);
    if (FileExists(path)) path = SplitAndMakeUniqueTargetName(path);
    if (path.empty() || !LiesDirectlyIn(m_target, path)) return false;

    WString temp;
    HANDLE f = CreateSiblingTemporary(m_target, &temp);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    bool ok = WriteFile(f, bytes, size, &put, nullptr) && put == size;
    // CloseHandle stands on the left so that it runs even after a failed write; the file could
    // otherwise be neither moved nor deleted.
    ok = CloseHandle(f) && ok;
    // no replacing: a name taken meanwhile fails the copy instead of losing that file
    ok = ok && MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        DeleteFileW(temp.c_str());
        return false;
    }
    // Listed only once the move has succeeded, so Undo cannot delete a file that belongs to
    // someone else.
    m_files.push_back(path);
    if (written) *written = path;
    return true;
}

void InstallRun::Undo()
{
    for (auto it = m_files.rbegin(); it != m_files.rend(); ++it) DeleteFileW(it->c_str());
    m_files.clear();
    // Innermost folders go first, since a parent can be removed only when empty. RemoveDirectoryW
    // refuses a folder with other files in it, which therefore stays.
    for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it) RemoveDirectoryW(it->c_str());
    m_folders.clear();
}
