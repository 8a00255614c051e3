#include "browser/threads/SearchWorkers.h"
#include "browser/ExplorerElement.h"
#include "common/FileKinds.h"
#include "common/FileSpec.h"
#include "common/PathUtils.h"
#include "globals/AppGlobals.h"
#include "globals/SearchState.h"
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

CString JoinPath(const CString& folder, LPCWSTR name)
{
    CString path = folder;
    if (path.IsEmpty() || path[path.GetLength() - 1] != u'\\') path += u'\\';
    path += name;
    return path;
}

bool IsEnterableFolder(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Lists folder (ListFolderEntries), calling visit(entry) for each entry after the stop check;
// ends when the walk is to stop.
template <class Visit>
void ListFolder(const CString& folder, SearchProgress* progress, Visit visit)
{
    std::vector<FolderListingEntry> entries;
    if (!ListFolderEntries(folder, entries)) return;
    for (FolderListingEntry& entry : entries) {
        if (progress->CheckStop()) break;
        visit(entry);
    }
}

// Listings of several folders made at once: the walk's thread and a few helper threads take the
// folders one by one. Listing a folder is mostly the kernel's work for each of its entries,
// which spreads over the processors; the walk then takes the listings in its own order, so that
// what it counts, finds and shows stays as it was. The helpers hold during a pause as the walk
// does and take no folder once the walk is to stop; a folder they left, or whose listing failed
// otherwise than by being unlistable, the walk lists itself when it comes to it.
class FolderListingsAhead {
public:
    enum class Listing { Made, Unlistable, NotMade };

    FolderListingsAhead(std::vector<CString> folders, SearchProgress* progress)
        : m_folders(std::move(folders)), m_listings(m_folders.size()),
          m_state(m_folders.size(), static_cast<char>(Listing::NotMade)), m_progress(progress)
    {
    }

    // Lists the folders, this thread taking its share, and returns when they are done or the
    // walk is to stop.
    void Run()
    {
        const int wanted = std::min(HelperCount(), static_cast<int>(m_folders.size()) - 1);
        std::vector<HANDLE> helpers;
        helpers.reserve(static_cast<size_t>(std::max(wanted, 0)));   // no allocation once a helper runs
        const int priority = ::GetThreadPriority(::GetCurrentThread());
        for (int i = 0; i < wanted; ++i) {
            HANDLE thread = ::CreateThread(nullptr, 0, HelperProc, this, CREATE_SUSPENDED, nullptr);
            if (!thread) break;
            // the helpers leave the processor to the user interface as the walk does
            if (priority != THREAD_PRIORITY_ERROR_RETURN) ::SetThreadPriority(thread, priority);
            ::ResumeThread(thread);
            helpers.push_back(thread);
        }
        TakeFolders(true);
        for (HANDLE thread : helpers) {
            ::WaitForSingleObject(thread, INFINITE);
            ::CloseHandle(thread);
        }
    }

    // What became of folder i; a listing made is moved into entries.
    Listing Take(size_t i, std::vector<FolderListingEntry>& entries)
    {
        if (i >= m_state.size()) return Listing::NotMade;
        const auto state = static_cast<Listing>(m_state[i]);
        if (state == Listing::Made) entries = std::move(m_listings[i]);
        m_state[i] = static_cast<char>(Listing::NotMade);
        return state;
    }

private:
    static int HelperCount()
    {
        DWORD_PTR process = 0, system = 0;
        int processors = 0;
        if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system))
            for (; process; process &= process - 1) ++processors;
        return std::max(0, std::min(processors - 1, 3));
    }

    static DWORD WINAPI HelperProc(LPVOID param)
    {
        static_cast<FolderListingsAhead*>(param)->TakeFolders(false);
        return 0;
    }

    void TakeFolders(bool walkThread)
    {
        for (;;) {
            if (walkThread) {
                // the walk's own check: it waits out a pause and tells the dialog so
                if (m_progress->CheckStop()) return;
            } else {
                while (ReadSearchFlag(&m_progress->pauseRequested) && !ReadSearchFlag(m_progress->stopFlag))
                    ::Sleep(20);
                if (ReadSearchFlag(m_progress->stopFlag)) return;
            }
            const LONG i = InterlockedIncrement(&m_next) - 1;
            if (static_cast<size_t>(i) >= m_folders.size()) return;
            Listing state = Listing::NotMade;
            try {
                state = ListFolderEntries(m_folders[i], m_listings[i]) ? Listing::Made : Listing::Unlistable;
            } catch (...) {
                // (memory) the walk lists it again and meets the failure itself
                m_listings[i].clear();
            }
            m_state[i] = static_cast<char>(state);
        }
    }

    std::vector<CString> m_folders;
    std::vector<std::vector<FolderListingEntry>> m_listings;
    std::vector<char> m_state;
    SearchProgress* m_progress;
    volatile LONG m_next = 0;
};

// Lists the entries of folder that match pattern through the system's directory search, calling
// visit(data) for each after the stop check.
template <class Visit>
void ListFolderMatching(const CString& folder, LPCWSTR pattern, SearchProgress* progress, Visit visit)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(JoinPath(folder, pattern), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (progress->CheckStop()) break;
        if (!data.cFileName[0] || IsDotOrDotDot(data.cFileName)) continue;
        visit(data);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// The computer walks leave out "WinSxS" (any case) and every folder below the librarian root
// (the root itself, met as a sub-folder, lacks the trailing backslash and is entered). The
// entry's path is built only for a folder that may be entered, and given back in path.
bool ComputerWalkEnters(DWORD attributes, LPCWSTR name, const CString& folder, const CString& librarianRoot,
                        CString& path)
{
    if (!IsEnterableFolder(attributes)) return false;
    if (lstrcmpiW(name, u"winsxs") == 0) return false;
    path = JoinPath(folder, name);
    const int rootLength = librarianRoot.GetLength();
    if (rootLength > 0 && path.GetLength() >= rootLength && path.Left(rootLength).CompareNoCase(librarianRoot) == 0)
        return false;
    return true;
}

bool LibrarianWalkEnters(const FolderListingEntry& entry)
{
    return IsEnterableFolder(entry.attributes) && lstrcmpiW(entry.name, u"Deleted Items") != 0;
}

bool ContainsLower(const CString& field, const CString& lowerText)
{
    if (field.IsEmpty()) return false;
    CString lower = field;
    lower.MakeLower();
    return lower.Find(lowerText) >= 0;
}

CString Lowered(const CString& text)
{
    CString lower = text;
    lower.MakeLower();
    return lower;
}

// name lower-cased into lower as CString::MakeLower does it; a name of ASCII characters only
// (nearly every file name) without the system's call for it.
void LowerName(const CString& name, CString& lower)
{
    lower = name;
    const std::u16string& text = name.Str();
    if (!std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) {
        lower.MakeLower();
        return;
    }
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] >= u'A' && text[i] <= u'Z') lower.SetAt(static_cast<int>(i), static_cast<WCHAR>(text[i] + 32));
}

// The name test of SearchNameMatches with the pattern already in lower case (a walk lowers it
// once, not once per file); lowerName is the caller's buffer for the lower-cased name, kept
// from file to file so that its memory is reused.
BOOL NameMatchesLowered(const CString& name, const CString& lowerPattern, bool wildcard, CString& lowerName)
{
    if (lowerPattern.IsEmpty()) return TRUE;
    LowerName(name, lowerName);
    if (wildcard) return MatchFileSpec(lowerName, lowerPattern);
    return lowerName.Find(lowerPattern) >= 0;
}

bool IsWildcard(const CString& pattern) { return pattern.FindOneOf(u"?*") >= 0; }

SearchFoundEntry FoundEntryOf(const SearchListingEntry& file)
{
    SearchFoundEntry found;
    found.attributes = file.attributes;
    found.lastWrite = file.lastWrite;
    found.size = file.size;
    return found;
}

void Finish(SearchProgress* progress)
{
    progress->SignalDone();
}

}  // namespace

BOOL SearchNameMatches(const CString& name, const CString& pattern)
{
    const CString lowerPattern = Lowered(pattern);
    CString lowerName;
    return NameMatchesLowered(name, lowerPattern, IsWildcard(lowerPattern), lowerName);
}

BOOL SearchDatePasses(const FILETIME& lastWrite, const ComputerSearchCriteria& criteria)
{
    // 100-ns intervals since 1601-01-01 to seconds since 1970-01-01, rounded down
    const ULONGLONG ticks = (static_cast<ULONGLONG>(lastWrite.dwHighDateTime) << 32) | lastWrite.dwLowDateTime;
    const int64_t seconds = static_cast<int64_t>(ticks / 10000000ULL) - 11644473600LL;
    return criteria.dateFrom <= seconds && seconds <= criteria.dateTo;
}

BOOL SearchSizePasses(ULONGLONG size, const ComputerSearchCriteria& criteria)
{
    const ULONGLONG kb = size / 1024;
    const ULONGLONG limit = criteria.sizeKB < 0 ? 0 : static_cast<ULONGLONG>(criteria.sizeKB);
    if (criteria.sizeMode == 0) return criteria.sizeKB < 0 || kb > limit;
    if (criteria.sizeMode == 1) return criteria.sizeKB >= 0 && kb < limit;
    return FALSE;
}

namespace {

// The levels of folders the count walk lists (those of the level below count without a listing).
const int kCountListedLevels = 2;

// CountSearchFolders with the folder's listing made already (listing: null to list it here).
void CountFolders(const CString& folder, int depth, LONG* counter, SearchProgress* progress,
                  const CString& librarianRoot, SearchListings* keep, std::vector<FolderListingEntry>* listing)
{
    if (depth > kCountListedLevels) return;
    // A folder of the last counted level counts without being listed: its sub-folders are not.
    if (depth < kCountListedLevels) {
        std::vector<SearchListingEntry>* kept = keep ? &(*keep)[folder] : nullptr;
        std::vector<FolderListingEntry> own;
        if (!listing) listing = ListFolderEntries(folder, own) ? &own : nullptr;
        if (listing) {
            // the sub-folders to enter, and their listings when they are listed in turn
            std::vector<CString> paths(listing->size());
            std::vector<char> enters(listing->size(), 0);
            std::vector<CString> listed;
            std::vector<size_t> aheadIndex(listing->size(), SIZE_MAX);
            for (size_t i = 0; i < listing->size(); ++i) {
                const FolderListingEntry& entry = (*listing)[i];
                enters[i] = ComputerWalkEnters(entry.attributes, entry.name, folder, librarianRoot, paths[i]);
                if (enters[i] && depth + 1 < kCountListedLevels) {
                    aheadIndex[i] = listed.size();
                    listed.push_back(paths[i]);
                }
            }
            std::unique_ptr<FolderListingsAhead> ahead;
            if (listed.size() > 1) {
                ahead = std::make_unique<FolderListingsAhead>(std::move(listed), progress);
                ahead->Run();
            }
            for (size_t i = 0; i < listing->size(); ++i) {
                if (progress->CheckStop()) break;
                if (kept) kept->push_back(std::move((*listing)[i]));
                if (!enters[i]) continue;
                std::vector<FolderListingEntry> sub;
                FolderListingsAhead::Listing made = FolderListingsAhead::Listing::NotMade;
                if (ahead && aheadIndex[i] != SIZE_MAX) made = ahead->Take(aheadIndex[i], sub);
                // a folder that cannot be listed counts as an empty one
                CountFolders(paths[i], depth + 1, counter, progress, librarianRoot, keep,
                             made == FolderListingsAhead::Listing::NotMade ? nullptr : &sub);
            }
        }
    }
    InterlockedIncrement(counter);
}

}  // namespace

void CountSearchFolders(const CString& folder, int depth, LONG* counter, SearchProgress* progress,
                        const CString& librarianRoot, SearchListings* keep)
{
    CountFolders(folder, depth, counter, progress, librarianRoot, keep, nullptr);
}

void SearchFolderTree(const CString& folder, SearchProgress* progress, int depth,
                      const ComputerSearchCriteria& criteria, const CString& librarianRoot, SearchListings* kept)
{
    // One listing gives both: the sub-folders are walked as they come, and the files, tested
    // after them, wait in a list (a second listing of the folder costs as much as the first).
    // A listing the count walk kept is used instead of listing the folder again.
    std::vector<SearchListingEntry> files;
    const bool descend = criteria.includeSubfolders && depth + 1 < kMaxSearchDepth;
    auto visit = [&](SearchListingEntry& entry) {
        if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
            CString path;
            if (descend && ComputerWalkEnters(entry.attributes, entry.name, folder, librarianRoot, path))
                SearchFolderTree(path, progress, depth + 1, criteria, librarianRoot, kept);
            return;
        }
        files.push_back(std::move(entry));
    };
    const auto listing = kept ? kept->find(folder) : SearchListings::iterator();
    if (kept && listing != kept->end()) {
        std::vector<SearchListingEntry> entries = std::move(listing->second);
        kept->erase(listing);
        for (SearchListingEntry& entry : entries) {
            if (progress->CheckStop()) break;
            visit(entry);
        }
    } else {
        ListFolder(folder, progress, visit);
    }
    if (ReadSearchFlag(progress->stopFlag)) return;
    progress->SetCurrentFolder(folder);
    const CString lowerPattern = Lowered(criteria.pattern);
    const bool wildcard = IsWildcard(lowerPattern);
    CString lowerName;
    // The found name is published once the folder's files are done (and when the walk stops
    // among them): the dialog shows it a few milliseconds later either way, and the last one
    // found is what it shows at the end.
    const SearchListingEntry* lastFound = nullptr;
    for (const SearchListingEntry& file : files) {
        if (progress->CheckStop()) break;
        // the name first: its test reads no file, the kind's may (a name without extension)
        if (!NameMatchesLowered(file.name, lowerPattern, wildcard, lowerName)) continue;
        const CString path = JoinPath(folder, file.name);
        if (!SearchTypePassesClass(criteria.fileType, GetFileKindClass(path))) continue;
        if (criteria.useDate && !SearchDatePasses(file.lastWrite, criteria)) continue;
        if (criteria.useSize && !SearchSizePasses(file.size, criteria)) continue;
        g_searchResults.Add(path, FoundEntryOf(file));
        lastFound = &file;
    }
    if (lastFound) progress->SetCurrentFile(lastFound->name);
    if (depth <= 2) InterlockedIncrement(&progress->position);
}

void CountLibrarianItemFiles(const CString& folder, LONG* counter, SearchProgress* progress, int depth)
{
    if (depth + 1 < kMaxSearchDepth) {
        ListFolder(folder, progress, [&](const FolderListingEntry& entry) {
            if (LibrarianWalkEnters(entry))
                CountLibrarianItemFiles(JoinPath(folder, entry.name), counter, progress, depth + 1);
        });
    }
    ListFolderMatching(folder, u"*.ii", progress, [&](const WIN32_FIND_DATAW& data) {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) InterlockedIncrement(counter);
    });
}

void SearchLibrarianTree(const CString& folder, SearchProgress* progress, const LibrarianSearchCriteria& criteria,
                         const CString& librarianRoot, int depth)
{
    if (criteria.includeSubfolders && depth + 1 < kMaxSearchDepth) {
        ListFolder(folder, progress, [&](const FolderListingEntry& entry) {
            if (LibrarianWalkEnters(entry))
                SearchLibrarianTree(JoinPath(folder, entry.name), progress, criteria, librarianRoot, depth + 1);
        });
    }
    if (ReadSearchFlag(progress->stopFlag)) return;
    // the folder relative to the librarian root (empty for the root itself)
    const int rootLength = librarianRoot.GetLength();
    progress->SetCurrentFolder(folder.GetLength() > rootLength ? folder.Mid(rootLength) : CString());

    const CString author = Lowered(criteria.author);
    const CString keyword = Lowered(criteria.keyword);
    const CString description = Lowered(criteria.description);
    CExplorerElement item;   // one item reads the information of every file of the folder
    ListFolder(folder, progress, [&](const FolderListingEntry& entry) {
        if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) return;
        const CString path = JoinPath(folder, entry.name);
        const int kindClass = GetFileKindClass(path);
        if (kindClass == 0) return;
        bool found = false;
        if (SearchTypePassesClass(criteria.fileType, kindClass)) {
            item.m_strPath = path;
            // what a previous file's information left must not match for this one
            item.m_strAuthor.Empty();
            item.m_strKeywords.Empty();
            item.m_strDescription.Empty();
            found = item.LoadItemInfo() && SearchNameMatches(entry.name, criteria.name) &&
                    (author.IsEmpty() || ContainsLower(item.m_strAuthor, author)) &&
                    (keyword.IsEmpty() || ContainsLower(item.m_strKeywords, keyword)) &&
                    (description.IsEmpty() || ContainsLower(item.m_strDescription, description));
        }
        if (found) {
            g_searchResults.Add(path, FoundEntryOf(entry));
            const CString& name = entry.name;
            progress->SetCurrentFile(name.GetLength() > 4 ? name.Left(name.GetLength() - 4) : CString());
        }
        InterlockedIncrement(&progress->position);
    });
}

DWORD WINAPI ComputerSearchThreadProc(LPVOID param)
{
    auto* progress = static_cast<SearchProgress*>(param);
    if (!progress) return 0;
    try {
        WriteSearchFlag(&progress->total, 0);
        const ComputerSearchCriteria criteria = g_computerSearch;
        const CString librarianRoot = g_librarianFolder;
        CString folder = criteria.lookIn;
        // "C:\" is searched as "C:" followed by "\" and each name
        if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == u'\\') folder = folder.Left(folder.GetLength() - 1);
        LONG counter = 0;
        // the listings of the counted folders serve the search as well
        SearchListings listings;
        CountSearchFolders(folder, 0, &counter, progress, librarianRoot, criteria.includeSubfolders ? &listings : nullptr);
        WriteSearchFlag(&progress->total, counter);
        if (!ReadSearchFlag(progress->stopFlag)) SearchFolderTree(folder, progress, 0, criteria, librarianRoot, &listings);
    } catch (...) {
        // a failure (memory) ends the search with what was found so far
    }
    Finish(progress);
    return 0;
}

DWORD WINAPI LibrarianSearchThreadProc(LPVOID param)
{
    auto* progress = static_cast<SearchProgress*>(param);
    if (!progress) return 0;
    try {
        WriteSearchFlag(&progress->total, 0);
        const LibrarianSearchCriteria criteria = g_librarianSearch;
        const CString librarianRoot = g_librarianFolder;
        const CString root = librarianRoot.IsEmpty() ? CString() : librarianRoot.Left(librarianRoot.GetLength() - 1);
        LONG counter = 0;
        if (!root.IsEmpty()) CountLibrarianItemFiles(root, &counter, progress);
        WriteSearchFlag(&progress->total, counter);
        if (!ReadSearchFlag(progress->stopFlag) && !criteria.lookIn.IsEmpty())
            SearchLibrarianTree(criteria.lookIn, progress, criteria, librarianRoot);
    } catch (...) {
        // a failure (memory) ends the search with what was found so far
    }
    Finish(progress);
    return 0;
}
