// The preview cache trim: the file browser keeps thumbnails in a disk cache (37 sub-folders
// "0".."9", "@", "A".."Z" of the preview cache folder, files named with 8 hexadecimal digits and
// "_"). A background thread totals the cache and, when it exceeds the limit ("TempSpace" units
// of 10 MiB) by 10 %, deletes the oldest cache files until it is 10 % below the limit.
//
// Each sub-folder spreads its cache files over up to 256 bucket folders "00".."FF" chosen from a
// hash of the file's name: under Wine, creating or looking up a name that does not exist yet
// reads the whole folder, so a single folder holding every record would make each new record
// cost time in proportion to the cache. Cache files written straight into a sub-folder (the
// layout of earlier versions) are still counted, trimmed and cleared.
#pragma once
#include <windows.h>
#include "fx/FxString.h"
#include <atomic>
#include <functional>
#include <vector>

// The cache's sub-folder characters in the order they are visited.
extern const char16_t kCacheSubFolders[];
// TRUE for the name of a bucket folder: two hexadecimal digits.
BOOL IsCacheBucketName(LPCWSTR name);
// The path of a cache file: folder\sub\name, or folder\sub\XX\name for bucket 0-255 (XX its
// number in upper-case hexadecimal).
CString CacheFilePathIn(const CString& folder, WCHAR sub, int bucket, LPCWSTR name);
// Visits the cache files of the sub-folder sub of folder: those at its top level, then those of
// each bucket folder (bucket -1 for the top level). visit returns false to end the walk; FALSE
// when it did. A missing or unreadable folder is skipped.
bool ForEachCacheFile(const CString& folder, WCHAR sub,
                      const std::function<bool(int bucket, const WIN32_FIND_DATAW& data)>& visit);

// One cache file of the trim list, ordered by its packed time of last change, then its size,
// then its name (UTF-16 code units).
struct CacheTrimEntry {
    DWORD packedTime = 0;
    ULONGLONG size = 0;
    CString name;
    WCHAR folder = 0;   // the sub-folder it was listed in
    int bucket = -1;    // its bucket folder, -1 for the sub-folder's top level
    DWORD attributes = 0;
};
bool operator<(const CacheTrimEntry& a, const CacheTrimEntry& b);

// The last-write time in local time as year (bits 31-20), month (19-16), day (15-11), hour
// (10-6) and minute (5-0); seconds are dropped.
DWORD PackFileTimeForSort(const FILETIME& time);
// Inserts the entry after every entry that is not greater than it (equal entries keep their
// order of arrival). Returns 1.
int InsertTrimEntry(std::vector<CacheTrimEntry>& list, CacheTrimEntry entry);
// TRUE for the name of a cache file: 8 hexadecimal digits, "_", then at least one character.
BOOL IsCacheFileName(LPCWSTR name);

// The limit of a "TempSpace" value, and the totals that start and end a trim.
ULONGLONG CacheLimitBytes(int tempSpace);

// What one trim did, and the time each phase took (seconds).
struct CacheTrimReport {
    ULONGLONG total = 0;       // bytes of cache files found
    ULONGLONG remaining = 0;   // bytes left when the trim ended
    int listed = 0;            // cache files put in the trim list
    int deleted = 0;           // files deleted
    bool stopped = false;      // the stop request ended the trim
    double listingSeconds = 0, orderingSeconds = 0, deletingSeconds = 0;
    // Tests only: called after each listed entry (the second listing included) with the count
    // of entries so far.
    void (*afterEntry)(int entries, void* context) = nullptr;
    void* context = nullptr;
};

// Trims the cache in folder (an existing absolute folder, else nothing happens) to the limit
// of tempSpace. stop is read after every listed entry and every deletion; once set the trim
// ends at once. Files outside the 37 sub-folders and their bucket folders, and files not named
// as cache files, are never counted nor deleted.
void TrimPreviewCache(const CString& folder, int tempSpace, const std::atomic<LONG>& stop, CacheTrimReport* report);

// The trim thread and the flags it shares with its starters (the main window's timer, the
// preferences) and the main window's destruction.
extern std::atomic<LONG> g_cacheTrimRunning;
extern std::atomic<LONG> g_cacheTrimStop;
// Starts the trim of AppSettings' preview cache folder and limit at idle priority unless one
// is running; FALSE when one runs or the thread cannot be started.
BOOL StartCacheTrim();
// Asks a running trim to stop and waits for its end; then clears both flags.
void StopCacheTrim();
// The thread function; parameter: a heap CacheTrimJob it deletes.
DWORD WINAPI CacheTrimThreadProc(LPVOID parameter);
