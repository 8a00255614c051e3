// Benchmark: the preview cache trim over 20,000 generated cache files (sizes made with
// SetEndOfFile, so they take no disk space), spread over the 37 sub-folders and their bucket
// folders as the cache writes them, one in ten at the top of its sub-folder as earlier versions
// wrote them, with distinct times of last change. Prints the time of listing (both listings), of
// ordering the trim list and of deleting, as the trim itself measures them, over a few rounds
// (the folder is made anew each round).
//
//   bench_cachetrim [rounds] [files]
#include "bench/BenchTiming.h"
#include "common/PathUtils.h"
#include "shell/CacheTrim.h"
#include <atomic>
#include <cstdio>
#include <vector>

namespace {

const char16_t* const kFolders = kCacheSubFolders;

bool MakeCache(const CString& folder, int files, ULONGLONG size)
{
    CreateDirectoryW(folder, nullptr);
    for (const char16_t* c = kFolders; *c; ++c) {
        CString sub;
        sub.Format(u"%s\\%c", folder.GetString(), *c);
        CreateDirectoryW(sub, nullptr);
    }
    SYSTEMTIME st = {2024, 1, 1, 1, 0, 0, 0, 0};
    FILETIME base;
    SystemTimeToFileTime(&st, &base);
    for (int i = 0; i < files; ++i) {
        // a pseudo-random order of times, so that insertion is not always at the end
        const unsigned minute = (static_cast<unsigned>(i) * 7919u) % static_cast<unsigned>(files);
        CString name;
        name.Format(u"%08X_%c.png", 0x10000000u + i, kFolders[i % 37]);
        const int bucket = i % 10 == 9 ? -1 : (i / 37) % 256;
        const CString path = CacheFilePathIn(folder, kFolders[i % 37], bucket, name);
        if (bucket >= 0) CreateDirectoryW(path.Left(path.ReverseFind(u'\\')), nullptr);
        HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(size);
        SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
        SetEndOfFile(h);
        ULARGE_INTEGER t;
        t.LowPart = base.dwLowDateTime, t.HighPart = base.dwHighDateTime;
        t.QuadPart += static_cast<ULONGLONG>(minute) * 60 * 10000000ULL;
        FILETIME ft = {t.LowPart, t.HighPart};
        SetFileTime(h, nullptr, nullptr, &ft);
        CloseHandle(h);
    }
    return true;
}

void RemoveCache(const CString& folder) { DeleteFolderTree(folder); }

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 3);
    int files = 20000;
    if (argc >= 3) {
        int n = 0;
        for (const WCHAR* t = argv[2]; *t >= u'0' && *t <= u'9' && n < 1000000; ++t) n = n * 10 + (*t - u'0');
        if (n > 0) files = n;
    }
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    CString folder;
    folder.Format(u"%sorvanta-cachetrim-bench-%lu", temp, GetCurrentProcessId());
    // 100 KiB each: 20,000 files hold 1,953 MiB; "TempSpace" 11 keeps 99 MiB, so 19,000 go
    const ULONGLONG size = 102400;
    std::printf("cache trim: %d files of %llu bytes in 37 sub-folders and their buckets, TempSpace 11\n", files, static_cast<unsigned long long>(size));
    std::printf("%6s %10s %10s %10s %10s %8s %8s\n", "round", "make ms", "list ms", "order ms", "delete ms", "listed", "deleted");
    for (int r = 0; r < rounds; ++r) {
        RemoveCache(folder);
        const double t0 = NowMs();
        if (!MakeCache(folder, files, size)) {
            std::printf("cannot make the cache folder\n");
            return 1;
        }
        const double made = NowMs() - t0;
        CacheTrimReport report;
        std::atomic<LONG> stop{0};
        TrimPreviewCache(folder, 11, stop, &report);
        std::printf("%6d %10.1f %10.1f %10.1f %10.1f %8d %8d\n", r + 1, made, report.listingSeconds * 1000,
                    report.orderingSeconds * 1000, report.deletingSeconds * 1000, report.listed, report.deleted);
    }
    RemoveCache(folder);
    return 0;
}
