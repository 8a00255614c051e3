// The two search workers: the computer search (any folder tree, criteria g_computerSearch) and
// the librarian search (the librarian's folder tree, criteria g_librarianSearch, matching the
// items' information). Each runs on a worker thread started by its progress dialog with the
// address of the dialog's SearchProgress (globals/SearchState.h) as the thread parameter. The
// worker first counts what it will visit (total), then walks the tree, appends the full path
// of every match to g_searchResults, advances position and publishes the folder it searches
// and the name it found last; done = 1 is its last act, which also tells the progress dialog at
// once (SearchProgress::SignalDone).
//
// Every walk checks the stop flag before each folder entry (SearchProgress::CheckStop, which
// also holds the worker while the dialog has asked for a pause) and leaves as soon as it is
// set. The walks enter no reparse points (links, junctions: under Wine a link can lead back to
// a parent folder) and go at most kMaxSearchDepth folder levels deep.
#pragma once
#include <windows.h>
#include "common/FolderListing.h"
#include "fx/FxString.h"
#include <map>
#include <vector>

struct SearchProgress;
struct ComputerSearchCriteria;
struct LibrarianSearchCriteria;

// When the worker is done, its progress dialog posts WM_QV_LIBRARIANSEARCHDONE or
// WM_QV_COMPUTERSEARCHDONE (shell/SearchDone.h) to the main window.

// Levels of folders the walks enter, the start folder being the first.
const int kMaxSearchDepth = 64;

// Thread entries (parameter: SearchProgress*); exit code 0.
DWORD WINAPI ComputerSearchThreadProc(LPVOID progress);
DWORD WINAPI LibrarianSearchThreadProc(LPVOID progress);

// One entry of a folder listing, as the computer search uses it.
using SearchListingEntry = FolderListingEntry;
// Listings the count walk made, by folder path as the walk spells it: the search walk takes
// each one instead of listing the folder again.
using SearchListings = std::map<CString, std::vector<SearchListingEntry>>;

// The walks, with the criteria and librarian root they use passed in (the thread entries pass
// copies of g_computerSearch, g_librarianSearch and g_librarianFolder).
//
// Counts the folders of the first three levels below folder (depth 0: folder itself), leaving
// out "WinSxS" and folders below the librarian root; every folder visited counts once, also
// when it cannot be listed. The folders of the first two levels are listed (those of the third
// count without a listing); with keep, each of those listings is kept there.
void CountSearchFolders(const CString& folder, int depth, LONG* counter, SearchProgress* progress,
                        const CString& librarianRoot, SearchListings* keep = nullptr);
// Searches folder (and its sub-folders first, when the criteria include them) for files that
// pass the criteria; position advances by one for every finished folder of depth 0 to 2. A
// folder whose listing is in kept is searched from it (and the listing dropped).
void SearchFolderTree(const CString& folder, SearchProgress* progress, int depth,
                      const ComputerSearchCriteria& criteria, const CString& librarianRoot,
                      SearchListings* kept = nullptr);
// Counts the item-information files (".ii") of the tree outside "Deleted Items" folders.
void CountLibrarianItemFiles(const CString& folder, LONG* counter, SearchProgress* progress, int depth = 0);
// Searches folder (and its sub-folders but "Deleted Items" first, when the criteria include
// them) for items whose information passes the criteria; every file of a known kind advances
// position by one.
void SearchLibrarianTree(const CString& folder, SearchProgress* progress, const LibrarianSearchCriteria& criteria,
                         const CString& librarianRoot, int depth = 0);

// The computer search's tests of one file (exposed for the tests): the name against the
// pattern (lower-cased, wildcard when it holds '?' or '*', else a substring), the last-write
// time against the date range, the 64-bit size against the size limit.
BOOL SearchNameMatches(const CString& name, const CString& pattern);
BOOL SearchDatePasses(const FILETIME& lastWrite, const ComputerSearchCriteria& criteria);
BOOL SearchSizePasses(ULONGLONG size, const ComputerSearchCriteria& criteria);
