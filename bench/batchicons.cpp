// Batch icon commands over many files: PNG pictures of 256 x 256 made into Windows icons with
// the default rows, then those icons normalised in place with the default rows and rewritten in
// the program's order. Prints the milliseconds per file of each run and the peak memory of the
// process after it (the runs hold one source and its formats at a time, so the peak should not
// grow with the number of files).
// Usage: bench_batchicons [files]   (default 500)
#include "bench/BenchTiming.h"
#include "batch/BatchConvertIcons.h"
#include "batch/BatchCreateIcons.h"
#include "common/PathUtils.h"
#include "globals/AppSettings.h"
#include "image/Dib.h"
#include "image/PackedDib.h"
#include <windows.h>
#include <psapi.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The process's peak working set in KiB.
long PeakKib()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

HGLOBAL MakePicture(int seed)
{
    HGLOBAL dib = CreateDib(256, 256, 32);
    if (!dib) return nullptr;
    BYTE* p = DibPixels(GlobalLock(dib));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x, p += 4) {
            const int dx = x - 128, dy = y - 128;
            p[0] = static_cast<BYTE>(x + seed);
            p[1] = static_cast<BYTE>(y * 3);
            p[2] = static_cast<BYTE>((x ^ y) + seed);
            p[3] = dx * dx + dy * dy < 120 * 120 ? 255 : 0;
        }
    GlobalUnlock(dib);
    return dib;
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int files = BenchRounds(argc, argv, 500);
    ResetSettingsToDefaults(AppSettings);
    WCHAR temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    CString folder;
    folder.Format(u"%sorvanta_bench_batch_%lu", temp, GetCurrentProcessId());
    CreateFolderPath(folder);
    CStringArray pictures, icons;
    for (int i = 0; i < files; ++i) {
        CString name;
        name.Format(u"%s\\p%04d.png", folder.GetString(), i);
        CDIB dib;
        dib.SetDib(MakePicture(i));
        if (!dib.Save(name)) {
            printf("cannot write %d\n", i);
            return 1;
        }
        pictures.Add(name);
        name.Replace(u".png", u".ico");
        icons.Add(name);
    }
    printf("%d files\n", files);
    fflush(stdout);
    const long before = PeakKib();
    double start = NowMs();
    RunBatchCreateIcons(pictures, FALSE);
    printf("icons from 256x256 PNG pictures, default rows: %.2f ms per file, peak %ld KiB (before %ld KiB)\n",
           (NowMs() - start) / files, PeakKib(), before);
    fflush(stdout);
    BatchNormalizeOptions options;
    ReadBatchNormalizeOptions(options);
    options.writeOption = 0;
    start = NowMs();
    RunBatchNormalizeIcons(icons, options);
    printf("normalising those icons in place, default rows: %.2f ms per file, peak %ld KiB\n", (NowMs() - start) / files,
           PeakKib());
    fflush(stdout);
    start = NowMs();
    RunBatchRewriteIcons(icons);
    printf("rewriting them in the program's order: %.2f ms per file, peak %ld KiB\n", (NowMs() - start) / files, PeakKib());
    fflush(stdout);
    DeleteFolderTree(folder);
    return 0;
}
