/*
 * Keeps a disk cache under a size limit by deleting its oldest files on an idle-priority thread.
 * StartCacheTrim copies the folder and limit into a heap job, and the thread hands them to
 * TrimPreviewCache, which walks the cache once for its total and, only if that is too large, a
 * second time to build a sorted list that it deletes from the front. Both walks go through
 * ForEachCacheFile, so they apply the same name checks. The running flag tells starters that a
 * trim is active; the stop flag is polled after each listed entry and each deletion.
 */
#include "shell/CacheTrim.h"
#include "globals/AppSettings.h"
#include <algorithm>
#include <memory>

namespace {

// Holds copies of the settings, so the thread does not read AppSettings while it works. Ownership
// passes to the thread once CreateThread succeeds.
struct CacheTrimJob {
    CString folder;
    int tempSpace;
};

// Stays open after a trim ends, until the next start or stop closes it. No lock guards it, so
// StartCacheTrim and StopCacheTrim have to be called from one thread.
HANDLE s_thread = nullptr;

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(f.QuadPart);
}
LARGE_INTEGER Now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

// Gives -1 for anything but a hexadecimal digit, the terminating zero included; the name checks
// rely on that to stop at the end of a short name.
int HexValue(WCHAR c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}
bool IsHex(WCHAR c) { return HexValue(c) >= 0; }

bool IsAbsoluteFolder(const CString& folder)
{
    if (folder.GetLength() >= 3 && folder[1] == u':' && folder[2] == u'\\') return true;
    return folder.GetLength() >= 3 && folder[0] == u'\\' && folder[1] == u'\\';
}

// Lists the files of one folder, passing over folders and names that are not cache files;
// folders go to eachFolder when it is given. FALSE when visit ended the listing.
bool ListFolder(const CString& dir, const std::function<bool(const WIN32_FIND_DATAW&)>& visit,
                const std::function<void(const WIN32_FIND_DATAW&)>& eachFolder)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(dir + u"\\*", &data);
    if (find == INVALID_HANDLE_VALUE) return true;   // missing or unreadable: skipped
    bool go = true;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (eachFolder) eachFolder(data);
            // In a do-while, continue jumps to the condition, so FindNextFileW still moves on to
            // the next name.
            continue;
        }
        if (!IsCacheFileName(data.cFileName)) continue;
        go = visit(data);
    } while (go && FindNextFileW(find, &data));
    FindClose(find);
    return go;
}

}  // namespace

std::atomic<LONG> g_cacheTrimRunning{0};
std::atomic<LONG> g_cacheTrimStop{0};

const char16_t kCacheSubFolders[] = u"0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ";

BOOL IsCacheBucketName(LPCWSTR name) { return name && IsHex(name[0]) && IsHex(name[1]) && name[2] == 0; }

// Bucket 10 of sub-folder A in "C:\cache" gives "C:\cache\A\0A\name"; a negative bucket leaves out
// the "0A" level. Only the low 8 bits of the bucket are used, so the folder name stays at two
// digits.
CString CacheFilePathIn(const CString& folder, WCHAR sub, int bucket, LPCWSTR name)
{
    // a folder at a drive's root keeps its one backslash ("C:\\")
    const LPCWSTR separator = folder.Right(1) == u"\\" ? u"" : u"\\";
    CString path;
    if (bucket < 0) path.Format(u"%s%s%c\\%s", folder.GetString(), separator, sub, name);
    else
        path.Format(u"%s%s%c\\%02X\\%s", folder.GetString(), separator, sub, static_cast<unsigned>(bucket & 0xFF), name);
    return path;
}

bool ForEachCacheFile(const CString& folder, WCHAR sub,
                      const std::function<bool(int bucket, const WIN32_FIND_DATAW& data)>& visit)
{
    // An empty name yields the sub-folder's path with a trailing backslash, which the next line
    // cuts off.
    CString dir = CacheFilePathIn(folder, sub, -1, u"");
    dir = dir.Left(dir.GetLength() - 1);
    // Buckets are only marked during the top-level listing and walked after it. Names "0a" and
    // "0A" both mark index 0 * 16 + 10 = 10.
    bool buckets[256] = {};
    const bool go = ListFolder(
        dir, [&](const WIN32_FIND_DATAW& data) { return visit(-1, data); },
        [&](const WIN32_FIND_DATAW& data) {
            if (IsCacheBucketName(data.cFileName))
                buckets[HexValue(data.cFileName[0]) * 16 + HexValue(data.cFileName[1])] = true;
        });
    if (!go) return false;
    // the buckets that the listing found, in their order: a missing one is never looked up
    for (int b = 0; b < 256; ++b) {
        if (!buckets[b]) continue;
        CString bucketDir;
        bucketDir.Format(u"%s\\%02X", dir.GetString(), static_cast<unsigned>(b));
        if (!ListFolder(bucketDir, [&](const WIN32_FIND_DATAW& data) { return visit(b, data); }, nullptr)) return false;
    }
    return true;
}

// The first field that differs decides, and a name that is the beginning of another sorts before
// it. The binary search in InsertTrimEntry needs this order to be strict and consistent.
bool operator<(const CacheTrimEntry& a, const CacheTrimEntry& b)
{
    if (a.packedTime != b.packedTime) return a.packedTime < b.packedTime;
    if (a.size != b.size) return a.size < b.size;
    const int n = std::min(a.name.GetLength(), b.name.GetLength());
    for (int i = 0; i < n; ++i)
        if (a.name[i] != b.name[i]) return a.name[i] < b.name[i];
    return a.name.GetLength() < b.name.GetLength();
}

// The DOS date counts years from 1980, and 0x7BC00000 is 1980 shifted left by 20 bits, so the sum
// holds the full year. 15 March 2024, 14:30 becomes 0x7E837B9E: year 0x7E8, month 3, day 15, hour
// 14, minute 30. A time that cannot be converted gives 0, which sorts as the oldest and is deleted
// first.
DWORD PackFileTimeForSort(const FILETIME& time)
{
    FILETIME local;
    WORD date = 0, dosTime = 0;
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToDosDateTime(&local, &date, &dosTime)) return 0;
    return (static_cast<DWORD>(date) * 2048 + 0x7BC00000) | (dosTime / 32);
}

int InsertTrimEntry(std::vector<CacheTrimEntry>& list, CacheTrimEntry entry)
{
    // the first entry greater than the new one, found by halving: the list is ordered throughout
    auto at = std::upper_bound(list.begin(), list.end(), entry);
    list.insert(at, std::move(entry));
    return 1;
}

// Each test runs only if the one before it passed, so a short name is never read past its
// terminating zero.
BOOL IsCacheFileName(LPCWSTR name)
{
    if (!name) return FALSE;
    for (int i = 0; i < 8; ++i)
        if (!IsHex(name[i])) return FALSE;
    return name[8] == u'_' && name[9] != 0;
}

// The factor is widened to 64 bits before multiplying, so large settings do not overflow an int.
// Zero or a negative value gives a limit of 0, with which TrimPreviewCache tries to delete every
// cache file it lists.
ULONGLONG CacheLimitBytes(int tempSpace) { return tempSpace > 0 ? static_cast<ULONGLONG>(tempSpace) * 10485760ULL : 0; }

void TrimPreviewCache(const CString& folderIn, int tempSpace, const std::atomic<LONG>& stop, CacheTrimReport* report)
{
    CacheTrimReport local;
    CacheTrimReport& r = report ? *report : local;
    // Trailing backslashes are cut only down to three characters, so "C:\" stays a root and does
    // not become the drive-relative "C:".
    CString folder = folderIn;
    while (folder.GetLength() > 3 && folder[folder.GetLength() - 1] == u'\\') folder = folder.Left(folder.GetLength() - 1);
    if (!IsAbsoluteFolder(folder)) return;
    const DWORD attributes = GetFileAttributesW(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    const ULONGLONG limit = CacheLimitBytes(tempSpace);
    int entries = 0;
    // Both listings share this, so the count runs on from the first into the second. The hook is
    // called before stop is read, so a stop it requests takes effect at that same entry.
    auto entryDone = [&]() {
        ++entries;
        if (r.afterEntry) r.afterEntry(entries, r.context);
        if (stop.load()) {
            r.stopped = true;
            return false;
        }
        return true;
    };

    // 1. the total
    LARGE_INTEGER start = Now();
    ULONGLONG total = 0;
    for (const char16_t* c = kCacheSubFolders; *c; ++c) {
        const bool go = ForEachCacheFile(folder, *c, [&](int, const WIN32_FIND_DATAW& data) {
            total += (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
            return entryDone();
        });
        if (!go) break;
    }
    r.total = r.remaining = total;
    r.listingSeconds = Seconds(start, Now());
    // With tempSpace 10 the limit is 104857600 bytes: a total of 115343359 returns here, 115343360
    // goes on. A stopped listing has only a partial total, so it returns as well.
    if (r.stopped || total < limit + limit / 10) return;

    // 2. the trim list, ordered as it grows
    std::vector<CacheTrimEntry> list;
    list.reserve(1000);
    LARGE_INTEGER listStart = Now();
    double ordering = 0;
    for (const char16_t* c = kCacheSubFolders; *c; ++c) {
        const bool go = ForEachCacheFile(folder, *c, [&](int bucket, const WIN32_FIND_DATAW& data) {
            CacheTrimEntry e;
            e.packedTime = PackFileTimeForSort(data.ftLastWriteTime);
            e.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
            e.name = data.cFileName;
            e.folder = *c;
            e.bucket = bucket;
            e.attributes = data.dwFileAttributes;
            const LARGE_INTEGER before = Now();
            InsertTrimEntry(list, std::move(e));
            ordering += Seconds(before, Now());
            return entryDone();
        });
        if (!go) break;
    }
    r.listed = static_cast<int>(list.size());
    r.orderingSeconds = ordering;
    // Sorting happens inside the listing callback, so its time is taken out again to keep the two
    // figures apart.
    r.listingSeconds += Seconds(listStart, Now()) - ordering;
    // A list cut short may lack the oldest files of folders not yet visited, so nothing is deleted
    // from it.
    if (r.stopped) return;

    // 3. the oldest first, until the cache is 10 % below its limit
    const ULONGLONG target = limit - limit / 10;
    LARGE_INTEGER deleteStart = Now();
    // For a limit of 104857600 the target is 94371840. From a total of 120000000, removing
    // 20000000 leaves 100000000, still above it; removing another 10000000 leaves 90000000 and
    // ends the loop.
    for (size_t i = 0; i < list.size() && target < total; ++i) {
        const CacheTrimEntry& e = list[i];
        const CString path = CacheFilePathIn(folder, e.folder, e.bucket, e.name);
        // attributes that would refuse the deletion are cleared first (only then: it costs a call)
        if (e.attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
        if (DeleteFileW(path)) ++r.deleted;
        // a file that cannot be deleted counts as removed all the same: the walk goes on
        total = e.size < total ? total - e.size : 0;
        // Failed deletions are subtracted too, so this can be less than what is on disk, while
        // deleted counts successes only. The subtraction stops at 0 because the sizes come from
        // the second listing and may have grown since the total was taken.
        r.remaining = total;
        if (stop.load()) {
            r.stopped = true;
            break;
        }
    }
    r.deletingSeconds = Seconds(deleteStart, Now());
}

DWORD WINAPI CacheTrimThreadProc(LPVOID parameter)
{
    std::unique_ptr<CacheTrimJob> job(static_cast<CacheTrimJob*>(parameter));
    try {
        if (job) TrimPreviewCache(job->folder, job->tempSpace, g_cacheTrimStop, nullptr);
    } catch (...) {
        // nothing may leave the thread; an incomplete trim is simply redone by the next run
    }
    // Reached after a normal end and after an exception alike; otherwise StartCacheTrim would
    // refuse every later trim.
    g_cacheTrimRunning.store(0);
    return 0;
}

BOOL StartCacheTrim()
{
    if (g_cacheTrimRunning.load()) return FALSE;
    if (s_thread) {
        CloseHandle(s_thread);
        s_thread = nullptr;
    }
    auto* job = new CacheTrimJob{AppSettings.previewTempDir, AppSettings.tempSpace};
    // Both flags are set before the thread exists, so it cannot see an old stop request, and its
    // own final clearing of the running flag cannot be overwritten.
    g_cacheTrimRunning.store(1);
    g_cacheTrimStop.store(0);
    DWORD id = 0;
    // Created suspended so that the idle priority is in place before the first disk access.
    s_thread = CreateThread(nullptr, 0, CacheTrimThreadProc, job, CREATE_SUSPENDED, &id);
    if (!s_thread) {
        delete job;
        g_cacheTrimRunning.store(0);
        return FALSE;
    }
    SetThreadPriority(s_thread, THREAD_PRIORITY_IDLE);
    ResumeThread(s_thread);
    return TRUE;
}

// Blocks the caller until the trim reaches its next check of the stop flag and the thread ends.
// The stop flag is cleared only after that wait, or the trim could miss it.
void StopCacheTrim()
{
    if (s_thread) {
        if (g_cacheTrimRunning.load()) {
            g_cacheTrimStop.store(1);
            WaitForSingleObject(s_thread, INFINITE);
        }
        CloseHandle(s_thread);
        s_thread = nullptr;
    }
    g_cacheTrimRunning.store(0);
    g_cacheTrimStop.store(0);
}
