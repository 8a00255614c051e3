// A folder's entries as the system's directory search gives them, read faster where the folder
// allows it.
#pragma once
#include <windows.h>
#include "fx/FxString.h"
#include <vector>

// One entry of a folder listing.
struct FolderListingEntry {
    FolderListingEntry() = default;
    explicit FolderListingEntry(const WIN32_FIND_DATAW& data)
        : name(data.cFileName), attributes(data.dwFileAttributes), lastWrite(data.ftLastWriteTime),
          size((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) {}
    CString name;
    DWORD attributes = 0;
    FILETIME lastWrite = {};
    ULONGLONG size = 0;
};

// Lists the folder's entries but "." and ".." with the names, attributes, last-write times and
// sizes, and in the order, that a directory search of "folder\*.*" gives (FindFirstFileW and
// FindNextFileW). A folder on a Linux file system whose entries are all plain files and folders
// with plain names is read straight from the kernel, which gives the same entries without the
// system's round trips per folder and work per file; every other folder goes through the
// system. False when the folder cannot be listed.
bool ListFolderEntries(const CString& folder, std::vector<FolderListingEntry>& entries);
