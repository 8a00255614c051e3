// Directory entries of many paths at once: a folder holding several of the paths is read once
// for all of them instead of one directory search per path (each costs several file-system
// round trips). Gives the entries a directory search for each path gives.
#pragma once
#include "fx/FxString.h"
#include <windows.h>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CPathEntryLookup {
public:
    // Takes the paths that Find will be asked for.
    explicit CPathEntryLookup(const std::vector<CString>& paths);
    // The directory entry of path, its name as stored on disk; FALSE when there is none. A path
    // with wildcards or without a name after its last backslash has none.
    BOOL Find(const CString& path, WIN32_FIND_DATAW& entry);

private:
    struct Folder {
        size_t wanted = 0;      // paths asked for in this folder
        bool read = false;
        bool complete = false;  // every entry was looked at
        std::unordered_set<std::u16string> names;                       // upper-case names asked for
        std::unordered_map<std::u16string, WIN32_FIND_DATAW> entries;   // found, by upper-case name
        std::unordered_set<std::u16string> ambiguous;                   // names differing in case only
    };
    void ReadFolder(const std::u16string& base, Folder& folder);
    std::unordered_map<std::u16string, Folder> m_folders;   // by folder with its backslash, as spelled
};
