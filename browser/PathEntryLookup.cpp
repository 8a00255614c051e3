#include "browser/PathEntryLookup.h"

namespace {

// A folder lists at most this many entries per path asked for in it (plus the same again):
// past that, looking each path up alone is cheaper.
const size_t kEntriesPerPath = 64;

std::u16string Upper(const WCHAR* text, size_t length)
{
    std::u16string s(text, length);
    if (!s.empty()) CharUpperBuffW(&s[0], static_cast<DWORD>(s.size()));
    return s;
}

// Splits path after its last backslash; FALSE when it names no entry of its own.
bool Split(const CString& path, std::u16string& base, std::u16string& name)
{
    if (path.IsEmpty() || path.FindOneOf(u"*?") >= 0) return false;
    const int slash = path.ReverseFind(u'\\');
    if (slash < 0 || slash == path.GetLength() - 1) return false;
    base.assign(path.GetString(), slash + 1);
    name.assign(path.GetString() + slash + 1);
    return true;
}

BOOL FindOne(const CString& path, WIN32_FIND_DATAW& entry)
{
    HANDLE find = FindFirstFileW(path.GetString(), &entry);
    if (find == INVALID_HANDLE_VALUE) return FALSE;
    FindClose(find);
    return TRUE;
}

}  // namespace

CPathEntryLookup::CPathEntryLookup(const std::vector<CString>& paths)
{
    std::u16string base, name;
    for (const CString& path : paths) {
        if (!Split(path, base, name)) continue;
        Folder& folder = m_folders[base];
        ++folder.wanted;
        folder.names.insert(Upper(name.data(), name.size()));
    }
}

void CPathEntryLookup::ReadFolder(const std::u16string& base, Folder& folder)
{
    folder.read = true;
    WIN32_FIND_DATAW entry = {};
    HANDLE find = FindFirstFileW((base + u"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    const size_t limit = (folder.wanted + 1) * kEntriesPerPath;
    size_t seen = 0;
    bool more = true;
    for (; more && seen < limit; ++seen, more = FindNextFileW(find, &entry) != FALSE) {
        const std::u16string key = Upper(entry.cFileName, std::char_traits<char16_t>::length(entry.cFileName));
        if (!folder.names.count(key)) continue;
        // Names that differ in case only (a case-sensitive file system): each path looks its
        // own one up.
        if (!folder.entries.emplace(key, entry).second) folder.ambiguous.insert(key);
    }
    FindClose(find);
    folder.complete = !more;
}

BOOL CPathEntryLookup::Find(const CString& path, WIN32_FIND_DATAW& entry)
{
    std::u16string base, name;
    if (!Split(path, base, name)) return FALSE;
    const auto it = m_folders.find(base);
    if (it == m_folders.end() || it->second.wanted < 2) return FindOne(path, entry);
    Folder& folder = it->second;
    if (!folder.read) ReadFolder(base, folder);
    const std::u16string key = Upper(name.data(), name.size());
    if (folder.complete && !folder.ambiguous.count(key)) {
        const auto found = folder.entries.find(key);
        if (found != folder.entries.end()) {
            entry = found->second;
            return TRUE;
        }
    }
    // Not listed under that name (a short name, or gone since the search): a search of its own.
    return FindOne(path, entry);
}
