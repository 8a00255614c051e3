/*
 * Fills the caller's vector by one of two routes. The direct read of the Linux folder is tried
 * first; when it declines, nothing has been added yet and the Win32 search builds the whole list
 * instead, so one listing does not mix the two sources.
 */
#include "common/FolderListing.h"
#include "common/PathUtils.h"
#include "native/NativeFileSystem.h"

namespace {

// 100-nanosecond intervals from 1601 to 1970.
constexpr int64_t kTicks1601To1970 = 116444736000000000LL;

// The folder read from the Linux file system when it is plain (native::ListPlainFolder).
bool ListPlainFolder(const CString& folder, std::vector<FolderListingEntry>& entries)
{
    std::vector<native::PlainEntry> plain;
    native::PlainListing listed = native::PlainListing::Failed;
    try {
        const std::string unixFolder = native::LinuxPathOf(folder.GetString());
        if (unixFolder.empty()) return false;
        listed = native::ListPlainFolder(unixFolder.c_str(), &plain);
    } catch (...) {
        // An exception counts as a refusal, so the caller still gets its listing through the Win32
        // search.
        listed = native::PlainListing::Failed;
    }
    if (listed != native::PlainListing::Listed) return false;
    entries.reserve(plain.size());
    for (const native::PlainEntry& p : plain) {
        FolderListingEntry e;
        e.name = CString(p.name.c_str());   // printable ASCII only
        e.attributes = p.directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
        if (p.readOnly) e.attributes |= FILE_ATTRIBUTE_READONLY;
        if (p.mountPoint) e.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        // Unix time becomes FILETIME ticks: 1 second and 500 nanoseconds add 10000000 and 5 to the
        // 1970 offset, giving 116444736010000005. The division drops what is below 100
        // nanoseconds.
        const int64_t ticks = p.modifiedSeconds * 10000000LL + kTicks1601To1970 + p.modifiedNanoseconds / 100;
        e.lastWrite.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks));
        e.lastWrite.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
        e.size = p.size;
        entries.push_back(std::move(e));
    }
    return true;
}

}  // namespace

bool ListFolderEntries(const CString& folder, std::vector<FolderListingEntry>& entries)
{
    entries.clear();
    CString path = folder;
    // "C:\Data" and "C:\Data\" both become "C:\Data\", so "*.*" can be joined on directly below.
    if (path.IsEmpty() || path[path.GetLength() - 1] != u'\\') path += u'\\';
    if (ListPlainFolder(path, entries)) return true;
    entries.clear();
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + u"*.*").GetString(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    do
        if (data.cFileName[0] && !IsDotOrDotDot(data.cFileName)) entries.emplace_back(data);
    while (FindNextFileW(find, &data));
    FindClose(find);
    return true;
}
