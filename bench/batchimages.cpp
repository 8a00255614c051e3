// Batch picture commands over many files: 32-bit icons (256, 48, 32 and 16 pixels) written as PNG
// pictures of one size, then PNG pictures of 256 x 256 given hot and disabled versions, then
// those pictures merged with one fixed picture behind them. Prints the milliseconds per file of
// each run and the peak memory of the process after it.
// Usage: bench_batchimages [files]   (default 500)
#include "bench/BenchTiming.h"
#include "batch/BatchCreateIcons.h"
#include "batch/BatchHotDisabled.h"
#include "batch/BatchImages.h"
#include "common/PathUtils.h"
#include "globals/AppSettings.h"
#include "image/Dib.h"
#include "image/PackedDib.h"
#include <windows.h>
#include <psapi.h>
#include <cstdio>

namespace {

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
    folder.Format(u"%sorvanta_bench_batchimages_%lu", temp, GetCurrentProcessId());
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
    }
    // the icons (the Windows creation's default rows) from the pictures
    RunBatchCreateIcons(pictures, FALSE);
    for (int i = 0; i < files; ++i) {
        CString name = pictures[i];
        name.Replace(u".png", u".ico");
        icons.Add(name);
    }
    printf("%d files\n", files);
    fflush(stdout);

    IconToImageOptions toImage;
    toImage.sizeIndex = 9;   // 32 x 32
    toImage.format = 0;      // PNG
    double start = NowMs();
    RunBatchImagesFromIcons(icons, toImage);
    printf("icons to 32x32 PNG pictures: %.2f ms per file, peak %ld KiB\n", (NowMs() - start) / files, PeakKib());
    fflush(stdout);

    start = NowMs();
    RunBatchHotDisabled(pictures, 0);
    printf("hot and disabled versions of 256x256 PNG pictures: %.2f ms per file, peak %ld KiB\n",
           (NowMs() - start) / files, PeakKib());
    fflush(stdout);

    CDIB fixed;
    fixed.SetDib(MakePicture(99));
    MergeOptions merge;
    merge.fixedImage = pictures[0];
    merge.target = 2;        // a sub-folder named after the fixed picture
    start = NowMs();
    RunBatchMergeImages(pictures, fixed, merge);
    printf("merging 256x256 PNG pictures with a fixed one behind: %.2f ms per file, peak %ld KiB\n",
           (NowMs() - start) / files, PeakKib());
    fflush(stdout);
    DeleteFolderTree(folder);
    return 0;
}
